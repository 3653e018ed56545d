/*
 * Passes a document's saved file to the terminal program. OpenTerminal derives the path from the
 * window caption, asks about unsaved changes, then tries to raise a running terminal and only
 * after that to start one. Each step that settles the matter returns its outcome at once.
 */
#include "edit/editor/terminal_handoff.h"

#include "edit/editor/document_files.h"
#include "platform/text8.h"

namespace toledit {

std::string DocumentPathFromCaption(const std::string& caption, const suite::MessageTable& messages) {
    const std::string& untitled = messages[101];
    if (caption.empty() || caption.compare(0, untitled.size(), untitled) == 0) return {};
    const std::string readOnly = " (" + messages[160] + ")";
    // If message 160 were "read only", "/nc/A.NC (read only)" would give "/nc/A.NC". The strict
    // comparison leaves a caption that is nothing but the suffix as it is.
    if (caption.size() > readOnly.size() && caption.compare(caption.size() - readOnly.size(), readOnly.size(), readOnly) == 0)
        return caption.substr(0, caption.size() - readOnly.size());
    return caption;
}

TerminalOutcome OpenTerminal(const TerminalRequest& request, const TerminalLink& link, platform::UiHost& ui,
                             const suite::MessageTable& messages) {
    const std::string path = DocumentPathFromCaption(request.caption, messages);
    // The terminal reads the file from disk: a document that has none has nothing to send.
    if (path.empty()) {
        ui.MessageBox("Save the document before sending it to the terminal.", ApplicationTitle,
                      platform::MsgButtons::Ok, platform::MsgIcon::Exclamation);
        return TerminalOutcome::Refused;
    }
    // Asked before the terminal is looked for, so the question also comes when one is already
    // running. Any answer but Yes ends the handoff.
    if (request.changed) {
        const platform::MsgAnswer answer =
            ui.MessageBox(messages[98] + platform::PathInText(request.caption) + messages[106] + "\r\n" +
                              "The terminal gets the file as it was last saved. Go on?",
                          ApplicationTitle, platform::MsgButtons::YesNo, platform::MsgIcon::Exclamation);
        if (answer != platform::MsgAnswer::Yes) return TerminalOutcome::Refused;
    }
    // A running terminal keeps the file it had.
    if (link.raiseRunning && link.raiseRunning()) return TerminalOutcome::Raised;
    // Calling an empty std::function throws, so each member of link is tested first. An unset
    // member, a missing program and a failed start all lead to the message below.
    const std::string program = link.programPath ? link.programPath() : std::string();
    if (!program.empty() && link.start && link.start(program, path)) return TerminalOutcome::Started;
    ui.MessageBox("[" + platform::PathInText(request.programFolder) + "Tolterm.exe" + messages[107], ApplicationTitle,
                  platform::MsgButtons::Ok, platform::MsgIcon::None);
    return TerminalOutcome::NotFound;
}

}  // namespace toledit
