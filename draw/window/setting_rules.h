#pragma once
// How Toldraw turns stored setting texts into values. Each rule leaves the caller's default
// where the text does not convert, so a damaged settings file never changes a value into
// something the program cannot use.
#include <cstdint>
#include <optional>
#include <string>

namespace draw {

// The leading number of the text; empty or non-numeric reads as 0.
double ReadNumber(const std::string& text);
// A number rounded to the nearest integer, halves to the even neighbour; outside 16 bits
// gives nothing.
std::optional<int> ReadInteger(const std::string& text);
// The text converted to an integer directly; empty or non-numeric gives nothing.
std::optional<long> ReadIntegerText(const std::string& text);
// "True" or "False" in any case, or a number (non-zero is true); anything else gives nothing.
std::optional<bool> ReadFlag(const std::string& text);
// Rounds half to the even neighbour, the way stored numbers always became integers.
long RoundHalfEven(double value);

}  // namespace draw
