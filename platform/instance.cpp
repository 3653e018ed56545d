#include "platform/instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

#include <unistd.h>

namespace platform {

namespace {
// Messages are short lines; anything longer is not ours and is dropped.
constexpr qint64 MaxMessage = 64 * 1024;

QString& Scope() {
    static QString scope;
    return scope;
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
    const QString folder = QDir::cleanPath(QDir(installationFolder).absolutePath());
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
    const QString lockPath = RuntimeFolder() + "/" + SocketName(program_) + ".lock";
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
