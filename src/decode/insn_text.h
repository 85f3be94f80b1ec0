// The text of a decoded instruction in Zilog syntax, for the listings of the
// deep analysis: the mnemonic and operands of its row, each operand written
// by the caller (a label's name, or a number), in the form that the chosen
// assembler takes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "memory_decoder.h"

// The assemblers whose syntax a listing can be written in, where they differ.
enum class asm_dialect : uint8_t { PASMO, Z80ASM };

// What an operand of the row is, for the caller that writes it.
enum class operand_role : uint8_t {
    CODE_ADDRESS,  // JP, CALL, JR, DJNZ target (value: the absolute address)
    DATA_ADDRESS,  // (nn) of a load or store
    WORD,          // nn of LD rr,nn: a number or an address
    BYTE,          // n
    PORT,          // (n) of IN and OUT
    DISPLACEMENT,  // d of (IX+d), (IY+d): value -128..127, written with its sign
};

// Writes one operand: `value` in the role given.
using operand_writer = std::function<std::string(operand_role role, int32_t value)>;

// Writes numbers the way tamarind's listing does: hexadecimal with H behind,
// a 0 in front of a leading letter digit; displacements as +d or -d.
std::string plain_operand(operand_role role, int32_t value);

// The instruction's text, "LD   HL,M0110" style: the mnemonic padded to five
// characters, then the operands, with no trailing blank. False when
// `dialect` has no syntax for the instruction: the caller writes it as DB,
// and `out` holds the row's own text for the comment ("RLC  (IX+05H),B").
// The documented rows read the same in both dialects; an undocumented row
// is written in the text that the dialect's assembler takes for it
// (undocumented_table.h), which differs between the two for SLL.
bool insn_text(const decoded_insn& insn, asm_dialect dialect, const operand_writer& write, std::string& out);

// The text of row `row` in `dialect`, with '*' for each operand (blanks
// may pad it at the end); nullptr where the dialect has none.
const char* dialect_template(int16_t row, asm_dialect dialect);

// The way back from a listing's text to the row, for the reassembly check:
// the row whose dialect_template() is `shape`, a text with each operand
// replaced by '*'. Letter case and blanks do not count beyond the blank
// between mnemonic and operands: "ld a , ixh" finds DD 7C (pasmo); the
// displacement's sign may stand outside its '*' ("(IX+*)"). The
// undocumented rows are found only with `undocumented`. -1 when no row has
// that text; then the listing's line is no instruction of the dialect.
int16_t row_of_shape(std::string_view shape, asm_dialect dialect, bool undocumented);
