#include "edit/editor/document_files.h"

#include "edit/editor/nc_file.h"
#include "edit/editor/temp_files.h"
#include "edit/editor/toledit_messages.h"
#include "edit/tools/easy_view.h"
#include "edit/tools/post_config_codec.h"
#include "platform/file_lookup.h"
#include "platform/text8.h"

#include <QByteArray>

namespace toledit {
namespace {
std::string Upper(const std::string& s) { return QByteArray::fromStdString(s).toUpper().toStdString(); }
}  // namespace

bool IsExecutableName(const std::string& path) {
    // The file's own extension only: a folder named "shop.com" or a name such as
    // "a.exe.nc" holds NC programs like any other.
    const size_t slash = path.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    const std::string extension = Upper(name.substr(dot));
    return extension == ".EXE" || extension == ".COM";
}

std::optional<OpenedFile> OpenDocumentFile(const std::string& path, platform::UiHost& ui,
                                           const suite::MessageTable& messages) {
    OpenedFile file;
    if (!ReadNcProgram(path, file.bytes)) {
        ui.MessageBox(messages[61] + platform::PathInText(path), ApplicationTitle, platform::MsgButtons::Ok, platform::MsgIcon::None);
        return std::nullopt;
    }
    file.readOnly = platform::IsReadOnly(path);
    return file;
}

std::string ReadOnlyCaption(const std::string& path, const suite::MessageTable& messages) {
    return path + " (" + messages[160] + ")";
}

SaveOutcome SaveDocumentFile(SaveRequest& request, const ByteDocument& document, platform::UiHost& ui,
                             const suite::MessageTable& messages) {
    if (IsExecutableName(request.path)) {
        ui.MessageBox(messages[62] + "\r\n" + messages[85] + std::to_string(request.asciiNullChar) + "]",
                      ApplicationTitle, platform::MsgButtons::Ok, platform::MsgIcon::None);
        return SaveOutcome::Refused;
    }
    // A document opened read-only may be saved under another name, not over itself; nor is
    // any file the user marked read-only replaced behind that mark.
    const bool overOwnReadOnly =
        !request.saveEnabled && Upper(ReadOnlyCaption(request.path, messages)) == Upper(request.caption);
    if (overOwnReadOnly || platform::IsReadOnly(request.path)) {
        ui.Beep(16);
        ui.MessageBox(messages[159] + " " + messages[160], messages[75],
                      platform::MsgButtons::Ok, platform::MsgIcon::Critical);
        return SaveOutcome::Refused;
    }
    std::string path = request.path;
    const std::string& untitled = messages[102];
    if (!untitled.empty()) {
        size_t at = path.find(untitled);
        if (at != std::string::npos) path[at + untitled.size() - 1] = '_';
    }
    if (request.known && ChangedOnDisk(path, *request.known)) {
        const platform::MsgAnswer answer =
            ui.MessageBox(messages[79] + "[" + platform::PathInText(path) + ToleditText::ChangedOnDiskBeforeSave,
                          ApplicationTitle, platform::MsgButtons::YesNoCancel, platform::MsgIcon::Exclamation);
        if (answer == platform::MsgAnswer::No) return SaveOutcome::Reload;
        if (answer != platform::MsgAnswer::Yes) return SaveOutcome::Refused;
    }
    // A text in the Easy View layout is saved in that layout (its marks dropped) or as the
    // plain program, as the user chooses; Cancel leaves everything as it was. Any other text
    // is written from the document's pieces, never held a second time whole.
    std::string converted;
    ByteRuns bytes = [&document](const std::function<bool(std::string_view)>& visit) {
        document.Visit(0, document.Size(), visit);
    };
    if (request.easyViewLayout && document.Contains(edit_tools::EasyViewMark)) {
        const platform::MsgAnswer answer = ui.MessageBox(messages[93], messages[70], platform::MsgButtons::YesNoCancel,
                                                         platform::MsgIcon::Question);
        if (answer == platform::MsgAnswer::Cancel) return SaveOutcome::Refused;
        converted = edit_tools::EasyView(document.Bytes(), answer == platform::MsgAnswer::Yes
                                                               ? edit_tools::EasyViewMode::ForSaving
                                                               : edit_tools::EasyViewMode::Back);
        bytes = RunsOf(converted);
    }
    std::string error;
    // The box names the file: with several windows open, "No space left on device" alone
    // does not say which program was not saved.
    auto failed = [&](const std::string& file) {
        ui.MessageBox(messages[79] + platform::PathInText(file) + "\r\n" + error, ApplicationTitle,
                      platform::MsgButtons::Ok, platform::MsgIcon::Exclamation);
        return SaveOutcome::Failed;
    };
    auto folderOf = [](const std::string& file) {
        const size_t slash = file.find_last_of("/\\");
        return slash == std::string::npos ? std::string(".") : file.substr(0, slash + 1);
    };
    std::vector<std::string> folders{folderOf(path)};
    if (!request.postConfigPath.empty()) folders.push_back(folderOf(request.postConfigPath));
    const SaveNote note(request.noteFolder, folders);
    if (!WriteNcProgram(path, bytes, &error)) return failed(path);
    if (!request.postConfigPath.empty() && !edit_tools::SaveConfigText(path, request.postConfigPath, &error))
        return failed(request.postConfigPath);
    request.written = StampFile(path, bytes);
    request.path = path;
    return SaveOutcome::Saved;
}

CommandLine ParseCommandLine(const std::string& text) {
    CommandLine line{text, false};
    // The switch ends the command line: "/C" inside a path is a folder ("/CNC/...").
    const size_t last = text.find_last_not_of(' ');
    if (last == std::string::npos || last < 1 || text.compare(last - 1, 2, "/C") != 0) return line;
    const size_t at = last - 1;
    line.postConfig = true;
    size_t end = text.find_last_not_of(' ', at == 0 ? std::string::npos : at - 1);
    line.path = at == 0 || end == std::string::npos ? std::string() : text.substr(0, end + 1);
    return line;
}

}  // namespace toledit
