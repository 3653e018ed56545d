/*
 * Turns the command line, the stored pen colour, the language file and the folders into the values
 * a first run starts from. The parsing functions only return results, while LoadShapeMessages and
 * PrepareState change the ShapeState handed to them. PrepareState sets both folders before it
 * writes, because the output files go into the shape folder of that state.
 */
#include "shape/shape_startup.h"

#include "platform/file_lookup.h"
#include "platform/number_format.h"
#include "platform/whole_number.h"
#include "shape/shape_messages.h"
#include "shape/shape_output.h"
#include "shape/shape_text.h"
#include "suite/message_table.h"

#include <cmath>

namespace shape {

ShapeCommandLine ParseShapeCommandLine(const std::string& line) {
    ShapeCommandLine c;
    if (line.empty()) return c;
    c.TechnologyMode = line.substr(0, 4);
    if (line.find(';') == std::string::npos) return c;
    // The cut is by position, four characters and one separator: "burn;BOX.SHP" gives "BOX.SHP". A
    // bare "burn;" gives an empty text with both flags still set.
    c.CommandText = line.size() > 5 ? line.substr(5) : "";
    c.CommandLineMacro = c.CommandText;
    c.UseFormAnswers = true;
    c.RunAtOnce = true;
    return c;
}

std::string ShapeFolderFrom(const std::string& temporaryDirectory, const std::string& programFolder) {
    if (temporaryDirectory.empty()) return programFolder;
    const char last = temporaryDirectory.back();
    return last == '\\' || last == '/' ? temporaryDirectory : temporaryDirectory + "\\";
}

std::string PenColourApplication(const std::string& commandLine) {
    return commandLine == "mill" || commandLine == "draf" ? "Tolmara 2000" : "Geometry TLM-V3";
}

int PenColourFrom(const std::string& stored) {
    if (!platform::IsNumeric(stored)) return 0;
    const double v = platform::Val(stored);
    if (v != std::floor(v)) return 0;
    // 16 and -1 both give 12, while 7.5 has already left with 0. The range is tested before the
    // cast, so a number too large for int is never converted.
    return v >= 0 && v <= 15 ? static_cast<int>(v) : 12;
}

void LoadShapeMessages(ShapeState& s, const std::string& languagePath) {
    s.Messages = BuiltInMessages();
    if (!languagePath.empty()) suite::ApplyLanguageFile(languagePath, suite::TolshapeLanguage, s.Messages);
}

std::vector<std::string> ListMacros(const std::string& folder, bool& found) {
    std::vector<std::string> names;
    const std::vector<std::string> files = platform::ListFiles(folder, "*.shp");
    found = !files.empty();
    for (const std::string& file : files) {
        const std::string name = file.substr(0, file.find('.'));
        std::string lower = name;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower == "splash") continue;
        names.push_back(name);
    }
    return names;
}

void PrepareState(ShapeState& s, const std::string& programFolder, const std::string& shapeFolder) {
    s.ProgramFolder = platform::WithTrailingSeparator(programFolder);
    s.ShapeFolder = platform::WithTrailingSeparator(platform::NormalizeSeparators(shapeFolder));
    // Empty files at every start; where they cannot be made, the first run says so.
    std::string error;
    WriteOutputFiles(s, error);
}

}  // namespace shape
