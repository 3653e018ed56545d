#pragma once
// The suite's function library: the small numeric and text routines every program shares.
// The names are the ones the programs have always called; arguments are taken by value or
// const reference unless a routine hands a result back through one (KFDOROTATE, KFRVAL).
//
// Expression grammar of KFRVAL (typed values in every value field):
//
//   expr    := term   { ("+" | "-") term }
//   term    := unary  { ("*" | "/") unary }
//   unary   := ("-" | "+") unary | power
//   power   := primary [ "^" unary ]          (right-associative; -2^2 is -4, 2^-1 is .5)
//   primary := number | constant | function "(" expr ")" | "(" expr ")"
//   number  := digits [ "." digits ] [ ("E" | "e") [ "+" | "-" ] digits ]   (also ".5")
//   constant:= "PI" | "P" | "A".."K"   (case-insensitive; PI and P are table[0], A to K are the
//              named values table[1] to table[11] of the caller's dialog)
//   function:= "SQR" | "SQRT" | "SIN" | "COS" | "TAN" | "ATN" | "ABS" | "INT" | "EXP" | "LOG"
//              (angles of SIN, COS, TAN and the result of ATN are in degrees)
//
// Blanks are ignored. The status is 0 for a valid expression and above 0 for an invalid one:
//   1 empty text, 2 unexpected character, 3 unbalanced parentheses, 4 division by zero,
//   5 result not finite, 6 bad function argument.
// For an invalid expression the value is 0 and the text is handed back unchanged.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace fnlib {

// The library's version as KFABOUT reports it; the programs' start-up checks compare it with
// their minimum after rounding to 2 places.
inline constexpr float LibraryVersion = 1.20f;

double KFANG(double dx, double dy);        // direction in radians, 0 <= a < 2*pi
double KFRAD(double dx, double dy);        // length of the vector
double KFFR(double x);                     // square root (negative input gives 0)
double KFDEGTORAD(double degrees);
double KFRADTODEG(double radians);
double KFMOD(double x, double m);          // floating remainder with the sign of x
double KFROUND(double value, int places);  // rounded half away from zero to that many decimals
std::string KFREMOVE(const std::string& text, char c);
double KFSLIP(double tolerance);           // the geometric tolerance to use: the argument
int32_t KFTIMER();                         // machine speed figure for the default draw delay
float KFABOUT(int unused = 0);
std::string KFBINARY(int code);            // eight binary digits, most significant first
bool KFEXIST(const std::string& path);     // case-insensitive existence test of a file

// Projects (x, y, z) for the two 3-D view angles (radians): the point is turned by angle1
// about the Z axis and then tilted by angle2 about the X axis; x and y take the screen
// position. Two zero angles leave the point unchanged.
void KFDOROTATE(double& x, double& y, double z, double angle1, double angle2);

using ValueTable = std::array<double, 12>;
// Evaluates text; status 0 on success. The text is left as typed.
double KFRVAL(std::string& text, const ValueTable& table, int16_t& status);
inline double KFRVAL(const std::string& text, const ValueTable& table, int16_t& status) {
    std::string copy = text;
    return KFRVAL(copy, table, status);
}

std::string REPLACEALL(const std::string& text, const std::string& find, const std::string& with);

// Easy-view form: control characters and bytes above 126 shown as "<nnn>" decimal codes,
// and back. FromEasyView leaves a malformed "<...>" as it stands.
std::string ToEasyView(const std::string& text);
std::string FromEasyView(const std::string& text);

// Tape codes. TOEIA maps ISO (ASCII) text to EIA RS-244 punch codes; TOISO maps back. Every
// line end (CR LF, CR or LF) is one end-of-block code, which comes back as CR LF; lower-case
// letters punch as their capitals; NUL is blank tape both ways. A text holding a character
// that has no code in the other set is not converted at all: dropping it would change the
// program unseen ("#101=2.5" read as "1012.5"). The result is then empty and uncodable
// holds each such character once, in the order of the codes.
std::optional<std::string> TOEIA(const std::string& text, std::string& uncodable);
std::optional<std::string> TOISO(const std::string& text, std::string& uncodable);

}  // namespace fnlib
