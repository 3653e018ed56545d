/*
 * Speaks texts one at a time through an external process. Speak queues the converted text and Next
 * starts it if nothing is running; the finished signal calls Next again, so the queue drains
 * through Qt's event loop. Beyond 20 waiting texts the oldest is dropped.
 */
#include "platform/voice.h"

#include "platform/text8.h"

#include <QProcess>
#include <QStandardPaths>

#include <deque>

namespace platform {

namespace {

class EspeakVoice : public Voice {
public:
    explicit EspeakVoice(QString program) : program_(std::move(program)) {}
    ~EspeakVoice() override {
        if (process_) {
            // Disconnecting first keeps the kill from calling back into an object that is being
            // destroyed.
            process_->disconnect();
            process_->kill();
            process_->waitForFinished(500);
        }
    }
    void Speak(const std::string& text) override {
        if (text.empty()) return;
        queue_.push_back(FromWindows1252(text));
        if (queue_.size() > 20) queue_.pop_front();
        Next();
    }

private:
    void Next() {
        if (busy_ || queue_.empty()) return;
        if (!process_) {
            process_ = std::make_unique<QProcess>();
            QObject::connect(process_.get(), &QProcess::finished, [this] { busy_ = false; Next(); });
            QObject::connect(process_.get(), &QProcess::errorOccurred, [this](QProcess::ProcessError) { busy_ = false; });
        }
        // Set before start, because a failed start can report its error from within that call, and
        // the handler's reset must come last.
        busy_ = true;
        // The text is one argument: nothing of it is read by a shell.
        process_->start(program_, {QStringLiteral("--"), queue_.front()});
        queue_.pop_front();
    }

    QString program_;
    std::unique_ptr<QProcess> process_;
    std::deque<QString> queue_;
    bool busy_ = false;
};

}  // namespace

std::unique_ptr<Voice> CreateSystemVoice() {
    QString exe = QStandardPaths::findExecutable(QStringLiteral("espeak-ng"));
    if (exe.isEmpty()) return std::make_unique<SilentVoice>();
    return std::make_unique<EspeakVoice>(exe);
}

}  // namespace platform
