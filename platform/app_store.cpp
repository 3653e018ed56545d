#include "platform/app_store.h"

#include "platform/atomic_file.h"
#include "platform/text8.h"
#include "platform/ui_host.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QSettings>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QVariant>

#include <cerrno>
#include <unistd.h>
#include <optional>

namespace platform {

namespace {

UiHost* failureHost = nullptr;
bool failing = false;  // the last write of any store in this process failed

QString StoreFolder() {
    QByteArray env = qgetenv("TOLMARA_STORE_DIR");
    if (!env.isEmpty()) return QString::fromLocal8Bit(env);
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return base + "/Tolmara";
}

// "/" separates levels of a key; the store's own names never make a level of their own.
QString Level(const std::string& name) {
    QString s = FromWindows1252(name);
    s.replace('/', '_');
    return s;
}

// A key as the file's reader names it: no empty levels, none at either end.
QString Normalised(const QString& key) {
    QString out;
    for (QChar c : key) {
        if (c == '/' && (out.isEmpty() || out.endsWith('/'))) continue;
        out += c;
    }
    if (out.endsWith('/')) out.chop(1);
    return out;
}

QString KeyPath(const std::string& section, const std::string& key) {
    return Normalised(Level(section) + "/" + Level(key));
}

// The file's escaping of section and key names: letters, digits and "_-." as they are, "/"
// as "\", other characters as %XX or %UXXXX.
void EscapeName(const QString& name, QByteArray& out) {
    static const char hex[] = "0123456789ABCDEF";
    for (QChar qc : name) {
        const char16_t c = qc.unicode();
        if (c == '/') {
            out += '\\';
        } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                   c == '-' || c == '.') {
            out += static_cast<char>(c);
        } else if (c <= 0xFF) {
            out += '%';
            out += hex[c / 16];
            out += hex[c % 16];
        } else {
            out += "%U";
            for (int shift = 12; shift >= 0; shift -= 4) out += hex[(c >> shift) & 0xF];
        }
    }
}

bool IsHexDigit(char16_t c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The file's escaping of one text value: C escapes for control characters, UTF-8 for the
// rest, and quotes where the reader would otherwise split a list or drop blanks at the ends.
void EscapeText(const QString& text, QByteArray& out) {
    const qsizetype start = out.size();
    bool quote = false, escapeHexNext = false;
    const bool raw = text.startsWith("@ByteArray(") || text.startsWith("@Variant(") || text.startsWith("@DateTime(");
    QStringEncoder utf8(QStringEncoder::Utf8);
    for (QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c == ';' || c == ',' || c == '=') quote = true;
        // "\x1" followed by "b" would read as "\x1b".
        if (escapeHexNext && IsHexDigit(c)) {
            out += "\\x" + QByteArray::number(c, 16);
            continue;
        }
        escapeHexNext = false;
        switch (c) {
        case '\0': out += "\\0"; escapeHexNext = true; break;
        case '\a': out += "\\a"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\v': out += "\\v"; break;
        case '"':
        case '\\':
            out += '\\';
            out += static_cast<char>(c);
            break;
        default:
            if (c <= 0x1F || (c >= 0x7F && raw)) {
                out += "\\x" + QByteArray::number(c, 16);
                escapeHexNext = true;
            } else if (!raw) {
                out += utf8(QStringView(&qc, 1));
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    if (quote || (start < out.size() && (out.at(start) == ' ' || out.back() == ' '))) {
        out.insert(start, '"');
        out += '"';
    }
}

// A text as the file keeps it: "@" begins the reader's typed values, so a text's own "@" is
// doubled, and a text holding NUL is marked as a text.
QString StoredText(const QString& s) {
    if (s.contains(QChar::Null)) return "@String(" + s + ")";
    if (s.startsWith('@')) return "@" + s;
    return s;
}

void EscapeValue(const QVariant& v, QByteArray& out) {
    if (v.metaType().id() != QMetaType::QStringList) {
        EscapeText(StoredText(v.toString()), out);
        return;
    }
    const QStringList list = v.toStringList();
    if (list.isEmpty()) {
        out += "@Invalid()";
        return;
    }
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (i) out += ", ";
        EscapeText(StoredText(list[i]), out);
    }
}

using Values = QMap<QString, QVariant>;

// The whole file for values, in the reader's format: sections in name order, keys of no
// section under [General] first, a section of that name itself as [%General].
QByteArray IniText(const Values& values) {
    QMap<QString, QList<QPair<QString, QVariant>>> sections;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const qsizetype slash = it.key().indexOf('/');
        const QString section = slash < 0 ? QString() : it.key().left(slash);
        sections[section].append({slash < 0 ? it.key() : it.key().mid(slash + 1), it.value()});
    }
    QByteArray out;
    bool first = true;
    for (auto s = sections.cbegin(); s != sections.cend(); ++s) {
        if (!first) out += '\n';
        first = false;
        if (s.key().isEmpty()) {
            out += "[General]";
        } else if (s.key().compare("general", Qt::CaseInsensitive) == 0) {
            out += "[%General]";
        } else {
            out += '[';
            EscapeName(s.key(), out);
            out += ']';
        }
        out += '\n';
        for (const auto& [key, value] : s.value()) {
            EscapeName(key, out);
            out += '=';
            EscapeValue(value, out);
            out += '\n';
        }
    }
    return out;
}

// The file's values as its reader takes them; nullopt when the file is there but cannot be
// read, so that a write never replaces what could not be seen.
std::optional<Values> ReadValues(const QString& path) {
    Values values;
    QFileInfo info(path);
    if (!info.exists()) return values;
    if (!info.isReadable()) return std::nullopt;
    // The reader keeps what it parsed by file name and takes it again while size and time (in
    // milliseconds) stay the same, which two quick writes of equal length defeat. A name of
    // its own for each read, a second link to the same file, makes it read the file anew.
    static unsigned sequence = 0;
    const std::string name = path.toStdString();
    const std::string link = name + ".read~" + std::to_string(::getpid()) + "-" + std::to_string(sequence++);
    const bool linked = ::link(name.c_str(), link.c_str()) == 0;
    {
        QSettings file(QString::fromStdString(linked ? link : name), QSettings::IniFormat);
        if (linked) ::unlink(link.c_str());
        if (file.status() == QSettings::AccessError) return std::nullopt;
        for (const QString& key : file.allKeys()) {
            const QVariant v = file.value(key);
            if (v.isValid()) values.insert(key, v);
        }
    }
    return values;
}

}  // namespace

struct AppStore::State {
    QString path;
    Values values;
    // Changes not yet in the file: a value, or nullopt for a removed key.
    QMap<QString, std::optional<QString>> pending;
    std::string error;
};

AppStore::AppStore(const std::string& application) : s_(std::make_unique<State>()) {
    QString folder = StoreFolder();
    QDir().mkpath(folder);
    QString name = FromWindows1252(application);
    name.replace('/', '_');
    s_->path = folder + "/" + name + ".conf";
    if (auto values = ReadValues(s_->path)) s_->values = std::move(*values);
}

AppStore::~AppStore() = default;

std::string AppStore::Read(const std::string& section, const std::string& key, const std::string& fallback) const {
    auto it = s_->values.constFind(KeyPath(section, key));
    if (it == s_->values.cend()) return fallback;
    return ToWindows1252(it->toString());
}

bool AppStore::Write(const std::string& section, const std::string& key, const std::string& value) {
    const QString path = KeyPath(section, key);
    const QString text = FromWindows1252(value);
    s_->values.insert(path, text);
    s_->pending.insert(path, text);
    return Save();
}

bool AppStore::Remove(const std::string& section, const std::string& key) {
    const QString path = KeyPath(section, key);
    s_->values.remove(path);
    s_->pending.insert(path, std::nullopt);
    return Save();
}

std::vector<std::string> AppStore::Keys(const std::string& section) const {
    std::vector<std::string> out;
    const QString prefix = Normalised(Level(section)) + "/";
    for (auto it = s_->values.cbegin(); it != s_->values.cend(); ++it) {
        if (!it.key().startsWith(prefix)) continue;
        const QString rest = it.key().mid(prefix.size());
        if (!rest.contains('/')) out.push_back(ToWindows1252(rest));
    }
    return out;
}

bool AppStore::Sync() {
    if (!s_->pending.isEmpty()) return Save();
    FileLock lock(s_->path.toStdString());
    if (auto values = ReadValues(s_->path)) s_->values = std::move(*values);
    return true;
}

bool AppStore::Save() {
    const std::string path = s_->path.toStdString();
    FileLock lock(path);
    std::optional<Values> values = ReadValues(s_->path);
    bool ok = values.has_value();
    if (!ok) {
        s_->error = SystemErrorText(EACCES);
    } else {
        for (auto it = s_->pending.cbegin(); it != s_->pending.cend(); ++it) {
            if (it.value()) {
                values->insert(it.key(), *it.value());
            } else {
                values->remove(it.key());
            }
        }
        const QByteArray text = IniText(*values);
        ok = WriteFileAtomically(path, text.toStdString(), &s_->error);
        s_->values = std::move(*values);
    }
    if (ok) {
        s_->pending.clear();
        s_->error.clear();
        failing = false;
        return true;
    }
    if (!failing && failureHost) {
        failureHost->MessageBox("The settings could not be saved in " + ToWindows1252(s_->path) + " (" + s_->error +
                                    ").",
                                "Settings not saved", MsgButtons::Ok, MsgIcon::Exclamation);
    }
    failing = true;
    return false;
}

std::string AppStore::Folder() { return StoreFolder().toStdString(); }

std::string AppStore::FilePath() const { return s_->path.toStdString(); }

const std::string& AppStore::LastError() const { return s_->error; }

void AppStore::ReportFailuresTo(UiHost* ui) { failureHost = ui; }

}  // namespace platform
