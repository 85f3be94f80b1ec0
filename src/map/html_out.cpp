// The buffer of the page and the escaping of text on its way into HTML.

#include "html_out.h"

#include "stream_io.h"

html_out::html_out(FILE* stream) : stream_(stream) { buffer_.reserve(FLUSH_AT + 4096); }

void html_out::maybe_flush() {
    if (buffer_.size() >= FLUSH_AT) flush();
}

void html_out::flush() {
    if (!failed_ && !buffer_.empty() && io_write(stream_, buffer_.data(), buffer_.size()) != buffer_.size()) {
        failed_ = true;
    }
    buffer_.clear();
}

void html_out::raw(std::string_view markup) {
    buffer_.append(markup);
    maybe_flush();
}

void html_out::raw(char c) {
    buffer_.push_back(c);
    maybe_flush();
}

void html_out::text(std::string_view words) {
    for (char c : words) {
        switch (c) {
        case '&': buffer_.append("&amp;"); break;
        case '<': buffer_.append("&lt;"); break;
        case '>': buffer_.append("&gt;"); break;
        case '"': buffer_.append("&quot;"); break;
        case '\'': buffer_.append("&#39;"); break;
        default:
            // A control character is no character of an HTML document; a
            // line feed or return would break a listing line. A tab stays.
            if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F) buffer_.append("\xEF\xBF\xBD");
            else buffer_.push_back(c);
        }
    }
    maybe_flush();
}

void html_out::json_string(std::string_view words) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    buffer_.push_back('"');
    for (char c : words) {
        unsigned char u = static_cast<unsigned char>(c);
        // < > & as \u escapes keep "</script>" and "<!--" out of the element.
        if (u < 0x20 || c == '"' || c == '\\' || c == '<' || c == '>' || c == '&' || c == '\'' || u == 0x7F) {
            buffer_.append("\\u00");
            buffer_.push_back(DIGITS[u >> 4]);
            buffer_.push_back(DIGITS[u & 15]);
        } else {
            buffer_.push_back(c);
        }
    }
    buffer_.push_back('"');
    maybe_flush();
}

std::string html_hex(int32_t address) {
    static constexpr char DIGITS[] = "0123456789ABCDEF";
    uint32_t value = static_cast<uint32_t>(address);
    int width = value > 0xFFFF ? 5 : 4;
    while (width < 8 && (value >> (4 * width)) != 0) ++width;
    std::string digits(static_cast<size_t>(width), '0');
    for (int i = width - 1; i >= 0; --i) {
        digits[static_cast<size_t>(i)] = DIGITS[value & 15];
        value >>= 4;
    }
    return digits;
}

void html_out::hex(int32_t address) { raw(html_hex(address)); }

void html_out::decimal(int64_t value) { raw(std::to_string(value)); }

bool html_out::finish() {
    flush();
    return !failed_;
}
