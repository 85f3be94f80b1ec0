// The page as it is written: markup and text appended to one buffer that
// goes to the stream in large pieces through stream_io. Every piece of text
// that comes from the image, the analysis or the user (names, strings,
// titles, comments) goes in through text() or json_string(), which escape
// it, so that no such text can ever become markup.
//
// Invariant: `buffer` never holds more than FLUSH_AT bytes between two
// calls; a failed write is remembered and every later one is skipped.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

class html_out {
public:
    explicit html_out(FILE* stream);

    // Markup, written as it is: only the writer's own constant text.
    void raw(std::string_view markup);
    void raw(char c);
    // Text for an element's content or an attribute's value: & < > " ' are
    // written as character references, control characters but the tab as
    // U+FFFD.
    void text(std::string_view words);
    // A JavaScript string literal, quotes included, safe inside <script>:
    // every character that could end the element or the string is escaped.
    void json_string(std::string_view words);
    // An address as the listing writes it: upper-case hex, four digits at
    // least (five above FFFF).
    void hex(int32_t address);
    void decimal(int64_t value);

    // Writes what is left; false when any write failed.
    bool finish();

private:
    static constexpr size_t FLUSH_AT = size_t{1} << 16;
    void maybe_flush();
    void flush();

    FILE* stream_;
    std::string buffer_;
    bool failed_ = false;
};

// The hex digits of an address, as html_out::hex writes them.
std::string html_hex(int32_t address);
