// The buffer of the page and the escaping of text on its way into HTML.

#include "html_out.h"

#include "decimal_text.h"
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

namespace {

// What each byte becomes in HTML text: nullptr for itself.
struct text_escapes {
    const char* of[256];
};
constexpr text_escapes make_text_escapes() {
    text_escapes t{};
    // A control character is no character of an HTML document; a line
    // feed or return would break a listing line. A tab stays.
    for (int c = 0; c < 0x20; ++c) t.of[c] = c == '\t' ? nullptr : "\xEF\xBF\xBD";
    t.of[0x7F] = "\xEF\xBF\xBD";
    t.of[static_cast<unsigned char>('&')] = "&amp;";
    t.of[static_cast<unsigned char>('<')] = "&lt;";
    t.of[static_cast<unsigned char>('>')] = "&gt;";
    t.of[static_cast<unsigned char>('"')] = "&quot;";
    t.of[static_cast<unsigned char>('\'')] = "&#39;";
    return t;
}
constexpr text_escapes TEXT_ESCAPES = make_text_escapes();

}  // namespace

void html_out::text(std::string_view words) {
    // The runs of bytes that stand for themselves go in whole.
    size_t run = 0;
    for (size_t i = 0; i < words.size(); ++i) {
        const char* escape = TEXT_ESCAPES.of[static_cast<unsigned char>(words[i])];
        if (escape == nullptr) continue;
        buffer_.append(words.data() + run, i - run);
        buffer_.append(escape);
        run = i + 1;
    }
    buffer_.append(words.data() + run, words.size() - run);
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

namespace {

// The digits of an address into `digits` (room for 8); returns how many.
int hex_digits(int32_t address, char* digits) {
    static constexpr char DIGITS[] = "0123456789ABCDEF";
    uint32_t value = static_cast<uint32_t>(address);
    int width = value > 0xFFFF ? 5 : 4;
    while (width < 8 && (value >> (4 * width)) != 0) ++width;
    for (int i = width - 1; i >= 0; --i) {
        digits[i] = DIGITS[value & 15];
        value >>= 4;
    }
    return width;
}

}  // namespace

std::string html_hex(int32_t address) {
    char digits[8];
    return std::string(digits, static_cast<size_t>(hex_digits(address, digits)));
}

void html_out::hex(int32_t address) {
    char digits[8];
    buffer_.append(digits, static_cast<size_t>(hex_digits(address, digits)));
    maybe_flush();
}

void html_out::decimal(int64_t value) {
    append_decimal(buffer_, value);
    maybe_flush();
}

bool html_out::finish() {
    flush();
    return !failed_;
}
