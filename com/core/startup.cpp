/*
 * Brings the terminal from its stored settings to a running state and keeps the list of folders
 * that captures went to. Startup gives the port its stored values, reads the options, tries the
 * port and then loads the code tables the options ask for; its early returns skip the steps after
 * them. Last it recovers interrupted captures from the folders CaptureFolders names and fills the
 * profile menu. RememberCaptureFolder extends that folder list through the same numbered store
 * keys.
 */
#include "com/core/control_profile.h"
#include "com/core/tolcom.h"
#include "platform/app_store.h"
#include "platform/file_lookup.h"
#include "platform/text8.h"

#include <algorithm>
#include <cstdio>

namespace tolcom {

void Tolcom::Startup(bool secondCopy) {
    ClearTerm();
    title = ApplicationTitle;
    window.lampOpen = false;
    secondCopy_ = secondCopy;
    if (secondCopy) title += " 2";

    // The stored port settings go to the port; a value it refuses ends start-up at the next
    // check point, with the window as it was designed.
    std::string pending;
    auto checkPoint = [&] {
        if (pending.empty()) return true;
        ShowFailure(pending);
        Changed();
        return false;
    };
    const std::string settings = store_.Read(PropertiesSection, "Settings");
    if (!settings.empty()) {
        if (!port_.SetSettings(settings)) pending = port_.ErrorText();
        if (!checkPoint()) return;
    }
    const std::string commPort = store_.Read(PropertiesSection, "CommPort");
    if (!commPort.empty()) {
        // Text such as "abc" or "70000" gives no value, so the port is asked only about numbers
        // that fit 16 bits.
        std::optional<int16_t> n = ReadInt16(commPort);
        if (!n) pending = "Invalid port number \"" + commPort + "\"";
        else if (!port_.SetCommPort(*n)) pending = port_.ErrorText();
    }
    const std::string handshaking = store_.Read(PropertiesSection, "Handshaking");
    if (!handshaking.empty()) {
        std::optional<int16_t> n = ReadInt16(handshaking);
        if (!n) pending = "Invalid handshaking \"" + handshaking + "\"";
        else if (!port_.SetHandshaking(*n)) pending = port_.ErrorText();
        if (!checkPoint()) return;
    }
    ReadStoredOptions(store_, props);

    // A port that is missing or in use stays closed without a word.
    if (port_.SetPortOpen(true)) {
        // The open above was only a trial. It is undone so that OpenClosePort starts from a closed
        // port.
        port_.SetPortOpen(false);
        OpenClosePort();
    }
    char version[32];
    std::snprintf(version, sizeof version, " v%d.%02d", VersionMajor, VersionMinor);
    window.caption = title + version;
    window.fileLabel = "Terminal Mode";
    Changed();

    if (props.AscEia) {
        std::string failed = ReadTable(folder_, AscEiaFileName, tables.AscEiaTable);
        if (!failed.empty()) {
            ui_.MessageBox(failed, "Conversion Failure", platform::MsgButtons::Ok, platform::MsgIcon::Critical);
            props.AscEia = false;
            return;
        }
        failed = ReadTable(folder_, EiaAscFileName, tables.EiaAscTable);
        if (!failed.empty()) {
            ui_.MessageBox(failed, "Conversion Failure", platform::MsgButtons::Ok, platform::MsgIcon::Critical);
            props.AscEia = false;
        }
    }
    // A capture that a killed copy left unfinished is kept beside the file it was for,
    // wherever that was.
    platform::RemoveStaleTemporaries(folder_);
    // One status note covers all folders: the first file brings the sentence, later ones a comma,
    // as in "kept in a, b".
    std::string recovered;
    for (const std::string& folder : CaptureFolders())
        for (const platform::RecoveredFile& file : platform::RecoverPartialFiles(folder))
            recovered +=
                (recovered.empty() ? "Status: Interrupted capture kept in " : ", ") + platform::PathInText(file.path);
    if (!recovered.empty()) SetStatusNote(recovered, false);
    window.profileMenu.clear();
    for (const std::string& name : ListProfiles(folder_)) {
        if (window.profileMenu.size() == static_cast<size_t>(MaxProfileMenuItems)) break;
        window.profileMenu.push_back(name);
    }
    Changed();
}

namespace {
constexpr const char* kCaptureFoldersSection = "Capture Folders";
std::string FolderKey(int n) { return "Folder" + std::to_string(n); }
}  // namespace

// The program folder comes first, so the list is never empty, and RememberCaptureFolder relies on
// that when it erases the first entry. Stored folders follow in key order, without blank slots,
// and a folder that resolves to one already listed is dropped.
std::vector<std::string> Tolcom::CaptureFolders() const {
    std::vector<std::string> folders{platform::WithTrailingSeparator(platform::ResolvePath(folder_))};
    for (int n = 1; n <= CaptureFoldersKept; ++n) {
        const std::string folder = store_.Read(kCaptureFoldersSection, FolderKey(n));
        if (folder.empty()) continue;
        const std::string dir = platform::WithTrailingSeparator(platform::ResolvePath(folder));
        if (std::find(folders.begin(), folders.end(), dir) == folders.end()) folders.push_back(dir);
    }
    return folders;
}

void Tolcom::RememberCaptureFolder(const std::string& partPath) {
    const size_t slash = partPath.find_last_of('/');
    if (slash == std::string::npos) return;
    const std::string folder = platform::WithTrailingSeparator(partPath.substr(0, slash));
    std::vector<std::string> folders = CaptureFolders();
    // Written only for a folder not known yet: a capture opens without a store write as a rule.
    if (std::find(folders.begin(), folders.end(), folder) != folders.end()) return;
    folders.erase(folders.begin());  // the program folder is looked in anyway
    // The newest folder goes to the front, so the resize below drops the one remembered longest
    // ago. With A and B known, a new C is stored as C, A, B if the limit allows three.
    folders.insert(folders.begin(), folder);
    if (folders.size() > static_cast<size_t>(CaptureFoldersKept)) folders.resize(CaptureFoldersKept);
    // Every slot is written, the unused ones as empty text, so no earlier folder survives in a
    // higher key. CaptureFolders skips those blanks.
    for (int n = 1; n <= CaptureFoldersKept; ++n)
        store_.Write(kCaptureFoldersSection, FolderKey(n), n <= static_cast<int>(folders.size()) ? folders[n - 1] : "");
}

}  // namespace tolcom
