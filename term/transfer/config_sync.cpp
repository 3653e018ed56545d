/*
 * Copies settings between the configuration object and the struct the transfer engines read. The
 * inward copy overwrites raw values, ticked options, derived values and translation tables alike,
 * while the way back carries just three derived values, so whatever else an engine changes in
 * these fields lasts only until the next inward copy.
 */
#include "term/transfer/config_sync.h"

namespace tolterm {

void CopySettings(const term::TermConfig& config, TransferSettings& s) {
    // Setting numbers start at 1 and include SettingCount itself, so index 0 is not copied.
    for (int k = 1; k <= term::SettingCount; ++k) s.Value(k) = config.SettingValues[k];
    s.screenText = config.Ticked("ScreenText");
    s.decimalOut = config.Ticked("DecimalOut");
    s.hexOut = config.Ticked("HexOut");
    s.interpretEol = config.Ticked("InterpretEOL");
    s.interpretEof = config.Ticked("InterpretEOF");
    s.addPunch = config.Ticked("AddPunch");
    s.addSE = config.Ticked("AddSE");
    s.addWait = config.Ticked("AddWait");
    s.addEol = config.Ticked("AddEOL");
    s.evaluateFile = config.Ticked("EvaluateFile");
    s.echoOn = config.EchoOn();
    const term::DerivedSettings& d = config.Derived;
    s.flowXon = d.FlowXon;
    s.flowRts = d.FlowRts;
    s.flowDsr = d.FlowDsr;
    s.flowNone = d.FlowNone();
    s.softwareFlow = d.SoftwareFlow;
    s.remoteMode = d.RemoteMode;
    s.uploadIdentText = d.UploadIdentText;
    s.uploadStartText = d.UploadStartText;
    s.downloadIdentText = d.DownloadIdentText;
    s.downloadStartText = d.DownloadStartText;
    s.waitStartSecs = d.WaitStartSecs;
    s.waitResetSecs = d.WaitResetSecs;
    s.suppressChars = d.SuppressChars;
    s.bufferMultiplier = d.BufferMultiplier;
    s.bufferFactor = d.BufferFactor;
    s.sendXlat = config.SendXlat;
    s.receiveXlat = config.ReceiveXlat;
    s.fileNameXlat = config.FileNameXlat;
}

void ReturnDerived(const TransferSettings& s, term::TermConfig& config) {
    // A receive decodes the suppress characters anew and recomputes the buffer factor when it
    // opens the port; without this step the next CopySettings would bring the older values back.
    config.Derived.SuppressChars = s.suppressChars;
    config.Derived.BufferMultiplier = s.bufferMultiplier;
    config.Derived.BufferFactor = s.bufferFactor;
}

void ApplyDetectedOptions(const std::vector<std::string>& options, term::TermConfig& config) {
    // All options are selected before the single LoadCombo, so the settings are applied once, as a
    // complete set.
    for (const std::string& option : options) config.SelectOption(option);
    config.LoadCombo();
}

}  // namespace tolterm
