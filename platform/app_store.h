#pragma once
// The per-application settings store (window placement, colours, last dialog values): one
// store per application name, sections of values. Kept in an INI file of QSettings' format in
// the user's configuration folder, or in the folder named by TOLMARA_STORE_DIR (tests point it
// at a temporary folder).
//
// Each change is written at once: under a lock, the file is read again (so that what another
// program stored meanwhile is kept), the change applied, and the file replaced through the
// checked writer. A change that could not be written stays pending and is tried again with
// the next change; the failure is reported to the user (see ReportFailuresTo) with the
// system's text, and the old file stays as it was.
#include <memory>
#include <string>
#include <vector>

namespace platform {

class UiHost;

class AppStore {
public:
    explicit AppStore(const std::string& application);
    ~AppStore();
    AppStore(const AppStore&) = delete;
    AppStore& operator=(const AppStore&) = delete;

    std::string Read(const std::string& section, const std::string& key, const std::string& fallback = "") const;
    // False when the file could not be written; LastError() says why.
    bool Write(const std::string& section, const std::string& key, const std::string& value);
    bool Remove(const std::string& section, const std::string& key);
    std::vector<std::string> Keys(const std::string& section) const;
    // Takes in what other programs stored, and writes what is still pending.
    bool Sync();

    std::string FilePath() const;
    // The folder that holds every application's store file.
    static std::string Folder();
    const std::string& LastError() const;

    // Where failed writes of every store in this process are reported: one message box when
    // writing starts to fail, and again only after a write has succeeded in between. Null
    // (the default) reports nothing; the results still say it.
    static void ReportFailuresTo(UiHost* ui);

private:
    struct State;
    bool Save();
    std::unique_ptr<State> s_;
};

}  // namespace platform
