/*
 * Passes the composition's messages to the drawing's speech, message boxes and status line. Speech
 * and boxes are skipped when their service is absent, but the prompt needs Host to be set.
 */
#include "draw/paths/toolpath/compose_support.h"

#include "draw/geometry/drawing_host.h"
#include "draw/geometry/toldraw_messages.h"
#include "platform/number_format.h"
#include "platform/ui_host.h"
#include "platform/voice.h"

namespace draw::compose {

void Speak(Machining& m, const std::string& text) {
    if (m.D.VoiceOn != 0 && m.D.Speech) m.D.Speech->Speak(text);
}

bool AskYes(Machining& m, const std::string& text, const std::string& title) {
    if (!m.D.Ui) return false;
    return m.D.Ui->MessageBox(text, title, platform::MsgButtons::YesNo, platform::MsgIcon::Question) ==
           platform::MsgAnswer::Yes;
}

void MachineErrorBox(Machining& m, const std::string& text) {
    // The title is built before the count rises, so the first failure after a reset to 0 shows
    // "MachineError 0".
    const std::string title = std::string(MachineErrorCaption) + " " + std::to_string(m.Driver.MachiningErrorCount);
    ++m.Driver.MachiningErrorCount;
    if (m.D.Ui) m.D.Ui->MessageBox(text, title, platform::MsgButtons::Ok, platform::MsgIcon::Critical);
}

void ShowPrompt(Machining& m, const std::string& text, bool quiet) {
    m.D.Command.PromptText = text;
    if (quiet) {
        m.D.Host->ShowStatusQuiet(text);
    } else {
        m.D.Host->ShowStatus(text);
    }
}

void ReportNotSaved(Machining& m, int number, const std::string& text) {
    // Counts the failure even without a Ui, so it stays outside the check below.
    MachineErrorBox(m, text);
    if (m.D.Ui) {
        m.D.Ui->MessageBox(Msg(ToldrawText::Error437) + platform::StrNumber(number) + Msg(ToldrawText::FileNOTSaved),
                           Msg(ToldrawText::MachiningError), platform::MsgButtons::Ok, platform::MsgIcon::Information);
    }
}

std::string Capitals(const std::string& path) {
    std::string out = path;
    for (char& c : out) {
        // Only a to z change, e.g. 'c' (99 - 97 + 65 = 67) becomes 'C'; digits, separators and
        // non-ASCII bytes stay as they are.
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

}  // namespace draw::compose
