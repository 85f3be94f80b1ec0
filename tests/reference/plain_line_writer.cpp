// The plain form of the line writer, which proves the cursor of
// src/listing/line_writer.cpp: every line is built in line_buf through
// put_char, which keeps it within its 197 characters, and is ended by
// end_line. The instruction text is the opcode table's template read
// character by character, each asterisk in turn replaced by its operand, and
// the hex fields are word_hex's digits.

#include "decode.h"
#include "listing.h"
#include "run_state.h"

namespace {

void put_string(const char* text) {
    while (*text != '\0') put_char(*text++);
}

// A hex field of the last `digits` of word_hex's four digits: the prefix
// "0" only when the first of them is a letter, any other prefix always.
int put_plain_hex(char prefix, uint16_t value, int digits, char suffix) {
    char all[5];
    word_hex(value, all);
    const char* shown = all + 4 - digits;
    int count = 0;
    if (prefix == '0' ? shown[0] >= 'A' : prefix != '\0') {
        put_char(prefix);
        ++count;
    }
    for (int i = 0; i < digits; ++i) put_char(shown[i]);
    count += digits;
    if (suffix != '\0') {
        put_char(suffix);
        ++count;
    }
    return count;
}

int put_plain_byte(char prefix, uint8_t value, char suffix) { return put_plain_hex(prefix, value, 2, suffix); }

// A displacement byte read as signed: "+" or "-" and its magnitude.
char sign_of(uint8_t d) { return d < 0x80 ? '+' : '-'; }
uint8_t magnitude_of(uint8_t d) { return d < 0x80 ? d : static_cast<uint8_t>(256 - d); }

int put_operand(operand_kind kind, int which) {
    uint8_t low = static_cast<uint8_t>(word_operand & 0xFF);
    uint8_t high = static_cast<uint8_t>(word_operand >> 8);
    switch (kind) {
    case OPK_BYTE:
    case OPK_PORT:
        return put_plain_byte('0', byte_operand, 'H');
    case OPK_WORD:
    case OPK_ADDR:
        return put_plain_hex('M', word_operand, 4, '\0');
    case OPK_REL:
        return put_plain_hex('L', static_cast<uint16_t>(cur_addr + 2 + static_cast<int8_t>(byte_operand)), 4, '\0');
    case OPK_JUMP:
        return put_plain_hex('L', word_operand, 4, '\0');
    case OPK_INDEX:
    case OPK_INDEX_BYTE: {
        uint8_t d = kind == OPK_INDEX ? byte_operand : low;
        if (kind == OPK_INDEX_BYTE && which == 1) return put_plain_byte('0', high, 'H');
        put_char(sign_of(d));
        put_char(' ');
        return 2 + put_plain_byte('0', magnitude_of(d), 'H');
    }
    default:
        return 0;
    }
}

void put_value(operand_kind kind) {
    uint8_t low = static_cast<uint8_t>(word_operand & 0xFF);
    put_string("\t<");
    if (kind == OPK_BYTE || kind == OPK_PORT) {
        put_plain_byte('\0', byte_operand, 'H');
    } else if (kind == OPK_INDEX) {
        put_plain_byte(sign_of(byte_operand), magnitude_of(byte_operand), 'H');
    } else if (kind == OPK_INDEX_BYTE) {
        put_plain_byte(sign_of(low), magnitude_of(low), 'H');
        put_string(">  <");
        put_plain_byte('\0', static_cast<uint8_t>(word_operand >> 8), 'H');
    } else {
        put_operand(kind, 0);
    }
    put_char('>');
}

void put_comment_head() { put_plain_hex(';', static_cast<uint16_t>(cur_addr), 4, ' '); }

}  // namespace

line_cursor open_line() {
    line_cursor line;
    line.at = line_buf;  // opened: the line is line_buf
    return line;
}

int close_line(line_cursor&) { return end_line(); }

void put_label(line_cursor&, char letter, uint16_t address) { put_plain_hex(letter, address, 4, ':'); }

void put_instruction(line_cursor&, int16_t r, const uint8_t* bytes, int count) {
    put_char('\t');
    int width = 0;
    if (r >= 0) {
        int which = 0;
        for (const char* p = opcode_table[r].pattern; *p != '\0'; ++p) {
            if (*p == '*') {
                width += put_operand(opcode_table[r].kind, which++);
            } else {
                put_char(*p);
                ++width;
            }
        }
    }
    if (width < TEXT_WIDTH_FOR_TWO_TABS) put_char('\t');
    put_string("\t\t");
    put_comment_head();
    for (int i = 0; i < count; ++i) put_plain_byte('\0', bytes[i], '\0');
    if (r >= 0 && opcode_table[r].kind > OPK_NONE) put_value(opcode_table[r].kind);
}

void put_data_line(line_cursor&, const uint8_t* bytes, int count) {
    put_string("\tDB   ");
    int width = 0;
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            put_char(',');
            ++width;
        }
        width += put_plain_byte('0', bytes[i], 'H');
    }
    for (int column = width + 8; column < COMMENT_COLUMN_WIDTH; column += 8) put_char('\t');
    put_comment_head();
    for (int i = 0; i < count; ++i) put_char(bytes[i] >= 0x20 && bytes[i] <= 0x7E ? static_cast<char>(bytes[i]) : '.');
}
