#pragma once
// Whether the process that made a file, or that a program started, is still there. Files
// that carry a process id in their name are cleared by the next start once their maker is
// gone.

namespace platform {

// True when no process of that id runs any more: none holds the id, or the one that holds it
// has ended and waits for its parent to collect it. Such a zombie answers a signal test as a
// live process does, yet it runs no code: it will never finish or remove what it was writing.
// A process of another user counts as running.
bool ProcessEnded(long pid);

}  // namespace platform
