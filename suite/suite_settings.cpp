/*
 * Finds the settings file that belongs to a program folder, reads and writes single keys of it
 * through platform::ProfileFile, and cleans up or creates folders. A write leaves its outcome in
 * two places: the returned status or number, and a failure text kept in the SuiteIni object, which
 * CheckIniWrite shows to the user. That text describes the latest write only, so the check has to
 * come before another write on the same object.
 */
#include "suite/suite_settings.h"

#include "platform/app_store.h"
#include "platform/atomic_file.h"
#include "platform/file_lookup.h"
#include "suite/installation.h"

#include <QDir>

namespace suite {

SettingsLocation LocateSettingsFiles(const std::string& programFolder) {
    SettingsLocation loc;
    const std::string folder = platform::WithTrailingSeparator(programFolder);
    if (platform::FileExists(folder + BaseEditionName + ".INI")) {
        loc.EditionName = BaseEditionName;
        loc.Found = true;
    } else if (platform::FileExists(folder + BaseEditionName + "-USA.INI")) {
        loc.EditionName = BaseEditionName + "-USA";
        loc.Found = true;
    } else {
        loc.EditionName = BaseEditionName;
        loc.ResourceDir = SystemFolder();
    }
    // Found decides the folder: a file beside the program is taken from there, otherwise the bare
    // name is joined to the system folder, whether or not a file exists in it.
    const std::string base = loc.Found ? folder : SystemFolder();
    loc.IniPath = platform::ResolvePath(base + loc.EditionName + ".INI");
    return loc;
}

std::string SuiteIni::ReadIni(const std::string& section, const std::string& key) const {
    if (file_.Path().empty()) return "";
    return file_.Read(section, key, "");
}

platform::ProfileWriteStatus SuiteIni::Write(const std::string& section, const std::string& key,
                                             const std::string& value) {
    // Without a path the write fails before file_ is touched, and the reason below becomes "no
    // settings file" instead of the file's own error text.
    platform::ProfileWriteStatus status = file_.Path().empty() ? platform::ProfileWriteStatus::WriteFailed
                                                               : file_.Write(section, key, value);
    if (status == platform::ProfileWriteStatus::Ok) {
        lastFailure_.clear();
    } else {
        const std::string reason = file_.Path().empty() ? std::string("no settings file") : file_.LastError();
        lastFailure_ = "Could not save " + key + " in " + file_.Path() + ": " + reason;
    }
    return status;
}

long SuiteIni::WriteIni(const std::string& section, const std::string& key, const std::string& value) {
    return Write(section, key, value) == platform::ProfileWriteStatus::Ok ? 1 : 0;
}

bool SuiteIni::RemoveSection(const std::string& section) {
    return file_.RemoveSection(section) == platform::ProfileWriteStatus::Ok;
}

bool CheckIniWrite(long written, const SuiteIni& ini, platform::UiHost& ui) {
    if (written != 0) return true;
    ui.MessageBox(ini.LastFailure(), "Settings not saved", platform::MsgButtons::Ok, platform::MsgIcon::Exclamation);
    return false;
}

bool CheckIniWrite(long written, const SuiteIni& ini, platform::UiHost* ui) {
    // Without a host the failure still comes back as false, so the caller can act on it.
    return ui ? CheckIniWrite(written, ini, *ui) : written != 0;
}

void RemoveStaleTemporaries(const std::vector<std::string>& folders, const std::vector<ProcessFilePattern>& perProcess) {
    std::vector<std::string> all = folders;
    all.push_back(platform::AppStore::Folder());
    for (const std::string& folder : all) {
        platform::RemoveStaleTemporaries(folder);
        for (const ProcessFilePattern& p : perProcess) platform::RemoveStaleProcessFiles(folder, p.pattern, p.pidMark);
    }
}

void MakeFolder(const std::string& rawPath) {
    const std::string path = platform::NormalizeSeparators(rawPath);
    if (path.empty()) return;
    QDir dir;
    // Each level in turn, from the first below the root; a level that exists or cannot be
    // made is passed over, as the levels below it may still be ours to make.
    for (size_t i = 1; i < path.size(); ++i) {
        // For "/a/b" the loop starts at 1 and so skips the root slash, then makes "/a" at index 2.
        // The last level has no slash after it and is made below the loop.
        if (path[i] == '/') dir.mkdir(QString::fromLocal8Bit(path.substr(0, i).c_str()));
    }
    dir.mkdir(QString::fromLocal8Bit(path.c_str()));
}

}  // namespace suite
