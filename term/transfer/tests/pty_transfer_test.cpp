// The engines over a real pseudo-terminal pair: the test holds the master side and plays a
// machine control that takes a program, sends one, and asks for one by name.
#include "platform/atomic_file.h"
#include "platform/file_lookup.h"
#include "platform/serial/qt_serial_port.h"
#include "platform/testing/pty_pair.h"
#include "rig.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <thread>
#include <termios.h>
#include <unistd.h>

namespace tolterm {
namespace {

using testing::RecordingHost;
using testing::ScriptPump;

class PtyPeer : public platform::testing::PtyPair {
public:
    void Drain() {
        char buf[65536];
        for (;;) {
            ssize_t n = ::read(master, buf, sizeof buf);
            if (n <= 0) break;
            received.append(buf, static_cast<size_t>(n));
        }
    }
    // The pty hands bytes written on one side to the other a moment later, so a single read
    // when the send ends may come too early: this reads until want bytes are here, giving up
    // only when the line stays silent for a long while.
    void DrainUntil(size_t want) {
        Drain();
        while (received.size() < want) {
            pollfd p{master, POLLIN, 0};
            if (::poll(&p, 1, 10000) <= 0) return;
            Drain();
        }
    }
    void Write(const std::string& bytes) { ASSERT_EQ(::write(master, bytes.data(), bytes.size()), (ssize_t)bytes.size()); }
    // Writes everything, waiting whenever the line is full, as a machine's single write does.
    void WriteAll(const std::string& bytes) {
        size_t done = 0;
        while (done < bytes.size()) {
            ssize_t n = ::write(master, bytes.data() + done, bytes.size() - done);
            if (n > 0) {
                done += static_cast<size_t>(n);
            } else {
                pollfd p{master, POLLOUT, 0};
                if (::poll(&p, 1, 1000) < 0) return;
            }
        }
    }

    std::string received;
};

struct PtyRig {
    PtyPeer peer;
    platform::SteadyClock clock;
    std::unique_ptr<platform::QtSerialPortBackend> port;
    ScriptPump pump;
    platform::testing::ScriptedUiHost ui;
    RecordingHost host;
    TransferSettings settings;
    suite::MessageTable messages = testing::Messages();
    platform::testing::TempFolder temp;
    std::unique_ptr<Terminal> term;
    std::string portPath;  // the name the port map gives COM1

    // throughLink: the port is named by a link to the device that the test can take away,
    // so that "the device is gone" stays true even when another test's new pty gets the
    // freed device number.
    explicit PtyRig(bool charBuffer = false, bool throughLink = false) {
        portPath = peer.device;
        if (throughLink) {
            portPath = temp.File("ttyMACHINE");
            if (::symlink(peer.device.c_str(), portPath.c_str()) != 0) portPath = peer.device;
        }
        qputenv("TOLMARA_PORTS", QByteArray("1=") + portPath.c_str());
        port = std::make_unique<platform::QtSerialPortBackend>(platform::PortMap(), &clock);
        qunsetenv("TOLMARA_PORTS");
        settings.Value(key::BaudRate) = "115200";
        TerminalOptions options;
        options.programFolder = temp.Path();
        options.charBuffer = charBuffer;
        pump.script = [this] {
            QCoreApplication::processEvents();
            peer.Drain();
        };
        term = std::make_unique<Terminal>(*port, clock, pump, ui, host, settings, messages, options);
    }
    std::string Read(const std::string& name) {
        std::ifstream in(temp.File(name), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool RunUntil(const std::function<bool()>& done, int ms = 3000) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            term->Yield();
            host.RunPosted();
            if (done()) return true;
        }
        return false;
    }
};

TEST(PtyTransfer, SendsEveryByteValueIntact) {
    PtyRig rig;
    rig.settings.Value(key::BaudRate) = "4000000";
    ASSERT_FALSE(rig.peer.device.empty());
    std::string file(100 * 1000, '\0');
    for (size_t i = 0; i < file.size(); ++i) file[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    std::ofstream(rig.temp.File("BIG.NC"), std::ios::binary) << file;
    rig.ui.inputs.push_back(rig.temp.File("BIG.NC"));
    rig.term->SendFile();
    rig.peer.DrainUntil(file.size());
    EXPECT_EQ(rig.peer.received.size(), file.size());
    EXPECT_TRUE(rig.peer.received == file);
    EXPECT_EQ(rig.host.statusLines.back(), "Send Completed");
}

TEST(PtyTransfer, TenMegabytesCrossIntactUnderTheDriversFlowControl) {
    PtyRig rig(true);  // the start-up options as they come: CharBuffer on
    ASSERT_FALSE(rig.peer.device.empty());
    // A machine setting without delays: the machine's line ends, the driver's XON/XOFF.
    rig.settings.Value(key::Handshake) = "1";
    rig.settings.Value(key::EOLString) = "13,10";
    rig.settings.interpretEol = true;
    rig.settings.Derive();
    std::string file;
    file.reserve(10 * 1000 * 1000 + 64);
    char line[64];
    for (long n = 0; file.size() < 10 * 1000 * 1000; ++n)
        file.append(line, static_cast<size_t>(std::snprintf(line, sizeof line, "N%ld G1 X%ld Y-%ld F%ld\r\n", n,
                                                              n % 9973, n % 7919, n % 613)));
    std::ofstream(rig.temp.File("BIG.NC"), std::ios::binary) << file;

    // Halfway the machine stops the line for a moment; the driver holds what is left.
    enum { Running, Held, Released } phase = Running;
    QElapsedTimer heldFor;
    size_t atXoff = 0, atXon = 0;
    rig.pump.script = [&] {
        QCoreApplication::processEvents();
        rig.peer.Drain();
        if (phase == Running && rig.peer.received.size() >= file.size() / 2) {
            rig.peer.Write("\x13");
            atXoff = rig.peer.received.size();
            heldFor.start();
            phase = Held;
        } else if (phase == Held && heldFor.elapsed() >= 100) {
            atXon = rig.peer.received.size();
            rig.peer.Write("\x11");
            phase = Released;
        }
    };
    rig.ui.inputs.push_back(rig.temp.File("BIG.NC"));
    rig.term->SendFile();
    rig.peer.DrainUntil(file.size());
    EXPECT_EQ(phase, Released);
    EXPECT_LT(atXon - atXoff, 64u * 1024) << "no more than the device already held went on";
    EXPECT_EQ(rig.peer.received.size(), file.size());
    EXPECT_TRUE(rig.peer.received == file);
    EXPECT_EQ(rig.host.statusLines.back(), "Send Completed");
}

TEST(PtyTransfer, MachineAsksSendsAndAnnounces) {
    PtyRig rig;
    ASSERT_FALSE(rig.peer.device.empty());
    TransferSettings& s = rig.settings;
    s.Value(key::DownloadIdent) = "%";
    s.Value(key::DownloadStart) = "\x11";
    s.Value(key::UploadIdent) = "UP<sp>";
    s.Value(key::UploadStart) = "\x12";
    s.Value(key::SendPath) = rig.temp.Path() + "*.NC";
    s.Value(key::ReceivePath) = rig.temp.Path() + "*.NC";
    s.Value(key::SaveEnd) = "M30";
    s.Derive();
    std::ofstream(rig.temp.File("O1234.NC"), std::ios::binary) << "O1234\r\nG1 X1\r\nM30\r\n";
    std::ofstream(rig.temp.File("O5.NC"), std::ios::binary) << "old";
    ASSERT_TRUE(rig.term->TogglePort());

    rig.peer.Write("%O1234\x11");
    EXPECT_TRUE(rig.RunUntil([&] { return rig.peer.received == "O1234\r\nG1 X1\r\nM30"; }));

    rig.peer.Write("UP O5\x12" "O5\r\nG2\r\nM30\r\n");
    EXPECT_TRUE(rig.RunUntil([&] { return rig.Read("O5.001") == "O5\r\nG2\r\nM30"; }));
    EXPECT_EQ(rig.Read("O5.NC"), "old");
    EXPECT_TRUE(rig.RunUntil([&] { return rig.host.statusLines.back() == "Receive Completed - stored as O5.001"; }))
        << rig.host.statusLines.back();

    // Requests refused for a good reason send nothing, and the status line says why.
    ASSERT_EQ(::symlink(rig.temp.File("O1234.NC").c_str(), rig.temp.File("O2.NC").c_str()), 0);
    const struct {
        const char* ask;
        std::string status;
    } refused[] = {
        {"%O2\x11", "Request refused [O2]: O2.NC is a symbolic link"},
        {"%O9\x11", "Request refused [O9]: no program O9.NC in " + rig.temp.Path()},
    };
    for (const auto& r : refused) {
        rig.peer.received.clear();
        rig.peer.Write(r.ask);
        EXPECT_TRUE(rig.RunUntil([&] { return rig.host.statusLines.back() == r.status; })) << rig.host.statusLines.back();
        rig.RunUntil([] { return false; }, 200);
        EXPECT_EQ(rig.peer.received, "") << r.ask;
    }
}

TEST(PtyTransfer, AVanishedDeviceEndsTheSendAndTheNextSendSaysSo) {
    PtyRig rig(false, true);
    ASSERT_FALSE(rig.peer.device.empty());
    ASSERT_NE(rig.portPath, rig.peer.device);
    // The program's own flow control keeps the line rate, so the send lasts ten seconds.
    rig.settings.Value(key::BaudRate) = "9600";
    rig.settings.Value(key::Handshake) = "1";
    rig.settings.Value(key::UseAPI) = "0";
    rig.settings.Derive();
    std::ofstream(rig.temp.File("P.NC"), std::ios::binary) << std::string(9600, 'G');
    // However long the send takes, the test ends: the operator cancels after twenty seconds.
    QElapsedTimer wall;
    wall.start();
    bool operatorCancelled = false;
    rig.pump.script = [&] {
        QCoreApplication::processEvents();
        rig.peer.Drain();
        if (rig.peer.master >= 0 && rig.peer.received.size() > 100) {
            // The adapter is pulled out.
            ::close(rig.peer.master);
            ::close(rig.peer.slave);
            rig.peer.master = rig.peer.slave = -1;
            ::unlink(rig.portPath.c_str());
        }
        if (wall.elapsed() > 20000 && !operatorCancelled) {
            operatorCancelled = true;
            rig.term->CancelTransfer();
        }
    };
    rig.ui.inputs.push_back(rig.temp.File("P.NC"));
    rig.term->SendFile();
    EXPECT_FALSE(operatorCancelled) << "the send ended on the lost device, not by the operator";
    const std::string& status = rig.host.statusLines.back();
    EXPECT_EQ(status.rfind("Send Cancelled - Port COM1 (" + rig.portPath + ") is gone", 0), 0u) << status;
    EXPECT_FALSE(rig.port->PortOpen());

    rig.ui.messages.clear();
    rig.ui.inputs.push_back(rig.temp.File("P.NC"));
    rig.term->SendFile();
    ASSERT_EQ(rig.ui.messages.size(), 1u);
    EXPECT_NE(rig.ui.messages[0].text.find(rig.portPath), std::string::npos) << rig.ui.messages[0].text;
    EXPECT_EQ(rig.host.statusLines.back(), "Port Open Failure!");
}

// NC lines of about 24 bytes up to the given size, ending with the program end.
std::string Program(size_t size) {
    std::string text;
    text.reserve(size + 64);
    char line[64];
    for (long n = 0; text.size() < size; ++n)
        text.append(line, static_cast<size_t>(std::snprintf(line, sizeof line, "N%ld G1 X%ld Y%ld\r\n", n, n % 9973, n % 613)));
    return text + "M30\r\n";
}

TEST(PtyTransfer, ReceiveKeepsUpWithAMachineThatWritesAtOnce) {
    struct Case {
        const char* what;
        size_t size, piece;
        int pauseMs;
        bool remote;
    } cases[] = {
        {"1 MB in one write, by Receive", 1000 * 1000, 0, 0, false},
        {"1 MB in one write, announced", 1000 * 1000, 0, 0, true},
        {"100 kB in 64-byte pieces 10 ms apart, by Receive", 100 * 1000, 64, 10, false},
        {"100 kB in 64-byte pieces 10 ms apart, announced", 100 * 1000, 64, 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PtyRig rig;
        ASSERT_FALSE(rig.peer.device.empty());
        TransferSettings& s = rig.settings;
        s.Value(key::SaveEnd) = "M30";
        s.Value(key::ReceivePath) = rig.temp.Path() + "*.NC";
        if (c.remote) {
            s.Value(key::DownloadIdent) = "%";
            s.Value(key::DownloadStart) = "<cr>";
            s.Value(key::UploadIdent) = "UP<sp>";
            s.Value(key::UploadStart) = "<lf>";
        }
        s.Derive();
        const std::string program = Program(c.size);
        const std::string line = (c.remote ? "UP O5\n" : "") + program;
        std::atomic<bool> stop{false};
        auto machine = [&] {
            if (c.piece == 0) {
                rig.peer.WriteAll(line);
                return;
            }
            for (size_t p = 0; p < line.size() && !stop; p += c.piece) {
                rig.peer.WriteAll(line.substr(p, c.piece));
                std::this_thread::sleep_for(std::chrono::milliseconds(c.pauseMs));
            }
        };
        // However long the program takes, the test ends: the operator cancels after a minute.
        QElapsedTimer wall;
        wall.start();
        rig.pump.script = [&] {
            QCoreApplication::processEvents();
            if (wall.elapsed() > 60000) rig.term->CancelTransfer();
        };
        std::thread writer;
        if (c.remote) {
            ASSERT_TRUE(rig.term->TogglePort());
            writer = std::thread(machine);
            EXPECT_TRUE(rig.RunUntil([&] { return rig.term->TransferKind == 0 && !rig.Read("O5.NC").empty(); }, 60000));
        } else {
            // The operator opens Receive only once the machine has been writing for a while.
            ASSERT_TRUE(rig.term->TogglePort());
            writer = std::thread(machine);
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            rig.ui.inputs.push_back(rig.temp.File("IN.NC"));
            rig.term->ReceiveFile();
        }
        stop = true;
        writer.join();
        std::string stored = rig.Read(c.remote ? "O5.NC" : "IN.NC");
        EXPECT_EQ(stored.size(), program.size() - 2);
        EXPECT_TRUE(stored == program.substr(0, program.size() - 2)) << "stored bytes differ";
        EXPECT_EQ(rig.host.statusLines.back(), "Receive Completed");
        for (const std::string& m : rig.host.statusLines) EXPECT_EQ(m.find("Overflow"), std::string::npos) << m;
        EXPECT_TRUE(rig.ui.messages.empty());
    }
}

// The disk fills in the middle of a long receive from a real line: the receive stops at once
// and says why, the old program stays, and the bytes that reached the disk are kept exactly
// as the machine sent them, under a name the status line gives, for the next start to recover.
TEST(PtyTransfer, AFullDiskStopsTheReceiveAndKeepsWhatReachedTheDisk) {
    PtyRig rig;
    ASSERT_FALSE(rig.peer.device.empty());
    const std::string old = "O9 old program\r\nM30\r\n";
    std::ofstream(rig.temp.File("IN.NC"), std::ios::binary) << old;
    const std::string program = Program(64 * 1024);
    const long long room = 24576;
    std::atomic<bool> stop{false};
    ASSERT_TRUE(rig.term->TogglePort());
    std::thread writer([&] {
        for (size_t done = 0; done < program.size() && !stop;) {
            ssize_t n = ::write(rig.peer.master, program.data() + done, std::min<size_t>(4096, program.size() - done));
            if (n > 0) done += static_cast<size_t>(n);
            else std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    QElapsedTimer wall;
    wall.start();
    rig.pump.script = [&] {
        QCoreApplication::processEvents();
        if (wall.elapsed() > 60000) rig.term->CancelTransfer();
    };
    rig.ui.inputs.push_back(rig.temp.File("IN.NC"));
    rig.ui.answers.push_back(platform::MsgAnswer::Yes);
    {
        platform::ScopedWriteFailure full(room, ENOSPC);
        rig.term->ReceiveFile();
    }
    stop = true;
    writer.join();
    EXPECT_LT(wall.elapsed(), 60000) << "the receive ran on after the disk was full";
    EXPECT_EQ(rig.Read("IN.NC"), old);
    EXPECT_TRUE(platform::ListFiles(rig.temp.Path(), "IN.NC.*.part").empty());
    const std::string kept = rig.Read("IN.recovered.NC");
    EXPECT_EQ(kept.size(), static_cast<size_t>(room));
    EXPECT_TRUE(kept == program.substr(0, static_cast<size_t>(room))) << "kept bytes differ";
    const std::string folder = platform::WithTrailingSeparator(rig.temp.Path());
    EXPECT_EQ(rig.host.statusLines.back(), "Receive stopped: No space left on device - " + std::to_string(room) +
                                               " bytes kept as IN.recovered.NC in " + folder);
    EXPECT_EQ(rig.term->TransferKind, 0);
}

// A program cut short on a real line, by the operator's Cancel or by the adapter pulled out,
// before its end string: the old program keeps its name and its bytes, what arrived is kept
// beside it, the status line says why, and the machine's next request for the program gets the
// old one, never the part.
TEST(PtyTransfer, AProgramCutShortKeepsTheOldOneForTheNextRequest) {
    for (bool pulled : {false, true}) {
        SCOPED_TRACE(pulled ? "adapter pulled out" : "Cancel");
        PtyRig rig(false, pulled);
        ASSERT_FALSE(rig.peer.device.empty());
        TransferSettings& s = rig.settings;
        testing::AsksAndAnnounces(s, rig.temp.Path());
        s.Value(key::SaveStart) = "%";
        s.Value(key::SaveEnd) = "%";
        s.Value(key::WaitReset) = "600";
        s.Derive();
        const std::string old = "%\r\nO1 old program\r\nM30\r\n%";
        std::ofstream(rig.temp.File("LOST.NC"), std::ios::binary) << old;
        // 14,692 bytes of a program whose closing "%" never comes.
        std::string part = "%\r\n";
        for (long n = 0; part.size() < 14692; ++n) part += "N" + std::to_string(n) + " G1 X1\r\n";
        part.resize(14692);
        ASSERT_TRUE(rig.term->TogglePort());
        std::thread machine([&] { rig.peer.WriteAll(part); });
        // The operator (or the adapter) ends the receive once every byte has reached the disk,
        // however long the line takes; a minute at most.
        QElapsedTimer wall;
        wall.start();
        bool ended = false;
        rig.pump.script = [&] {
            QCoreApplication::processEvents();
            if (ended) return;
            const std::vector<std::string> parts = platform::ListFiles(rig.temp.Path(), "LOST.NC.*.part");
            if ((parts.size() == 1 && rig.Read(parts[0]).size() == part.size()) || wall.elapsed() > 60000) {
                ended = true;
                if (!pulled) {
                    rig.term->CancelTransfer();
                    return;
                }
                ::close(rig.peer.master);
                ::close(rig.peer.slave);
                rig.peer.master = rig.peer.slave = -1;
                ::unlink(rig.portPath.c_str());
            }
        };
        rig.ui.inputs.push_back(rig.temp.File("LOST.NC"));
        rig.ui.answers.push_back(platform::MsgAnswer::Yes);  // overwrite it
        rig.term->ReceiveFile();
        machine.join();
        EXPECT_LT(wall.elapsed(), 60000);

        EXPECT_EQ(platform::ListFiles(rig.temp.Path(), "*.NC"),
                  (std::vector<std::string>{"LOST.NC", "LOST.recovered.NC"}));
        EXPECT_EQ(rig.Read("LOST.NC"), old);
        EXPECT_TRUE(rig.Read("LOST.recovered.NC") == part) << rig.Read("LOST.recovered.NC").size() << " bytes kept";
        const std::string status = rig.host.statusLines.back();
        const std::string why = pulled ? "Cancelled while Waiting for End Character! - Port COM1 (" + rig.portPath + ") is gone"
                                       : "Cancelled while Waiting for End Character! - ended by Cancel";
        const std::string where = " - 14692 bytes kept as LOST.recovered.NC in " +
                                  platform::WithTrailingSeparator(rig.temp.Path()) + ", LOST.NC not written";
        EXPECT_EQ(status.rfind(why, 0), 0u) << status;
        ASSERT_GE(status.size(), where.size());
        EXPECT_EQ(status.substr(status.size() - where.size()), where) << status;
        if (pulled) continue;

        // The machine asks for the program: it gets the old one.
        rig.pump.script = [&] {
            QCoreApplication::processEvents();
            rig.peer.Drain();
        };
        rig.peer.received.clear();
        rig.peer.Write("%LOST\r");
        EXPECT_TRUE(rig.RunUntil([&] { return rig.peer.received.find("old program") != std::string::npos &&
                                              rig.term->TransferKind == 0; }, 60000))
            << rig.peer.received.size() << " bytes sent";
        EXPECT_EQ(rig.peer.received.find("N1 G1"), std::string::npos);
    }
}

}  // namespace
}  // namespace tolterm
