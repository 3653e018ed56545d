#pragma once
// What the transfer engines read of a machine configuration: the 44 setting values, the live
// check boxes of the settings dialog, the values derived from both, and the three translation
// tables. The window keeps one of these current while the dialog changes; the engines read it
// at the moment of use, so a change made during a transfer counts at once.
#include "term/settings/code_table.h"
#include "term/settings/setting_values.h"

#include <array>
#include <string>

namespace tolterm {

namespace key {
inline constexpr int BaudRate = 1, DataBits = 2, StopBits = 3, Parity = 4, CommPort = 5, Handshake = 6,
                     SendTable = 9, ReceiveTable = 10, SendPath = 11, ReceivePath = 12, Suppress = 13,
                     Ignore = 14, SaveStart = 15, SaveEnd = 16, SendWaitText = 17, OnFileChr = 18,
                     WaitChr = 19, Skip = 20, EOLString = 22, EOLDelay = 23, EOFString = 25, EOFDelay = 26,
                     NullsAtStart = 31, NullsAtEnd = 32, ControlFile = 34, DownloadIdent = 35,
                     DownloadStart = 36, UploadIdent = 37, UploadStart = 38, WaitStart = 39, WaitReset = 40,
                     FileNameTable = 43, UseAPI = 44;
}

using term::DecodeCharSpec;
using term::IdentityTable;
using term::XlatTable;

struct TransferSettings {
    TransferSettings();

    std::array<std::string, 45> values;  // entries 1..44
    std::string& Value(int k) { return values[static_cast<size_t>(k)]; }
    const std::string& Value(int k) const { return values[static_cast<size_t>(k)]; }
    double Number(int k) const;          // leading numeric part, 0 when none
    long Rounded(int k) const;           // Number rounded, halves to even

    // The dialog's check boxes and the echo option.
    bool screenText = false, decimalOut = false, hexOut = false, interpretEol = false, interpretEof = false,
         addPunch = false, addSE = false, addWait = false, addEol = false, evaluateFile = false, echoOn = false;

    // Derived from the values by the loaders (Derive).
    bool flowNone = true, flowXon = false, flowRts = false, flowDsr = false;
    bool softwareFlow = false;  // the program paces the line itself
    bool remoteMode = false;    // all four request strings set
    std::string uploadIdentText, uploadStartText, downloadIdentText, downloadStartText;
    double waitStartSecs = 0, waitResetSecs = 0;
    std::string suppressChars;
    int bufferMultiplier = 1;
    double bufferFactor = 0.05;

    XlatTable sendXlat, receiveXlat, fileNameXlat;

    // Recomputes the derived values from the setting values, as a loader does.
    void Derive();
};

// Rounds to the nearest whole number, halves to the even number.
inline long RoundEven(double value) { return static_cast<long>(term::WholeNumber(value)); }

}  // namespace tolterm
