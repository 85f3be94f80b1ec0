// The lines of the annotated listing of a deep map, as data: what
// `--format asm` writes as text and `--format html` writes as a page. Both
// writers take the lines from make_asm_lines(); neither decides what a line
// says.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <unordered_set>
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
    int32_t address = DEEP_NO_ADDRESS;  // the first byte the line stands for, where it has one;
                                        // of an EQU line: its value
    uint8_t byte_count = 0;             // how many bytes of the image the line makes (0 for DS)
    int32_t fill_count = 0;             // DS: how many bytes the line makes
    std::string label;                  // a label that stands on the line, without the colon
    std::string text;                   // the mnemonic and operands, or the comment's words
    std::string comment;                // the trailing comment: address and bytes, a user's word
    std::vector<asm_reference> references;
};

struct asm_listing {
    std::vector<asm_line> lines;
};

// The listing of `map` in the chosen syntax. It reassembles to the image
// (offset .. end must lie within 0000 .. FFFF: asm_listing_fits()).
//
// Lines come in this order: the EQU lines of the names outside the image,
// ORG, then region by region the lines of the image, each with its comment
// lines above (the region's title, who refers to a routine or table, the
// user's comments), then END. Every label in the image stands on the line
// that begins at its address: data lines are cut there, and an instruction
// that another reading of the code enters in its middle is written as DB
// up to that point, with both readings in its comment.
asm_listing make_asm_lines(const deep_map& map, asm_syntax syntax);

// Whether the image of `map` lies within the 16-bit addresses that an
// assembler can place; false after a message on `err`.
bool asm_listing_fits(const deep_map& map, std::FILE* err);

// The default names by class, the letter and four hex digits of the address
// (five above FFFF): R0100 a routine, L0100 other code, M0100 data, T0100
// text, W0100 a table.
std::string default_label_name(deep_label_class label_class, int32_t address);

// The names of the labels of one map: the map's own (the user's among them)
// where they are usable, else the default of the class, made unique against
// every other name by a trailing '_'. The same address gets the same name on
// every call.
class label_namer {
public:
    explicit label_namer(const deep_map& map);
    const std::string& name(int32_t address, deep_label_class label_class);

private:
    std::unordered_map<int32_t, std::string> names_;  // by address: given, or made on the first call
    std::unordered_set<std::string> taken_;           // every name so far, in upper case
};

// Writes the lines as the text of a listing; false after a failed write.
bool write_asm_listing(const asm_listing& listing, std::FILE* out);
