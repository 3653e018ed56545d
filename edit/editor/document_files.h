#pragma once
// Opening and saving a document as the editor's commands do it: the checks before a save, the
// messages the user sees, and the caption a saved document takes.
#include "edit/editor/nc_file.h"
#include "edit/text/byte_document.h"
#include "platform/ui_host.h"
#include "suite/message_table.h"

#include <optional>
#include <string>

namespace toledit {

inline const std::string ApplicationTitle = "Toledit";

struct OpenedFile {
    std::string bytes;
    bool readOnly = false;
};

// The file's bytes, or nothing after telling the user "Can't open file: " and the path.
std::optional<OpenedFile> OpenDocumentFile(const std::string& path, platform::UiHost& ui,
                                           const suite::MessageTable& messages);

// The caption of a read-only document: the path, " (", "Read Only" and ")".
std::string ReadOnlyCaption(const std::string& path, const suite::MessageTable& messages);

struct SaveRequest {
    std::string path;      // where to write; a "Untitled:" in it is changed to "Untitled_"
    std::string caption;   // the document window's caption
    bool saveEnabled = true;  // File > Save; off for a document opened read-only
    // In post definition mode, the post definition that the saved labelled text is turned
    // back into; empty otherwise.
    std::string postConfigPath;
    // The file as the window last read or wrote it, when path names that file: one that
    // changed on disk since is not written over without asking.
    std::optional<DiskStamp> known;
    // The window switched its text into the Easy View layout: only then is a text holding the
    // layout's mark asked how to be saved. The same two bytes in a file as it was opened (a
    // binary, a program with a 255 before a tab) are bytes like any other and are written
    // as they are.
    bool easyViewLayout = false;
    int asciiNullChar = 248;  // named in the refusal of an executable's name
    // Where the save notes the folders it writes in while it runs (SaveNote); none when empty.
    std::string noteFolder;
    DiskStamp written;  // out: the file as it was written, on Saved
};

// Whether the path names an executable (its file's own extension is ".EXE" or ".COM", in any
// case), which the editor never writes.
bool IsExecutableName(const std::string& path);

// Reload: the file changed on disk and the user chose to take it instead of writing over it.
enum class SaveOutcome { Saved, Refused, Failed, Reload };

// Writes the document's bytes as the whole file, and in post definition mode the post
// definition from them (replaced only when the whole new one converted and is on disk). On
// Saved, request.path holds the path the file was written to (the window's new caption);
// otherwise the user was told why (or chose to reload) and nothing on disk or in the document
// changed. A failure names the file and gives the system's reason.
SaveOutcome SaveDocumentFile(SaveRequest& request, const ByteDocument& document, platform::UiHost& ui,
                             const suite::MessageTable& messages);

// The command line: the whole text is one path; a "/C" (upper case) in it ends the path and
// asks for the post definition mode. Blanks before the "/C" are not part of the path.
struct CommandLine {
    std::string path;
    bool postConfig = false;
};
CommandLine ParseCommandLine(const std::string& text);

}  // namespace toledit
