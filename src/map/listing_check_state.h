// The state of one reassembly check, shared by its steps: the parser fills
// the line records and the symbol table from the listing's text, the encoder
// turns each record into bytes with the symbols' values, and the driver
// compares them with the image.
//
// A listing of tamarind names every label by its letter and the four digits
// of its address (L for jump and call targets, M for data addresses), so the
// symbol table is a fixed array over both letters and all 65536 digit
// strings: no name can fall outside it. init_check_state() empties it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// ---- Symbols --------------------------------------------------------------

constexpr int32_t SYMBOL_SLOTS = 2 * 65536;  // L0000..LFFFF, then M0000..MFFFF

struct symbol_entry {
    int32_t defined_line;  // listing line of the definition, 0: not defined
    int32_t first_use;     // listing line of the first operand naming it, 0: none
    uint16_t value;        // the value an assembler gives it (its place or its EQU)
};

// The slot of a name: letter 'L' or 'M' and the 16-bit value of its digits.
inline int32_t symbol_slot(char letter, uint16_t digits) {
    return (letter == 'M' ? 65536 : 0) + static_cast<int32_t>(digits);
}
// The name of a slot, "L0100", for messages.
std::string symbol_name(int32_t slot);

// ---- Lines ----------------------------------------------------------------

enum listed_kind : uint8_t {
    LISTED_INSN = 1,  // an instruction line: `row` and its operands
    LISTED_DB = 2,    // a DB line: `db_count` bytes from `db_first` of check_db_bytes
};

// One line of the listing that stands for bytes of the image.
struct listed_line {
    int32_t line_no;     // 1-based line number in the listing
    int32_t address;     // address of its first byte, from the start address on (not cut to 16 bits)
    listed_kind kind;
    int16_t row;         // opcode_table row of an instruction line
    uint8_t length;      // bytes the line stands for
    uint8_t literal[2];  // an instruction's byte operands: immediate, port or displacement, then the
                         // immediate behind a displacement
    int32_t symbol;      // slot of the label an instruction names, -1 for none
    uint16_t word;       // with symbol -1: the 16-bit operand (address, word or jump target) worked
                         // out from a free-form line's expression
    int32_t db_first;    // index of the first byte of a DB line in check_db_bytes
};

// What one check knows of its listing.
struct check_state_t {
    std::vector<listed_line> lines;   // the lines that stand for bytes, in listing order
    std::vector<uint8_t> db_bytes;    // the bytes of all DB lines, in order
    int32_t origin;                   // the address the listing begins at (ORG or start line), 16 bits
    int32_t origin_line;              // the line that gave it, 0 when the listing has none
    int32_t line_count;               // lines read, up to END or the end of the text
    int32_t redefined_line;           // first line that defines a label a second time, 0: none
    int32_t redefined_slot;           // the label it defines again
};
extern check_state_t check_state;
extern symbol_entry check_symbols[SYMBOL_SLOTS];

// Empties the line records and the symbol table.
void init_check_state();

// ---- Steps ----------------------------------------------------------------

// The first line that could not be parsed, and what was expected there.
struct parse_failure {
    int32_t line_no;       // 0: every line was understood
    std::string expected;  // "a byte such as 41H or 0C3H"
    std::string found;     // the line's text
};

// Parses `text`, the whole listing, into check_state and check_symbols,
// with the addresses counted from `start`.
parse_failure parse_listing(const std::string& text, int32_t start);

// The row of the instruction whose text (without trailing blanks) is `text`
// and its operands, in `line`: row, length, literal and symbol. Returns ""
// or what was expected instead.
std::string match_instruction(const std::string& text, listed_line& line);

// Why a line cannot be encoded as an assembler would encode it.
enum encode_issue : uint8_t {
    ENCODE_OK = 0,
    ENCODE_UNDEFINED = 1,    // it names a label that the listing defines nowhere
    ENCODE_WRAPS = 2,        // a relative jump that reaches its target only past 0000H or FFFFH
    ENCODE_OUT_OF_REACH = 3, // a relative jump whose target lies beyond -128..+127 either way
};

// Encodes `line` into out[0..line.length) with the symbols' values (an
// undefined one by the digits of its name) and says what stands in the way
// of an assembler.
encode_issue encode_line(const listed_line& line, uint8_t* out);

// What became of a run of an assembler.
enum assembler_outcome : uint8_t {
    ASSEMBLED = 0,      // it wrote its bytes
    REFUSED = 1,        // it reported errors; its first message is kept
    NOT_INSTALLED = 2,  // no such program on the PATH
    NOT_RUN = 3,        // it could not be run or gave no output file; the reason is kept
};

// Runs `assembler` ("pasmo" or "z80asm") on a copy of `listing_text` in a
// temporary directory. The copy keeps the listing's line numbers: its start
// line becomes an ORG line with the same address, and for z80asm each EQU
// label gets a colon. The output bytes go to `bytes`; the assembler's first
// messages, with `listing_name` in place of the copy's name, or the reason
// it could not be run, to `message`. Nothing is written outside the
// temporary directory, which is removed again.
assembler_outcome run_assembler(const char* assembler, const std::string& listing_text, const char* listing_name,
                                std::vector<uint8_t>& bytes, std::string& message);
