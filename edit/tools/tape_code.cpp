#include "edit/tools/tape_code.h"

#include "platform/fnlib.h"
#include "platform/text8.h"

#include <initializer_list>
#include <utility>

namespace edit_tools {
namespace {
using Pair = std::pair<int, int>;

// Codes 0 to 127 pass unchanged unless listed; above that the top bit goes.
CodeTable BaseTable(std::initializer_list<Pair> changes) {
    CodeTable t{};
    for (int b = 0; b < term::TableEntries; ++b) t[static_cast<size_t>(b)] = b < 128 ? b : b - 128;
    for (const Pair& p : changes) t[static_cast<size_t>(p.first)] = p.second;
    return t;
}

void Warn(const CodeConversionRun& run, int message) {
    const suite::MessageTable& m = *run.messages;
    run.ui->MessageBox(m[message], m[189], platform::MsgButtons::Ok, platform::MsgIcon::Exclamation);
}

bool Ask(const CodeConversionRun& run, int message) {
    const suite::MessageTable& m = *run.messages;
    return run.ui->MessageBox(m[message], m[111], platform::MsgButtons::YesNo, platform::MsgIcon::Question) ==
           platform::MsgAnswer::Yes;
}

bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

void Busy(const CodeConversionRun& run, bool on) {
    if (run.busy) run.busy(on);
}

// The characters the library could not code, named so that the user can find them: a
// printing character as itself and its code, any other byte by its code.
std::string UncodableList(const std::string& bytes, bool asCharacters) {
    std::string list;
    for (unsigned char c : bytes) {
        if (!list.empty()) list += ", ";
        if (asCharacters && c > 32 && c < 127) list += "\"" + std::string(1, static_cast<char>(c)) + "\" (";
        list += std::to_string(c);
        if (asCharacters && c > 32 && c < 127) list += ")";
    }
    return list;
}

// The library's conversion, or nothing after naming what it could not convert: the program
// is never changed by losing characters on the way.
std::optional<std::string> ThroughLibrary(const std::string& text, bool toEia, const CodeConversionRun& run) {
    Busy(run, true);
    std::string uncodable;
    std::optional<std::string> result = toEia ? fnlib::TOEIA(text, uncodable) : fnlib::TOISO(text, uncodable);
    Busy(run, false);
    if (!result) {
        const std::string said = toEia ? "The program holds characters that have no EIA code: "
                                       : "The text holds codes that are no EIA characters: ";
        run.ui->MessageBox(said + UncodableList(uncodable, toEia) + ".\r\nNothing was converted.",
                           (*run.messages)[189], platform::MsgButtons::Ok, platform::MsgIcon::Exclamation);
    }
    return result;
}

std::optional<std::string> ThroughTable(std::string text, const std::string& fileName, const CodeTable& builtIn,
                                        const CodeConversionRun& run) {
    std::string error;
    const std::optional<CodeTable> table = LoadCodeTable(run.programFolder, fileName, builtIn, &error);
    if (!table) {
        run.ui->MessageBox(error, (*run.messages)[189], platform::MsgButtons::Ok, platform::MsgIcon::Exclamation);
        return std::nullopt;
    }
    Busy(run, true);
    TranslateBytes(text, *table);
    Busy(run, false);
    return text;
}
}  // namespace

CodeTable AsciiToEiaTable() {
    return BaseTable({{8, 42},   {9, 62},   {13, 128}, {32, 16},  {37, 11},  {38, 14},  {40, 26},  {41, 74},
                      {43, 112}, {44, 59},  {45, 64},  {46, 107}, {47, 49},  {48, 32},  {49, 1},   {50, 2},
                      {51, 19},  {52, 4},   {53, 21},  {54, 22},  {55, 7},   {56, 8},   {57, 25},  {64, 109},
                      {65, 97},  {66, 98},  {67, 115}, {68, 100}, {69, 117}, {70, 118}, {71, 103}, {72, 104},
                      {73, 121}, {74, 81},  {75, 82},  {76, 67},  {77, 84},  {78, 69},  {79, 70},  {80, 87},
                      {81, 88},  {82, 73},  {83, 50},  {84, 35},  {85, 52},  {86, 37},  {87, 38},  {88, 55},
                      {89, 56},  {90, 41},  {91, 127}});
}

CodeTable EiaToAsciiTable() {
    return BaseTable({{1, '1'},   {2, '2'},   {4, '4'},   {7, '7'},   {8, '8'},   {11, '%'},  {14, '&'},
                      {15, ' '},  {16, ' '},  {19, '3'},  {21, '5'},  {22, '6'},  {25, '9'},  {26, '('},
                      {32, '0'},  {35, 'T'},  {36, 'U'},  {37, 'V'},  {38, 'W'},  {41, 'Z'},  {42, 8},
                      {49, '/'},  {50, 'S'},  {52, 'U'},  {55, 'X'},  {56, 'Y'},  {59, ','},  {62, 9},
                      {64, '-'},  {67, 'L'},  {69, 'N'},  {70, 'O'},  {73, 'R'},  {74, ')'},  {81, 'J'},
                      {82, 'K'},  {84, 'M'},  {87, 'P'},  {88, 'Q'},  {91, '%'},  {97, 'A'},  {98, 'B'},
                      {100, 'D'}, {103, 'G'}, {104, 'H'}, {107, '.'}, {109, '@'}, {112, '+'}, {115, 'C'},
                      {117, 'E'}, {118, 'F'}, {121, 'I'}, {122, 13},  {127, 255}, {128, 10}});
}

void TranslateBytes(std::string& text, const CodeTable& table) {
    for (char& c : text) {
        const int32_t to = table[static_cast<unsigned char>(c)];
        if (to >= 0 && to <= 255) c = static_cast<char>(to);
    }
}

std::optional<CodeTable> LoadCodeTable(const std::string& programFolder, const std::string& fileName,
                                       const CodeTable& builtIn, std::string* error) {
    const std::string path = programFolder + fileName;
    CodeTable table{};
    const term::TableRead read = term::ReadCodeTableFile(path, table);
    switch (read.status) {
    case term::TableStatus::Ok: return table;
    case term::TableStatus::Missing: return builtIn;
    case term::TableStatus::Unreadable:
        *error = "The code table " + platform::PathInText(path) + " can't be read.";
        break;
    case term::TableStatus::WrongLength:
        *error =
            "The code table " + platform::PathInText(path) + " has " + std::to_string(read.line) + " lines, not 256.";
        break;
    case term::TableStatus::OutOfRange:
        *error = "Line " + std::to_string(read.line) + " of the code table " + platform::PathInText(path) +
                 " is not a code from 0 to 255.";
        break;
    }
    return std::nullopt;
}

std::string RepairTildes(const std::string& text) { return fnlib::REPLACEALL(text, "~", "\r\n"); }

namespace {
// A run of line-end characters read as the line ends it holds, each "CR LF" or "LF CR" pair
// one line end, a lone CR or LF another. A CR LF program's blank line ("CR LF CR LF") holds
// the bytes LF CR at its seam but no LF CR line end.
bool RunHoldsLfCr(const std::string& text, size_t begin, size_t end) {
    for (size_t i = begin; i + 1 < end; ++i) {
        if (text[i] == text[i + 1]) continue;
        if (text[i] == '\n') return true;
        ++i;  // a CR LF pair
    }
    return false;
}

size_t RunEnd(const std::string& text, size_t begin) {
    while (begin < text.size() && IsLineEnd(text[begin])) ++begin;
    return begin;
}
}  // namespace

bool HoldsLfCrLineEnds(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        if (!IsLineEnd(text[i])) {
            ++i;
            continue;
        }
        const size_t end = RunEnd(text, i);
        if (RunHoldsLfCr(text, i, end)) return true;
        i = end;
    }
    return false;
}

std::string RepairLfCr(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (!IsLineEnd(text[i])) {
            out += text[i++];
            continue;
        }
        // A run that holds an LF CR line end becomes one CR LF as a whole: a part of it left
        // beside the new pair would make "CR CR LF" or a new LF CR. Other runs stay.
        const size_t end = RunEnd(text, i);
        if (RunHoldsLfCr(text, i, end)) out += "\r\n";
        else out.append(text, i, end - i);
        i = end;
    }
    return out;
}

std::optional<std::string> ConvertToEia(const std::string& text, const CodeConversionRun& run) {
    if (!run.realEia) return ThroughLibrary(text, true, run);
    if (text.find(static_cast<char>(EiaEndOfBlock)) != std::string::npos) {
        Warn(run, 188);
        return std::nullopt;
    }
    // Every line end is one block end on tape: CR LF goes to its CR, a lone LF becomes a CR,
    // and the table turns each CR into the end-of-block code.
    std::string work;
    work.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n') work += text[i];
        else if (i == 0 || text[i - 1] != '\r') work += '\r';
    }
    return ThroughTable(std::move(work), AsciiToEiaFileName, AsciiToEiaTable(), run);
}

std::optional<std::string> ConvertToIso(const std::string& text, const CodeConversionRun& run) {
    const bool tablePath = run.realEia && text.find('~') == std::string::npos && text.find("\n\r") == std::string::npos;
    if (tablePath) {
        if (text.find(static_cast<char>(EiaEndOfBlock)) == std::string::npos) {
            Warn(run, 187);
            return std::nullopt;
        }
        return ThroughTable(text, EiaToAsciiFileName, EiaToAsciiTable(), run);
    }
    std::optional<std::string> result = ThroughLibrary(text, false, run);
    if (!result) return result;
    if (result->find('~') != std::string::npos) {
        if (Ask(run, 110)) *result = RepairTildes(*result);
    } else if (HoldsLfCrLineEnds(*result)) {
        if (Ask(run, 140)) *result = RepairLfCr(*result);
    }
    return result;
}

}  // namespace edit_tools
