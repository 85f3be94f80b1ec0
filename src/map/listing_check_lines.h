// The lines of a listing as the check reads them: one at a time from the
// open file, so that the check holds one line, never the whole listing, and
// a line of any length costs no more than LINE_KEPT bytes.
//
// A line ends at LF; a CR in front of the LF is dropped, as tamarind writes
// CR LF. A line longer than LINE_KEPT is cut there and marked, and the rest
// of it is read past. A CR anywhere else in a line is noted: a listing
// whose lines end in CR alone reads as one long line.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

class listing_lines {
public:
    // Longer than any line tamarind writes, by far.
    static constexpr size_t LINE_KEPT = 4096;

    explicit listing_lines(FILE* stream) : stream_(stream) {}
    // A source over text in memory (the tests' listings).
    explicit listing_lines(const std::string& text) : text_(&text) {}

    // The next line in `line`; false at the end of the listing or after a
    // read error (failed() tells).
    bool next(std::string& line);
    bool failed() const { return failed_; }
    // The line given last was longer than LINE_KEPT and is cut.
    bool cut() const { return cut_; }
    // The line given last holds a CR that does not end it.
    bool lone_cr() const { return lone_cr_; }

private:
    bool fill();

    FILE* stream_ = nullptr;
    const std::string* text_ = nullptr;
    char buffer_[65536];
    size_t taken_ = 0; // bytes of text_ taken into buffer_
    size_t used_ = 0;  // bytes in buffer_
    size_t at_ = 0;    // next byte to take
    bool ended_ = false;
    bool failed_ = false;
    bool cut_ = false;
    bool lone_cr_ = false;
};
