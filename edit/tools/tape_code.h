#pragma once
// Converting a whole NC program between ordinary text (ISO) and the EIA RS-244 punched-tape
// code. Two ways: byte for byte through a 256-entry code table (a table file in the program
// folder, or the built-in one), or through the function library's converters.
#include "platform/ui_host.h"
#include "suite/message_table.h"
#include "term/settings/code_table.h"

#include <functional>
#include <optional>
#include <string>

namespace edit_tools {

using CodeTable = term::XlatTable;

// Channel 8 alone: the code that ends each block on tape.
inline constexpr unsigned char EiaEndOfBlock = 128;

inline const std::string AsciiToEiaFileName = "asc-eia.tbl";
inline const std::string EiaToAsciiFileName = "eia-asc.tbl";

CodeTable AsciiToEiaTable();
CodeTable EiaToAsciiTable();

// Every byte b becomes entry b; an entry outside 0..255 leaves its byte as it is.
void TranslateBytes(std::string& text, const CodeTable& table);

// The table file of that name in the program folder, or the built-in table when there is no
// such file. A file that is there but cannot be used gives nothing and the reason in error:
// converting through a broken table would silently garble the whole program.
std::optional<CodeTable> LoadCodeTable(const std::string& programFolder, const std::string& fileName,
                                       const CodeTable& builtIn, std::string* error);

// The repairs offered after the library's ISO conversion: every tilde becomes CR LF; every
// run of line-end characters that holds an LF CR line end becomes one CR LF. Read as line
// ends, a run pairs its characters from the left: CR LF and LF CR are one line end each.
std::string RepairTildes(const std::string& text);
std::string RepairLfCr(const std::string& text);
// Whether the text holds an LF CR line end, the one RepairLfCr mends; a CR LF program with
// blank lines holds none, though its bytes show LF CR between two line ends.
bool HoldsLfCrLineEnds(const std::string& text);

struct CodeConversionRun {
    bool realEia = false;      // through the code tables rather than the library
    std::string programFolder;
    platform::UiHost* ui = nullptr;
    const suite::MessageTable* messages = nullptr;
    // Called with true while the text is converted and with false before any question, so
    // that the window can show the busy pointer.
    std::function<void(bool)> busy;
};

// The converted program, or nothing when the document must stay as it is (the user was told
// why: already EIA, no EIA block ends, an unusable table file).
std::optional<std::string> ConvertToEia(const std::string& text, const CodeConversionRun& run);
std::optional<std::string> ConvertToIso(const std::string& text, const CodeConversionRun& run);

}  // namespace edit_tools
