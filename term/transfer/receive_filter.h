#pragma once
// What a receive keeps of the blocks that arrive: translation, suppressed characters, line
// ends folded into CR LF, and the part between the start and end strings.
#include "term/transfer/transfer_settings.h"

#include <string>

namespace tolterm {

namespace receive_status {
inline constexpr int Found = 0;          // a string was just found (Completed or Cancelled)
inline constexpr int Ready = 1;          // the port is ready, before any data
inline constexpr int NoStart = 2;        // still waiting for the start string
inline constexpr int PortFailure = 3;
inline constexpr int FindEndFailed = 4;  // kept for its message; no longer set
inline constexpr int NoEnd = 5;          // still waiting for the end string
}

struct ReceiveOptions {
    bool translate = false;
    bool interpretEol = false;
    bool addSE = false;
    bool addEol = false;
};

class ReceiveFilter {
public:
    static constexpr size_t BufferLimit = 16368;
    static constexpr size_t BufferDrop = 4096;

    ReceiveFilter(std::string start, std::string end, std::string suppress, const XlatTable& table);

    // Processes one block; what is to be stored is in Output() (empty when nothing).
    void Feed(const std::string& block, const ReceiveOptions& options);
    const std::string& Output() const { return output_; }

    bool StartFound() const { return startFound_; }
    bool EndFound() const { return endState_ == 2; }
    bool StartJustFound() const { return startJustFound_; }
    bool PendingEol() const { return pendingEol_; }
    int Status() const { return status_; }
    void SetStatus(int status) { status_ = status; }
    const std::string& Buffer() const { return buffer_; }

private:
    void DropEndString(const ReceiveOptions& options);

    std::string start_, end_, suppress_;
    const XlatTable& table_;
    std::string buffer_, output_;
    bool pendingEol_ = false;
    bool startFound_;
    bool startJustFound_ = false;
    int endState_;
    int status_ = receive_status::Ready;
};

}  // namespace tolterm
