#pragma once
// One copy per program and user, and the messages programs send one another in place of
// window activation and keystrokes: a second copy of a program sends "raise" with its
// command line to the first and ends; "close" asks a program to close as its close box
// would (its save question runs); the shape hand-off sends its "LoadShape|..." text.
// Each program listens on a local socket that only its user can open, one per installation
// folder: copies working on two installation folders are two separate programs.
#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLockFile;

namespace platform {

class Instance : public QObject {
    Q_OBJECT
public:
    // program: "Toldraw", "Tolpost", ... (case-insensitive).
    explicit Instance(const QString& program, QObject* parent = nullptr);
    ~Instance() override;

    // Takes the program's lock and starts listening; false when another copy holds it.
    bool BecomePrimary();
    // Listens under this name without taking the single-copy lock (programs that may run
    // several times still answer "raise" and "close" for the copy that started first).
    bool Listen();
    bool IsPrimary() const { return primary_; }

    // Sends one message to the running copy of program; false when none answers.
    static bool Send(const QString& program, const QString& message, int timeoutMs = 2000);
    static bool IsRunning(const QString& program);
    static QString SocketName(const QString& program);
    // The installation folder this process belongs to; every name above is kept apart per
    // folder from then on. Set once at start, before the first copy is looked for.
    static void SetScope(const QString& installationFolder);

signals:
    void MessageReceived(const QString& message);

private:
    bool StartServer();
    QString program_;
    std::unique_ptr<QLockFile> lock_;
    std::unique_ptr<QLocalServer> server_;
    bool primary_ = false;
};

// The texts the programs exchange.
inline const QString RaiseMessage = QStringLiteral("raise");
inline const QString CloseMessage = QStringLiteral("close");

}  // namespace platform
