#pragma once
// The suite settings file: where it is, and reading and writing single keys of it. Every
// program but Tolcom uses these; a key written by one program is seen by the next read of
// another, since every read goes to the file.
#include "platform/profile_file.h"
#include "platform/ui_host.h"
#include "suite/installation.h"

#include <string>
#include <vector>

namespace suite {

struct SettingsLocation {
    std::string IniPath;      // full path of the settings file
    std::string EditionName;  // "Tolmara 2000" or "Tolmara 2000-USA"
    std::string ResourceDir;  // folder of the language file: empty (the program folder) or
                              // the system folder when no settings file was found
    bool Found = false;       // a settings file was found in the program folder
};

// programFolder ends with a separator. Looks for "Tolmara 2000.INI", then
// "Tolmara 2000-USA.INI" (names compared case-insensitively); when neither exists the
// bare-named file of the system folder is used.
SettingsLocation LocateSettingsFiles(const std::string& programFolder);

class SuiteIni {
public:
    SuiteIni() = default;
    explicit SuiteIni(std::string iniPath) : file_(std::move(iniPath)) {}
    const std::string& Path() const { return file_.Path(); }

    // The value cut to 255 characters; "" when the key, the section or the file is missing.
    std::string ReadIni(const std::string& section, const std::string& key) const;
    // Non-zero on success. A value that would not read back the same (over 255 characters,
    // a line break) is refused with 0 and the file stays as it was. After a 0, LastFailure()
    // holds the message for the user.
    long WriteIni(const std::string& section, const std::string& key, const std::string& value);
    // "Could not save <key> in <file>: <reason>" for the last failed write; "" after a success.
    const std::string& LastFailure() const { return lastFailure_; }
    platform::ProfileWriteStatus Write(const std::string& section, const std::string& key, const std::string& value);
    bool RemoveSection(const std::string& section);
    platform::ProfileFile& File() { return file_; }
    const platform::ProfileFile& File() const { return file_; }

private:
    platform::ProfileFile file_{""};
    std::string lastFailure_;
};

// Tells the user that the last write of ini failed and why (the file's name and the system's
// text); a write whose failure would otherwise pass unseen calls this. False when it reported.
bool CheckIniWrite(long written, const SuiteIni& ini, platform::UiHost& ui);
// The same where the host may be missing (a core routine run without windows): then nothing
// is shown.
bool CheckIniWrite(long written, const SuiteIni& ini, platform::UiHost* ui);

// Files a program names with its process id ("LogInput-4711.$$$"): the pattern, and the
// text after which the id stands.
struct ProcessFilePattern {
    std::string pattern, pidMark;
};

// Called once at start: removes what interrupted saves of this program (a killed run, a
// crash) left in the folders it writes to. The folder of the per-application stores is
// always among them, as every program keeps its store there; files of perProcess whose
// process is gone go too. Empty and missing folders are passed over.
void RemoveStaleTemporaries(const std::vector<std::string>& folders,
                            const std::vector<ProcessFilePattern>& perProcess = {});

// Creates every missing level of a folder path; failures are ignored.
void MakeFolder(const std::string& path);

}  // namespace suite
