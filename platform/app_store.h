#pragma once
// The per-application settings store (window placement, colours, last dialog values): one
// store per application name, sections of values. Kept by QSettings in the user's
// configuration folder, or in the folder named by TOLMARA_STORE_DIR (tests point it at a
// temporary folder).
#include <memory>
#include <string>
#include <vector>

class QSettings;

namespace platform {

class AppStore {
public:
    explicit AppStore(const std::string& application);
    ~AppStore();
    AppStore(const AppStore&) = delete;
    AppStore& operator=(const AppStore&) = delete;

    std::string Read(const std::string& section, const std::string& key, const std::string& fallback = "") const;
    bool Write(const std::string& section, const std::string& key, const std::string& value);
    bool Remove(const std::string& section, const std::string& key);
    std::vector<std::string> Keys(const std::string& section) const;
    void Sync();

    std::string FilePath() const;

private:
    std::unique_ptr<QSettings> settings_;
};

}  // namespace platform
