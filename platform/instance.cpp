#include "platform/instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QSysInfo>

#include <unistd.h>

namespace platform {

namespace {
// Messages are short lines; anything longer is not ours and is dropped.
constexpr qint64 MaxMessage = 64 * 1024;

QString& Scope() {
    static QString scope;
    return scope;
}

// The installation folder the scope was set from, as every session of the user sees it.
QString& ScopeFolder() {
    static QString folder;
    return folder;
}

// The folder with every symbolic link on its way resolved, so that the installation reached
// through a link is the same installation; the part that does not exist yet is kept as given.
QString CanonicalFolder(const QString& path) {
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    QString existing = clean, rest;
    while (!existing.isEmpty() && !QFileInfo::exists(existing)) {
        const qsizetype slash = existing.lastIndexOf('/');
        if (slash <= 0) return clean;
        rest = existing.mid(slash) + rest;
        existing = existing.left(slash);
    }
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    return canonical.isEmpty() ? clean : canonical + rest;
}

QString RuntimeFolder() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) dir = QDir::tempPath();
    return dir;
}
}  // namespace

QString Instance::SocketName(const QString& program) {
    QByteArray env = qgetenv("TOLMARA_INSTANCE_TAG");  // lets tests run beside a real session
    QString tag = env.isEmpty() ? QString() : "-" + QString::fromLocal8Bit(env);
    return QStringLiteral("tolmara-%1-%2%3%4").arg(program.toLower()).arg(::getuid()).arg(Scope(), tag);
}

void Instance::SetScope(const QString& installationFolder) {
    // A short digest of the folder keeps the socket's path within the system's limit; the
    // same folder written with or without its last "/" is the same installation.
    const QString folder = CanonicalFolder(installationFolder);
    ScopeFolder() = folder;
    const QByteArray digest = QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
    Scope() = "-" + QString::fromLatin1(digest);
}

Instance::Instance(const QString& program, QObject* parent) : QObject(parent), program_(program) {}

Instance::~Instance() {
    if (server_) server_->close();
}

bool Instance::StartServer() {
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    const QString name = SocketName(program_);
    if (!server_->listen(name)) {
        // A socket file left by a copy that crashed: nobody answers on it, so take it over.
        if (Send(program_, QString(), 300)) return false;
        QLocalServer::removeServer(name);
        if (!server_->listen(name)) return false;
    }
    connect(server_.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            auto buffer = std::make_shared<QByteArray>();
            connect(socket, &QLocalSocket::readyRead, socket, [socket, buffer] {
                buffer->append(socket->readAll());
                if (buffer->size() > MaxMessage) socket->abort();
            });
            connect(socket, &QLocalSocket::disconnected, this, [this, socket, buffer] {
                buffer->append(socket->readAll());
                socket->deleteLater();
                if (buffer->isEmpty() || buffer->size() > MaxMessage) return;
                emit MessageReceived(QString::fromUtf8(*buffer));
            });
        }
    });
    return true;
}

bool Instance::BecomePrimary() {
    // The lock lies in the installation folder where there is one: the runtime folder depends
    // on the session (a copy started through su, ssh or a remote desktop has another one or
    // none), and a copy that does not see the lock runs as a second first copy. The host is
    // in the name, since an installation on a shared disk is run from several machines.
    // A first start makes the installation folder before the lock goes into it.
    const bool installed = !ScopeFolder().isEmpty() && QDir().mkpath(ScopeFolder());
    const QString folder = installed ? ScopeFolder() : RuntimeFolder();
    const QString lockPath = folder + "/." + SocketName(program_) + "-" + QSysInfo::machineHostName() + ".lock";
    lock_ = std::make_unique<QLockFile>(lockPath);
    lock_->setStaleLockTime(0);
    if (!lock_->tryLock(100)) {
        lock_.reset();
        return false;
    }
    primary_ = StartServer();
    return primary_;
}

bool Instance::Listen() { return StartServer(); }

bool Instance::Send(const QString& program, const QString& message, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(SocketName(program));
    if (!socket.waitForConnected(timeoutMs)) return false;
    QByteArray data = message.toUtf8();
    if (!data.isEmpty()) {
        socket.write(data);
        if (!socket.waitForBytesWritten(timeoutMs)) return false;
    }
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(timeoutMs);
    return true;
}

bool Instance::IsRunning(const QString& program) { return Send(program, QString(), 300); }

}  // namespace platform
