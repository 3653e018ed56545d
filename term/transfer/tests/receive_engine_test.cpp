#include "rig.h"

#include "platform/atomic_file.h"
#include "platform/file_lookup.h"
#include "term/transfer/startup.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

namespace tolterm {
namespace {

using testing::Rig;

// The machine sends its blocks one pass of the event loop apart once the receive runs;
// then, when cancelAfter is set, the operator cancels that many seconds later.
void Script(Rig& rig, std::vector<std::string> blocks, double cancelAfter = -1) {
    auto queue = std::make_shared<std::deque<std::string>>(blocks.begin(), blocks.end());
    auto cancelAt = std::make_shared<double>(0);
    rig.pump.script = [&rig, queue, cancelAt, cancelAfter] {
        if (rig.term->TransferKind != 2) return;
        if (!queue->empty()) {
            rig.port.PeerSend(queue->front());
            queue->pop_front();
            if (queue->empty()) *cancelAt = rig.clock.Seconds() + cancelAfter;
        } else if (cancelAfter >= 0 && rig.clock.Seconds() >= *cancelAt) {
            rig.term->CancelTransfer();
        }
    };
}

TEST(ReceiveEngine, StoresTheProgramByteForByte) {
    Rig rig;
    rig.settings.Value(key::SaveStart) = "%";
    rig.settings.Value(key::SaveEnd) = "M30";
    rig.settings.interpretEol = true;
    rig.settings.screenText = true;
    Script(rig, {"noise\r\n%\r", "\nO1 G1 X1\r\nM", "30\r\n%\r\n"});
    rig.ui.inputs.push_back(rig.temp.File("IN.NC"));
    rig.term->ReceiveFile();
    // The line end owed at the stop is written as one CR LF.
    EXPECT_EQ(rig.Read("IN.NC"), "%\r\nO1 G1 X1\r\nM30\r\n");
    EXPECT_EQ(rig.LastStatus(), "Receive Completed");
    EXPECT_EQ(rig.term->ScreenText().Text(Screen::Term), "%\r\nO1 G1 X1\r\nM30");
    EXPECT_FALSE(rig.port.PortOpen());
    EXPECT_EQ(rig.term->TransferKind, 0);
}

TEST(ReceiveEngine, OutcomeCodes) {
    struct Case {
        const char* what;
        std::string start, end;
        std::vector<std::string> blocks;
        std::string stored, status;
    } cases[] = {
        {"no strings, cancelled", "", "", {"O1\r\n", "G1"}, "O1\r\nG1", "Receive Cancelled"},
        {"start never came", "%", "", {"O1"}, "", "Cancelled while Waiting for Start Character!"},
        {"end never came", "%", "M30", {"%O1"}, "", "Cancelled while Waiting for End Character! - ended by Cancel"},
        {"short program in the first block", "", "M30", {"O1 M30 x"}, "O1 M30", "Receive Completed"},
        {"nothing arrived", "", "", {}, "", "Receive Cancelled"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        rig.settings.Value(key::SaveStart) = c.start;
        rig.settings.Value(key::SaveEnd) = c.end;
        Script(rig, c.blocks, 1);
        if (c.blocks.empty())
            rig.pump.script = [&] {
                if (rig.clock.Seconds() > 1003) rig.term->CancelTransfer();
            };
        rig.ui.inputs.push_back(rig.temp.File("IN.NC"));
        rig.term->ReceiveFile();
        EXPECT_EQ(rig.Read("IN.NC"), c.stored);
        EXPECT_EQ(rig.LastStatus().substr(0, c.status.size()), c.status);
    }

    Rig failed;
    failed.port.missingPorts.insert(1);
    failed.ui.inputs.push_back(failed.temp.File("IN.NC"));
    failed.term->ReceiveFile();
    EXPECT_EQ(failed.LastStatus(), "Port Open Failure!");
    EXPECT_EQ(failed.term->TransferKind, 0);
}

TEST(ReceiveEngine, IdleWarningThenWatchdog) {
    Rig rig;
    rig.settings.Value(key::WaitReset) = "3";
    Script(rig, {"O1\r\n"});
    rig.ui.inputs.push_back(rig.temp.File("IN.NC"));
    double t0 = rig.clock.Seconds();
    rig.term->ReceiveFile();
    EXPECT_TRUE(rig.host.SawPanel("Port Idle longer then 10 Seconds\n\rUse Cancel to End Receive!"));
    EXPECT_EQ(rig.LastStatus(), "Receive Cancelled");
    EXPECT_NEAR(rig.clock.Seconds() - t0, 13, 0.2);
    EXPECT_EQ(rig.Read("IN.NC"), "O1\r\n");
    EXPECT_FALSE(rig.term->WatchdogEnabled());
}

TEST(ReceiveEngine, OverwriteQuestion) {
    for (auto answer : {platform::MsgAnswer::No, platform::MsgAnswer::Yes}) {
        Rig rig;
        rig.Write("IN.NC", "old");
        Script(rig, {"new"}, 0.5);
        rig.ui.inputs.push_back(rig.temp.File("IN.NC"));
        rig.ui.answers.push_back(answer);
        rig.term->ReceiveFile();
        // The operator is asked once: the save dialog leaves the question to the engine.
        ASSERT_EQ(rig.ui.fileChoices.size(), 1u);
        EXPECT_FALSE(rig.ui.fileChoices[0].confirmOverwrite);
        ASSERT_EQ(rig.ui.messages.size(), 1u);
        EXPECT_EQ(rig.ui.messages[0].title, "File Exists");
        EXPECT_EQ(rig.ui.messages[0].text, "Overwrite File [" + rig.temp.File("IN.NC") + "]");
        EXPECT_EQ(rig.Read("IN.NC"), answer == platform::MsgAnswer::Yes ? "new" : "old");
    }
}

TEST(ReceiveEngine, ShutdownDuringAReceiveKeepsWhatArrived) {
    Rig rig;
    Script(rig, {"O1 G1"});
    bool shut = false;
    auto machine = rig.pump.script;
    rig.pump.script = [&] {
        machine();
        if (!shut && rig.term->TransferKind == 2 && rig.clock.Seconds() > 1001) {
            shut = true;
            rig.term->Shutdown();
            EXPECT_EQ(rig.Read("IN.NC"), "O1 G1");
        }
    };
    rig.ui.inputs.push_back(rig.temp.File("IN.NC"));
    rig.term->ReceiveFile();
    EXPECT_TRUE(shut);
    EXPECT_EQ(rig.Read("IN.NC"), "O1 G1");
}

// A long receive is on disk as it arrives, block by block, while the old program stays whole;
// what a killed run left is kept at the next start under a name the operator finds.
TEST(ReceiveEngine, WhatArrivedIsOnDiskAndOutlivesAKilledRun) {
    Rig rig;
    const std::string old = "O9 old program\r\nM30\r\n";
    rig.Write("IN.NC", old);
    std::string arrived;
    while (arrived.size() < 40 * 1024) arrived += "N" + std::to_string(arrived.size()) + " G1 X1 Y2\r\n";
    std::string onDisk;
    size_t fed = 0;
    rig.pump.script = [&] {
        if (rig.term->TransferKind != 2 || rig.port.InBufferCount() != 0) return;
        if (fed < arrived.size()) {
            rig.port.PeerSend(arrived.substr(fed, 4096));
            fed += 4096;
        } else if (onDisk.empty()) {
            std::vector<std::string> parts = platform::ListFiles(rig.temp.Path(), "IN.NC.*.part");
            if (parts.size() == 1) onDisk = rig.Read(parts[0]);
            EXPECT_EQ(rig.Read("IN.NC"), old);
            // The run is killed here: its new file stays as it is.
            pid_t gone = ::fork();
            if (gone == 0) ::_exit(0);
            ::waitpid(gone, nullptr, 0);
            rig.Write("IN.NC." + platform::TemporaryOwner() + "~" + std::to_string(gone) + ".part", onDisk);
            rig.term->CancelTransfer();
        }
    };
    rig.ui.inputs.push_back(rig.temp.File("IN.NC"));
    rig.ui.answers.push_back(platform::MsgAnswer::Yes);
    rig.term->ReceiveFile();
    EXPECT_EQ(onDisk, arrived);

    const std::string text = RecoverInterruptedReceives({rig.temp.Path(), rig.temp.Path()});
    EXPECT_EQ(text, "Interrupted receive kept as IN.recovered.NC (" + std::to_string(arrived.size()) +
                        " bytes for IN.NC) in " + platform::WithTrailingSeparator(rig.temp.Path()));
    EXPECT_EQ(rig.Read("IN.recovered.NC"), arrived);
    EXPECT_TRUE(RecoverInterruptedReceives({rig.temp.Path()}).empty());
}

// A receive over an existing program that cannot be written (a full disk) or never starts
// (the port does not open): the old program stays byte for byte and the operator is told.
// What reached the disk before it filled is kept, named, and recovered by the next start.
TEST(ReceiveEngine, AFailedReceiveLeavesTheOldFileWholeAndKeepsWhatArrived) {
    for (bool diskFull : {true, false}) {
        SCOPED_TRACE(diskFull ? "disk full" : "port missing");
        Rig rig;
        rig.Write("IN.NC", "O9 old program\r\nM30\r\n");
        if (!diskFull) rig.port.missingPorts.insert(1);
        Script(rig, {"O1 G1 X1\r\n", "M30\r\n"}, 1);
        rig.ui.inputs.push_back(rig.temp.File("IN.NC"));
        rig.ui.answers.push_back(platform::MsgAnswer::Yes);  // overwrite it
        {
            std::optional<platform::ScopedWriteFailure> full;
            if (diskFull) full.emplace(4, ENOSPC);
            rig.term->ReceiveFile();
        }
        EXPECT_EQ(rig.Read("IN.NC"), "O9 old program\r\nM30\r\n");
        EXPECT_TRUE(platform::ListFiles(rig.temp.Path(), "*.tmp").empty());
        const std::vector<std::string> parts = platform::ListFiles(rig.temp.Path(), "*.part");
        const std::string folder = platform::WithTrailingSeparator(rig.temp.Path());
        EXPECT_TRUE(parts.empty());
        if (diskFull) {
            // Kept at once under the name a later start would give it, so no start is needed.
            EXPECT_EQ(rig.Read("IN.recovered.NC"), "O1 G");
            EXPECT_EQ(rig.LastStatus(),
                      "Receive stopped: No space left on device - 4 bytes kept as IN.recovered.NC in " + folder);
            ASSERT_EQ(rig.ui.messages.size(), 2u);  // the overwrite question, then the failure
            EXPECT_EQ(rig.ui.messages[1].text, "Cannot write " + rig.temp.File("IN.NC") +
                                                   ": No space left on device\r\nWhat arrived is kept in " +
                                                   folder + "IN.recovered.NC");
            EXPECT_EQ(RecoverInterruptedReceives({rig.temp.Path()}), "");
        } else {
            EXPECT_EQ(rig.LastStatus(), "Port Open Failure!");
        }
        EXPECT_EQ(rig.term->TransferKind, 0);
        EXPECT_EQ(rig.term->CancelFlag, -1);
    }
}

// A program cut short before its end string (Cancel, the watchdog, the line gone, Tolterm
// closed) never takes the program's name: a later request for it would send the machine half a
// program. The old program stays byte for byte, what arrived is kept beside it as
// ".recovered", and the status line says why the receive ended and where the bytes went.
TEST(ReceiveEngine, AProgramCutShortNeverTakesItsName) {
    enum class End { Cancel, Watchdog, Unplug, Shutdown };
    const struct {
        const char* what;
        End end;
        std::string why;
    } cases[] = {
        {"Cancel", End::Cancel, "Cancelled while Waiting for End Character! - ended by Cancel"},
        {"watchdog", End::Watchdog, "Cancelled while Waiting for End Character! - no data for 3 s (Reset Time)"},
        {"line gone", End::Unplug, "Cancelled while Waiting for End Character! - Port COM1 is gone: "},
        {"Tolterm closed", End::Shutdown, "Cancelled while Waiting for End Character!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        const std::string old = "O9 old program\r\nM30\r\n";
        rig.Write("IN.NC", old);
        rig.settings.Value(key::SaveEnd) = "M30";
        rig.settings.Value(key::WaitReset) = "3";
        Script(rig, {"O1 G1", " X1\r\n"}, c.end == End::Cancel ? 1 : -1);
        auto machine = rig.pump.script;
        bool ended = false;
        rig.pump.script = [&] {
            machine();
            if (ended || rig.term->TransferKind != 2 || rig.clock.Seconds() < 1002) return;
            if (c.end == End::Unplug) {
                ended = true;
                rig.port.Unplug();
            } else if (c.end == End::Shutdown) {
                ended = true;
                rig.term->Shutdown();
            }
        };
        rig.ui.inputs.push_back(rig.temp.File("IN.NC"));
        rig.ui.answers.push_back(platform::MsgAnswer::Yes);  // overwrite it
        rig.term->ReceiveFile();
        EXPECT_EQ(rig.Read("IN.NC"), old);
        EXPECT_EQ(rig.Read("IN.recovered.NC"), "O1 G1 X1\r\n");
        EXPECT_EQ(platform::ListFiles(rig.temp.Path(), "*"), (std::vector<std::string>{"IN.NC", "IN.recovered.NC"}));
        const std::string status = rig.LastStatus();
        const std::string where = " - 10 bytes kept as IN.recovered.NC in " +
                                  platform::WithTrailingSeparator(rig.temp.Path()) + ", IN.NC not written";
        EXPECT_EQ(status.substr(0, c.why.size()), c.why) << status;
        ASSERT_GE(status.size(), where.size());
        EXPECT_EQ(status.substr(status.size() - where.size()), where) << status;
        EXPECT_EQ(rig.ui.messages.size(), 1u) << "only the overwrite question: the status line tells the rest";
        EXPECT_EQ(rig.term->TransferKind, 0);
    }
}

// A machine's upload cut short leaves no file under the program's name: not the part, and not
// the empty file that showed the name can be made, neither after a Cancel nor after a kill.
TEST(ReceiveEngine, AnUploadCutShortLeavesNothingUnderItsName) {
    for (bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "killed" : "cancelled");
        Rig rig;
        TransferSettings& s = rig.settings;
        testing::AsksAndAnnounces(s, rig.temp.Path());
        s.Value(key::SaveEnd) = "M30";
        s.Value(key::WaitReset) = "30";
        s.Derive();
        ASSERT_TRUE(rig.term->TogglePort());
        std::vector<std::string> whileRunning;
        rig.pump.script = [&] {
            if (rig.term->TransferKind != 2 || rig.clock.Seconds() < 1002 || !whileRunning.empty()) return;
            whileRunning = platform::ListFiles(rig.temp.Path(), "*");
            if (killed) {
                // The run is killed here: its part stays as it is, under a process that is gone.
                const std::vector<std::string> parts = platform::ListFiles(rig.temp.Path(), "*.part");
                ASSERT_EQ(parts.size(), 1u);
                pid_t gone = ::fork();
                if (gone == 0) ::_exit(0);
                ::waitpid(gone, nullptr, 0);
                rig.Write("KILLME.NC." + platform::TemporaryOwner() + "~" + std::to_string(gone) + ".part",
                          rig.Read(parts[0]));
            }
            rig.term->CancelTransfer();
        };
        rig.port.PeerSend("UP KILLME\nO1 G1\r\n");
        rig.host.RunPosted();
        ASSERT_EQ(whileRunning.size(), 1u) << "only the part while the program arrives";
        EXPECT_NE(whileRunning[0].find(".part"), std::string::npos) << whileRunning[0];
        if (killed) {
            ::unlink(rig.temp.File("KILLME.recovered.NC").c_str());  // what this live run kept itself
            EXPECT_NE(RecoverInterruptedReceives({rig.temp.Path()}), "");
        }
        EXPECT_EQ(platform::ListFiles(rig.temp.Path(), "*"), std::vector<std::string>{"KILLME.recovered.NC"});
        EXPECT_EQ(rig.Read("KILLME.recovered.NC"), "O1 G1\r\n");
    }
}

}  // namespace
}  // namespace tolterm
