#pragma once
// Handing a document to the DNC terminal: a running terminal is brought forward, otherwise
// the terminal is started with the document's file as its one argument.
#include "platform/ui_host.h"
#include "suite/message_table.h"

#include <functional>
#include <string>

namespace toledit {

// How the editor reaches the terminal program; the window fills it with the instance channel
// and the launcher, tests with fakes.
struct TerminalLink {
    std::function<bool()> raiseRunning;              // true when a running terminal came forward
    std::function<std::string()> programPath;        // the terminal's executable, "" when missing
    std::function<bool(const std::string& program, const std::string& file)> start;
};

struct TerminalRequest {
    std::string caption;      // the document window's caption
    bool changed = false;     // the text differs from the file on disk
    std::string programFolder;
};

enum class TerminalOutcome { Raised, Started, Refused, NotFound };

// The document's file from its window caption: "" for a document never saved; a read-only
// document's caption suffix is not part of its path.
std::string DocumentPathFromCaption(const std::string& caption, const suite::MessageTable& messages);

TerminalOutcome OpenTerminal(const TerminalRequest& request, const TerminalLink& link, platform::UiHost& ui,
                             const suite::MessageTable& messages);

}  // namespace toledit
