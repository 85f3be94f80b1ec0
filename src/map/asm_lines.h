// The lines of the annotated listing of a deep map, as data: what
// `--format asm` writes as text and `--format html` writes as a page. Both
// writers take the lines from make_asm_lines(); neither decides what a line
// says.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "deep_map.h"
#include "insn_text.h"

// pasmo or z80asm, where the two differ (insn_text.h).
using asm_syntax = asm_dialect;

enum class asm_line_kind : uint8_t {
    COMMENT,      // a whole-line comment: a title, "called from", a user's comment
    BLANK,        // an empty line between blocks
    ORG,          // ORG at `address`
    EQU,          // `label` EQU value, for a name outside the image
    LABEL,        // a label line of its own
    INSTRUCTION,  // one instruction
    DATA,         // DB, DW, DS: data of one region
    END,          // END
};

// An address operand in a line's text that names a label: the writers link
// it (html) or leave it as it is (asm).
struct asm_reference {
    int32_t target = 0;      // the address the label stands for
    uint16_t column = 0;     // where the label's name starts in `text`
    uint16_t length = 0;     // the length of the name
};

struct asm_line {
    asm_line_kind kind = asm_line_kind::COMMENT;
    int32_t address = DEEP_NO_ADDRESS;  // the first byte the line stands for, where it has one
    uint8_t byte_count = 0;             // how many bytes of the image the line makes
    std::string label;                  // a label that stands on the line, without the colon
    std::string text;                   // the mnemonic and operands, or the comment's words
    std::string comment;                // the trailing comment: address and bytes, a user's word
    std::vector<asm_reference> references;
};

struct asm_listing {
    std::vector<asm_line> lines;
};

// The listing of `map` in the chosen syntax. It reassembles to the image.
asm_listing make_asm_lines(const deep_map& map, asm_syntax syntax);

// Writes the lines as the text of a listing; false after a failed write.
bool write_asm_listing(const asm_listing& listing, std::FILE* out);
