#include "platform/app_store.h"

#include "platform/text8.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace platform {

namespace {
QString StoreFolder() {
    QByteArray env = qgetenv("TOLMARA_STORE_DIR");
    if (!env.isEmpty()) return QString::fromLocal8Bit(env);
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return base + "/Tolmara";
}
// QSettings reads "/" as a group separator and treats a few names specially.
QString KeyPath(const std::string& section, const std::string& key) {
    QString s = FromWindows1252(section), k = FromWindows1252(key);
    s.replace('/', '_');
    k.replace('/', '_');
    return s + "/" + k;
}
}  // namespace

AppStore::AppStore(const std::string& application) {
    QString folder = StoreFolder();
    QDir().mkpath(folder);
    QString name = FromWindows1252(application);
    name.replace('/', '_');
    settings_ = std::make_unique<QSettings>(folder + "/" + name + ".conf", QSettings::IniFormat);
}

AppStore::~AppStore() = default;

std::string AppStore::Read(const std::string& section, const std::string& key, const std::string& fallback) const {
    QVariant v = settings_->value(KeyPath(section, key));
    if (!v.isValid()) return fallback;
    return ToWindows1252(v.toString());
}

bool AppStore::Write(const std::string& section, const std::string& key, const std::string& value) {
    settings_->setValue(KeyPath(section, key), FromWindows1252(value));
    settings_->sync();
    return settings_->status() == QSettings::NoError;
}

bool AppStore::Remove(const std::string& section, const std::string& key) {
    settings_->remove(KeyPath(section, key));
    settings_->sync();
    return settings_->status() == QSettings::NoError;
}

std::vector<std::string> AppStore::Keys(const std::string& section) const {
    std::vector<std::string> out;
    QString s = FromWindows1252(section);
    s.replace('/', '_');
    settings_->beginGroup(s);
    for (const QString& k : settings_->childKeys()) out.push_back(ToWindows1252(k));
    settings_->endGroup();
    return out;
}

void AppStore::Sync() { settings_->sync(); }

std::string AppStore::FilePath() const { return settings_->fileName().toStdString(); }

}  // namespace platform
