// The line reader of the check (listing_check_lines.h).

#include "listing_check_lines.h"

#include <algorithm>
#include <cstring>

#include "stream_io.h"

// Overwrites buffer_, so next() calls it only once at_ has reached used_; after the end or a read
// error the source is not read again.
bool listing_lines::fill() {
    at_ = 0;
    used_ = 0;
    if (ended_ || failed_) return false;
    if (text_ != nullptr) {
        used_ = std::min(sizeof buffer_, text_->size() - taken_);
        std::memcpy(buffer_, text_->data() + taken_, used_);
        taken_ += used_;
    } else {
        bool read_failed = false;
        used_ = io_read(stream_, buffer_, sizeof buffer_, read_failed);
        failed_ = read_failed;
    }
    // A short read does not end the listing, only one that brings no bytes.
    ended_ = used_ == 0;
    return used_ != 0;
}

bool listing_lines::next(std::string& line) {
    line.clear();
    cut_ = false;
    lone_cr_ = false;
    bool any = false;
    for (;;) {
        if (at_ == used_ && !fill()) break;
        // A bare LF counts too, so an empty line returns true, as does a last line without LF.
        any = true;
        const char* from = buffer_ + at_;
        const char* eol = static_cast<const char*>(std::memchr(from, '\n', used_ - at_));
        size_t n = eol != nullptr ? static_cast<size_t>(eol - from) : used_ - at_;
        // With 4000 bytes held, 97 more fit; at 4097 room is 0, yet at_ still moves on to the LF.
        size_t room = LINE_KEPT + 1 - std::min(line.size(), LINE_KEPT + 1);
        line.append(from, std::min(n, room));
        at_ += n;
        if (eol != nullptr) {
            ++at_;
            break;
        }
    }
    // A failed read may still have brought bytes; the line they are part of is not given out.
    if (failed_) return false;
    // One byte more than is kept tells a cut line; the CR of a CR LF is not
    // part of the line.
    if (line.size() > LINE_KEPT) {
        cut_ = true;
        line.resize(LINE_KEPT);
    } else if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    lone_cr_ = line.find('\r') != std::string::npos;
    return any;
}
