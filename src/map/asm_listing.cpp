// make_asm_lines(): the annotated listing of a deep map (asm_lines.h), in
// four steps:
//   (1) choose the labels: every address that something refers to (an
//       instruction, a table entry, the user's name, an entry point), with
//       its class;
//   (2) cut the image at every label in it, so that each label begins a line;
//   (3) write each region by its kind: instructions, DB (bytes and text),
//       DW (words and pointers), DS (fill), each line with the comments the
//       user and the cross-references put above it and on it;
//   (4) frame it with the EQU lines of the names outside the image, ORG
//       and END.
// An operand is written as a label only where the map has a cross-reference
// from that instruction (or table entry) to that address: a 16-bit constant
// that nothing uses as an address stays a number.

#include <algorithm>
#include <iterator>
#include <string_view>
#include <unordered_set>

#include "asm_lines.h"
#include "stream_io.h"

namespace {

// A data line holds at most this many bytes.
constexpr int32_t DATA_LINE_BYTES = 16;
// A "called from" comment names at most this many referrers of one kind.
constexpr size_t REFERRERS_SHOWN = 8;
// A label longer than this stands on a line of its own.
constexpr size_t LABEL_ON_LINE_MAX = 6;

bool is_name_char(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

void put_hex(std::string& out, uint32_t value, int digits) {
    static const char digit[] = "0123456789ABCDEF";
    char text[8];
    for (int k = 0; k < digits; ++k) text[k] = digit[(value >> (4 * (digits - 1 - k))) & 0xF];
    out.append(text, static_cast<size_t>(digits));
}

void put_address(std::string& out, int32_t address) {
    put_hex(out, static_cast<uint32_t>(address), address > 0xFFFF ? 5 : 4);
}

// The class a label gets from the first thing that refers to it, where the
// map gives it none.
deep_label_class class_of_reference(deep_xref_kind kind, deep_kind target_kind) {
    switch (kind) {
    case deep_xref_kind::CALL:
    case deep_xref_kind::RESTART:
    case deep_xref_kind::TABLE:
        return deep_label_class::ROUTINE;
    case deep_xref_kind::JUMP:
    case deep_xref_kind::BRANCH:
        return deep_label_class::CODE;
    case deep_xref_kind::READ:
    case deep_xref_kind::WRITE:
        // Bytes read or written are data to the program, in code too.
        if (target_kind == deep_kind::CODE) return deep_label_class::DATA;
        break;
    case deep_xref_kind::ADDRESS_LOAD:
        break;
    }
    if (target_kind == deep_kind::TEXT) return deep_label_class::TEXT;
    if (target_kind == deep_kind::WORDS || target_kind == deep_kind::POINTERS) return deep_label_class::TABLE;
    if (target_kind == deep_kind::CODE) return deep_label_class::CODE;
    return deep_label_class::DATA;
}

// A routine outranks code, a table data, when two references disagree.
int class_rank(deep_label_class label_class) {
    switch (label_class) {
    case deep_label_class::ROUTINE:
        return 4;
    case deep_label_class::TABLE:
        return 3;
    case deep_label_class::TEXT:
        return 2;
    case deep_label_class::DATA:
        return 1;
    case deep_label_class::CODE:
        break;
    }
    return 0;
}

asm_line simple_line(asm_line_kind kind, int32_t address, std::string text) {
    asm_line line;
    line.kind = kind;
    line.address = address;
    line.text = std::move(text);
    return line;
}

// The verbs of the "called from" comment, in the order it gives them.
constexpr const char* VERBS[] = {"called from", "jumped to from", "listed in", "used by"};

// The index into VERBS of a reference's kind.
size_t reference_verb(deep_xref_kind kind) {
    switch (kind) {
    case deep_xref_kind::CALL:
    case deep_xref_kind::RESTART:
        return 0;
    case deep_xref_kind::JUMP:
    case deep_xref_kind::BRANCH:
        return 1;
    case deep_xref_kind::TABLE:
        return 2;
    case deep_xref_kind::READ:
    case deep_xref_kind::WRITE:
    case deep_xref_kind::ADDRESS_LOAD:
        break;
    }
    return 3;
}

// The labels of the listing by address: a class per byte of the image, and
// the few addresses outside it (the EQU lines) in a hash map.
class label_table {
public:
    void reset(int32_t first, size_t size) {
        first_ = first;
        present_.assign(size, 0);
        classes_.assign(size, deep_label_class::CODE);
    }
    const deep_label_class* find(int32_t address) const {
        if (inside(address)) {
            size_t k = static_cast<size_t>(address - first_);
            return present_[k] != 0 ? &classes_[k] : nullptr;
        }
        auto it = outside_.find(address);
        return it == outside_.end() ? nullptr : &it->second;
    }
    bool has(int32_t address) const { return find(address) != nullptr; }
    // Sets the class of `address`, made a label if it was none.
    void set(int32_t address, deep_label_class label_class) {
        if (!inside(address)) {
            outside_[address] = label_class;
            return;
        }
        size_t k = static_cast<size_t>(address - first_);
        present_[k] = 1;
        classes_[k] = label_class;
    }
    const std::unordered_map<int32_t, deep_label_class>& outside() const { return outside_; }
    // The labelled addresses inside the image, in order.
    std::vector<int32_t> inside_addresses() const {
        std::vector<int32_t> out;
        for (size_t k = 0; k < present_.size(); ++k) {
            if (present_[k] != 0) out.push_back(first_ + static_cast<int32_t>(k));
        }
        return out;
    }

private:
    bool inside(int32_t address) const {
        return address >= first_ && address - first_ < static_cast<int64_t>(present_.size());
    }
    int32_t first_ = 0;
    std::vector<uint8_t> present_;            // per byte of the image: 1 where a label stands
    std::vector<deep_label_class> classes_;   // its class there
    std::unordered_map<int32_t, deep_label_class> outside_;
};

struct listing_builder {
    const deep_map& map;
    asm_syntax syntax;
    label_namer namer;
    asm_listing listing;

    int32_t first = 0;  // the image's first and last address
    int32_t last = -1;
    std::vector<int32_t> insn_at;              // per byte of the image: index into map.insns, or -1
    std::vector<uint8_t> cut;                  // per byte of the image: 1 where a label stands
    label_table labels;                        // every address the listing names, with its class
    std::vector<int32_t> placed;               // the labelled addresses in the image, sorted
    std::vector<deep_xref> by_from;            // the cross-references by from, then to
    std::vector<deep_xref> by_to;              // by to, then from
    size_t next_comment = 0;                   // the first of map.comments not yet placed
    std::vector<asm_line> inner_labels;        // EQU lines of labels inside the next instruction

    listing_builder(const deep_map& m, asm_syntax s) : map(m), syntax(s), namer(m) {}

    bool in_image(int32_t address) const { return address >= first && address <= last; }
    uint8_t byte_at(int32_t address) const { return map.image[static_cast<size_t>(address - first)]; }
    bool is_cut(int32_t address) const { return in_image(address) && cut[static_cast<size_t>(address - first)] != 0; }

    const deep_region* region_at(int32_t address) const {
        auto it = std::upper_bound(map.regions.begin(), map.regions.end(), address,
                                   [](int32_t a, const deep_region& r) { return a < r.start; });
        if (it == map.regions.begin()) return nullptr;
        --it;
        return address <= it->last ? &*it : nullptr;
    }

    bool has_reference(int32_t from, int32_t to) const {
        deep_xref key{from, to, deep_xref_kind::JUMP};
        auto it = std::lower_bound(by_from.begin(), by_from.end(), key, [](const deep_xref& a, const deep_xref& b) {
            return a.from != b.from ? a.from < b.from : a.to < b.to;
        });
        return it != by_from.end() && it->from == from && it->to == to;
    }

    const std::string& label_name(int32_t address) { return namer.name(address, *labels.find(address)); }

    // ---- (1) the labels ------------------------------------------------------

    void want_label(int32_t address, deep_label_class label_class) {
        const deep_label_class* held = labels.find(address);
        if (held == nullptr || class_rank(label_class) > class_rank(*held)) labels.set(address, label_class);
    }

    void choose_labels() {
        by_from = map.xrefs;
        std::sort(by_from.begin(), by_from.end(), [](const deep_xref& a, const deep_xref& b) {
            return a.from != b.from ? a.from < b.from : a.to < b.to;
        });
        by_to = map.xrefs;
        std::sort(by_to.begin(), by_to.end(), [](const deep_xref& a, const deep_xref& b) {
            return a.to != b.to ? a.to < b.to : a.from < b.from;
        });
        for (const deep_xref& xref : by_to) {
            const deep_region* region = region_at(xref.to);
            want_label(xref.to, class_of_reference(xref.kind, region != nullptr ? region->kind : deep_kind::BYTES));
        }
        for (int32_t entry : map.entries) {
            if (in_image(entry)) want_label(entry, deep_label_class::ROUTINE);
        }
        // The map's class stands where it names the address; a label that
        // nothing refers to stands only when the user named it.
        for (const deep_label& label : map.labels) {
            if (labels.has(label.address) || label.from_user) labels.set(label.address, label.label_class);
        }
        placed = labels.inside_addresses();
        for (int32_t address : placed) cut[static_cast<size_t>(address - first)] = 1;
    }

    // ---- (3) lines and the comments around them ------------------------------

    void push_blank() {
        if (!listing.lines.empty() && listing.lines.back().kind != asm_line_kind::BLANK) {
            listing.lines.push_back(simple_line(asm_line_kind::BLANK, DEEP_NO_ADDRESS, {}));
        }
    }

    void push_comment(int32_t address, std::string text) {
        listing.lines.push_back(simple_line(asm_line_kind::COMMENT, address, std::move(text)));
    }

    // The name of the labelled line that `address` lies in, or its number.
    std::string referrer_name(int32_t address) {
        auto it = std::upper_bound(placed.begin(), placed.end(), address);
        if (it == placed.begin()) {
            std::string out;
            put_address(out, address);
            return out + "H";
        }
        return label_name(*(it - 1));
    }

    // "called from MAIN, L0123; used by D0200", or "" when nothing refers to
    // the address.
    std::string references_of(int32_t address) {
        auto begin = std::lower_bound(by_to.begin(), by_to.end(), address,
                                      [](const deep_xref& x, int32_t a) { return x.to < a; });
        auto end = begin;
        while (end != by_to.end() && end->to == address) ++end;
        size_t count = static_cast<size_t>(end - begin);
        std::string out;
        for (size_t verb = 0; verb < std::size(VERBS); ++verb) {
            // The names in the order first met, each once. `seen` holds
            // views of `names`, which never grows past its reserve.
            std::vector<std::string> names;
            names.reserve(count);
            std::unordered_set<std::string_view> seen;
            for (auto it = begin; it != end; ++it) {
                if (reference_verb(it->kind) != verb) continue;
                std::string name = referrer_name(it->from);
                if (seen.count(name) != 0) continue;
                names.push_back(std::move(name));
                seen.insert(names.back());
            }
            if (names.empty()) continue;
            if (!out.empty()) out += "; ";
            out += VERBS[verb];
            for (size_t k = 0; k < names.size() && k < REFERRERS_SHOWN; ++k) {
                out += k == 0 ? " " : ", ";
                out += names[k];
            }
            if (names.size() > REFERRERS_SHOWN) out += " and " + std::to_string(names.size() - REFERRERS_SHOWN) + " more";
        }
        return out;
    }

    // The comment lines above the line from `address`: the region's title
    // at its start, who refers to a routine or a table, the user's comments
    // above any byte of the line.
    void open_line(int32_t address, int32_t end, const deep_region* region) {
        bool region_start = region != nullptr && region->start == address;
        const deep_label_class* label = labels.find(address);
        bool headed = label != nullptr && (*label == deep_label_class::ROUTINE || *label == deep_label_class::TABLE);
        if (region_start || headed) push_blank();
        if (region_start && !region->title.empty()) push_comment(address, region->title);
        if (headed) {
            std::string references = references_of(address);
            if (!references.empty()) push_comment(address, references);
        }
        for (size_t k = next_comment; k < map.comments.size() && map.comments[k].address < end; ++k) {
            if (map.comments[k].above) push_comment(map.comments[k].address, map.comments[k].text);
        }
    }

    // The trailing comment: the address and bytes, then the user's words on
    // any byte of the line, then `extra`.
    // `shown` bytes are written out; the line ends before `end`.
    std::string trailing_comment(int32_t address, int32_t shown, int32_t end, const std::string& extra) {
        std::string out;
        put_address(out, address);
        out += ' ';
        for (int32_t k = 0; k < shown; ++k) put_hex(out, byte_at(address + k), 2);
        if (!extra.empty()) out += "  " + extra;
        while (next_comment < map.comments.size() && map.comments[next_comment].address < end) {
            const deep_comment& comment = map.comments[next_comment++];
            if (!comment.above && !comment.text.empty()) out += "  " + comment.text;
        }
        return out;
    }

    // Finds the column of each referenced name in `line.text`, in order.
    static void place_references(asm_line& line, const std::vector<std::pair<int32_t, std::string>>& names) {
        size_t from = 0;
        for (const auto& [target, name] : names) {
            size_t at = line.text.find(name, from);
            while (at != std::string::npos &&
                   ((at > 0 && is_name_char(line.text[at - 1])) ||
                    (at + name.size() < line.text.size() && is_name_char(line.text[at + name.size()])))) {
                at = line.text.find(name, at + 1);
            }
            if (at == std::string::npos) continue;
            line.references.push_back(
                asm_reference{target, static_cast<uint16_t>(at), static_cast<uint16_t>(name.size())});
            from = at + name.size();
        }
    }

    void push_line(asm_line_kind kind, int32_t address, int32_t count, std::string text, const std::string& extra,
                   const std::vector<std::pair<int32_t, std::string>>& names, const deep_region* region) {
        open_line(address, address + count, region);
        for (asm_line& inner : inner_labels) listing.lines.push_back(std::move(inner));
        inner_labels.clear();
        // Made in its place in the listing: nothing below adds a line.
        asm_line& line = listing.lines.emplace_back();
        line.kind = kind;
        line.address = address;
        line.byte_count = static_cast<uint8_t>(count);
        if (is_cut(address)) line.label = label_name(address);
        line.text = std::move(text);
        line.comment = trailing_comment(address, count, address + count, extra);
        place_references(line, names);
    }

    // ---- the kinds of lines --------------------------------------------------

    void push_bytes(int32_t address, int32_t count, const std::string& extra, const deep_region* region) {
        std::string text = "DB   ";
        for (int32_t k = 0; k < count; ++k) {
            if (k != 0) text += ',';
            text += plain_operand(operand_role::BYTE, byte_at(address + k));
        }
        push_line(asm_line_kind::DATA, address, count, std::move(text), extra, {}, region);
    }

    // The length of the data line from `address`: up to `limit` bytes, up to
    // `region_last`, and never across a label.
    int32_t data_run(int32_t address, int32_t region_last, int32_t limit) const {
        int32_t count = 1;
        while (count < limit && address + count <= region_last && !is_cut(address + count)) ++count;
        return count;
    }

    void byte_lines(int32_t address, int32_t region_last, const deep_region* region) {
        while (address <= region_last) {
            int32_t count = data_run(address, region_last, DATA_LINE_BYTES);
            push_bytes(address, count, "", region);
            address += count;
        }
    }

    // A character that stands in quotes in both assemblers: printable, and
    // neither the quote nor the backslash, which z80asm reads as an escape.
    static bool quotable(uint8_t c) { return c >= 0x20 && c < 0x7F && c != '\'' && c != '\\'; }

    void text_lines(int32_t address, int32_t region_last, const deep_region* region) {
        while (address <= region_last) {
            int32_t count = data_run(address, region_last, DATA_LINE_BYTES);
            std::string text = "DB   ";
            bool quoted = false;
            for (int32_t k = 0; k < count; ++k) {
                uint8_t c = byte_at(address + k);
                if (quotable(c)) {
                    if (!quoted) text += k == 0 ? "'" : ",'";
                    quoted = true;
                    text += static_cast<char>(c);
                    continue;
                }
                if (quoted) text += '\'';
                quoted = false;
                if (k != 0) text += ',';
                text += plain_operand(operand_role::BYTE, c);
            }
            if (quoted) text += '\'';
            push_line(asm_line_kind::DATA, address, count, std::move(text), "", {}, region);
            address += count;
        }
    }

    // DW lines; an entry that the map has a reference from is written as
    // the label of its value. A byte that a label splits from its word, or
    // the odd byte at the end, is a DB line.
    void word_lines(int32_t address, int32_t region_last, const deep_region* region) {
        while (address <= region_last) {
            int32_t count = data_run(address, region_last, DATA_LINE_BYTES) & ~1;
            if (count == 0) {
                push_bytes(address, 1, "", region);
                ++address;
                continue;
            }
            std::string text = "DW   ";
            std::vector<std::pair<int32_t, std::string>> names;
            for (int32_t k = 0; k < count; k += 2) {
                int32_t value = byte_at(address + k) | (byte_at(address + k + 1) << 8);
                if (k != 0) text += ',';
                if (labels.has(value) && has_reference(address + k, value)) {
                    names.emplace_back(value, label_name(value));
                    text += names.back().second;
                } else {
                    text += plain_operand(operand_role::WORD, value);
                }
            }
            push_line(asm_line_kind::DATA, address, count, std::move(text), "", names, region);
            address += count;
        }
    }

    // DS lines for runs of one value, cut at labels; a run of one byte is a
    // DB line.
    void fill_lines(int32_t address, int32_t region_last, const deep_region* region) {
        while (address <= region_last) {
            uint8_t value = byte_at(address);
            int32_t count = 1;
            while (address + count <= region_last && !is_cut(address + count) && byte_at(address + count) == value) {
                ++count;
            }
            if (count == 1) {
                push_bytes(address, 1, "", region);
            } else {
                std::string text = "DS   " + std::to_string(count) + "," + plain_operand(operand_role::BYTE, value);
                open_line(address, address + count, region);
                asm_line line;
                line.kind = asm_line_kind::DATA;
                line.address = address;
                line.byte_count = 0;
                line.fill_count = count;
                if (is_cut(address)) line.label = label_name(address);
                line.text = std::move(text);
                line.comment = trailing_comment(address, 1, address + count, std::to_string(count) + " bytes");
                listing.lines.push_back(std::move(line));
            }
            address += count;
        }
    }

    // The instruction's text in the chosen syntax, with its address operands
    // as labels where the map refers from it to a named address; false when
    // the syntax has no form for it.
    bool instruction_text(const decoded_insn& insn, std::string& text,
                          std::vector<std::pair<int32_t, std::string>>& names) {
        // One pointer captured: the writer fits std::function's own room,
        // with no allocation for each instruction.
        struct operand_context {
            listing_builder* builder;
            const decoded_insn* insn;
            std::vector<std::pair<int32_t, std::string>>* names;
        } context{this, &insn, &names};
        operand_writer write = [c = &context](operand_role role, int32_t value) -> std::string {
            bool address_role = role == operand_role::CODE_ADDRESS || role == operand_role::DATA_ADDRESS ||
                                role == operand_role::WORD;
            bool named = address_role && c->builder->labels.has(value) &&
                         (role == operand_role::CODE_ADDRESS || c->builder->has_reference(c->insn->address, value));
            if (!named) return plain_operand(role, value);
            c->names->emplace_back(value, c->builder->label_name(value));
            return c->names->back().second;
        };
        return insn_text(insn, syntax, write, text);
    }

    // The instruction in plain numbers, for a comment: in the chosen
    // syntax, or the row's own text where that syntax has none.
    std::string reading_of(const decoded_insn& insn) const {
        std::string text;
        insn_text(insn, syntax, plain_operand, text);
        return text.empty() ? "an undocumented instruction" : text;
    }

    // The instruction at `address` as the map reads it, checked against the
    // bytes; false when there is none, or the map's reading does not decode
    // from the image as it says.
    bool instruction_at(int32_t address, decoded_insn& insn) const {
        int32_t index = insn_at[static_cast<size_t>(address - first)];
        if (index < 0) return false;
        const decoded_insn& given = map.insns[static_cast<size_t>(index)];
        size_t available = static_cast<size_t>(last - address + 1);
        if (!decode_memory(&map.image[static_cast<size_t>(address - first)], available, address, given.undocumented,
                           insn)) {
            return false;
        }
        return insn.row == given.row && insn.length == given.length;
    }

    // Bytes from address that no instruction of the reading starts in, up
    // to a line's worth, the region's end or the next cut: one DB line.
    int32_t bytes_without_instruction(int32_t address, int32_t region_last) const {
        int32_t count = 1;
        while (count < DATA_LINE_BYTES && address + count <= region_last && !is_cut(address + count) &&
               insn_at[static_cast<size_t>(address + count - first)] < 0) {
            ++count;
        }
        return count;
    }

    // A label inside the instruction: where another reading of the code
    // starts there, the instruction is cut (the offset of the first label
    // inside is returned); where none does (an operand that the program
    // writes to), each label is an EQU on $ above the instruction, which
    // stays as it is (0 is returned).
    int32_t cut_inside(int32_t address, const decoded_insn& insn) {
        int32_t inner = 0;  // the first label inside
        bool entered = false;
        for (int32_t k = 1; k < insn.length; ++k) {
            if (!is_cut(address + k)) continue;
            if (inner == 0) inner = k;
            if (insn_at[static_cast<size_t>(address + k - first)] >= 0) entered = true;
        }
        if (inner == 0 || entered) return inner;
        for (int32_t k = inner; k < insn.length; ++k) {
            if (!is_cut(address + k)) continue;
            asm_line equ = simple_line(asm_line_kind::EQU, address + k, "EQU  $+" + std::to_string(k));
            equ.label = label_name(address + k);
            inner_labels.push_back(std::move(equ));
        }
        return 0;
    }

    // Another reading enters the instruction at `inner`: the bytes up to
    // there are DB, the reading from there goes on.
    void bytes_up_to_entry(int32_t address, int32_t inner, const decoded_insn& insn, const deep_region* region) {
        std::string extra = "read from here as " + reading_of(insn);
        decoded_insn other{};
        if (instruction_at(address + inner, other)) {
            std::string from;
            put_address(from, address + inner);
            extra += "; from " + from + " as " + reading_of(other);
        }
        push_bytes(address, inner, extra, region);
    }

    // The instruction's line, or a DB line where this assembler has no form
    // for it.
    void instruction_line(int32_t address, const decoded_insn& insn, const deep_region* region) {
        std::string text;
        std::vector<std::pair<int32_t, std::string>> names;
        if (!instruction_text(insn, text, names)) {
            push_bytes(address, insn.length, reading_of(insn) + " (no form in this assembler)", region);
        } else {
            push_line(asm_line_kind::INSTRUCTION, address, insn.length, std::move(text), "", names, region);
        }
    }

    // The line at address; returns the address behind it.
    int32_t code_line(int32_t address, int32_t region_last, const deep_region* region) {
        decoded_insn insn{};
        if (!instruction_at(address, insn) || address + insn.length - 1 > region_last) {
            int32_t count = bytes_without_instruction(address, region_last);
            push_bytes(address, count, "", region);
            return address + count;
        }
        int32_t inner = cut_inside(address, insn);
        if (inner != 0) {
            bytes_up_to_entry(address, inner, insn, region);
            return address + inner;
        }
        instruction_line(address, insn, region);
        return address + insn.length;
    }

    void code_lines(int32_t address, int32_t region_last, const deep_region* region) {
        while (address <= region_last) address = code_line(address, region_last, region);
    }

    void region_lines(int32_t from, int32_t to, const deep_region* region) {
        deep_kind kind = region != nullptr ? region->kind : deep_kind::BYTES;
        switch (kind) {
        case deep_kind::CODE:
            code_lines(from, to, region);
            return;
        case deep_kind::TEXT:
            text_lines(from, to, region);
            return;
        case deep_kind::WORDS:
        case deep_kind::POINTERS:
            word_lines(from, to, region);
            return;
        case deep_kind::FILL:
            fill_lines(from, to, region);
            return;
        case deep_kind::BYTES:
        case deep_kind::UNUSED:
            break;
        }
        byte_lines(from, to, region);
    }

    // ---- (4) the frame -------------------------------------------------------

    void equ_lines() {
        std::vector<int32_t> outside;
        for (const auto& label : labels.outside()) {
            outside.push_back(label.first);
        }
        std::sort(outside.begin(), outside.end());
        for (int32_t address : outside) {
            asm_line line;
            line.kind = asm_line_kind::EQU;
            line.address = address;
            line.label = label_name(address);
            line.text = "EQU  " + plain_operand(operand_role::WORD, address);
            line.comment = references_of(address);
            listing.lines.push_back(std::move(line));
        }
    }

    void build() {
        first = map.offset;
        last = map.offset + static_cast<int32_t>(map.image.size()) - 1;
        insn_at.assign(map.image.size(), -1);
        cut.assign(map.image.size(), 0);
        labels.reset(first, map.image.size());
        for (size_t k = 0; k < map.insns.size(); ++k) {
            int32_t address = map.insns[k].address;
            if (in_image(address) && insn_at[static_cast<size_t>(address - first)] < 0) {
                insn_at[static_cast<size_t>(address - first)] = static_cast<int32_t>(k);
            }
        }
        choose_labels();
        listing.lines.reserve(map.insns.size() + map.image.size() / 8 + 64);

        std::string title = "Listing of the image from ";
        put_address(title, first);
        title += " to ";
        put_address(title, last);
        title += ", start ";
        put_address(title, map.start);
        push_comment(DEEP_NO_ADDRESS, title);
        push_blank();
        equ_lines();
        push_blank();
        listing.lines.push_back(
            simple_line(asm_line_kind::ORG, first, "ORG  " + plain_operand(operand_role::WORD, first)));

        int32_t address = first;
        for (const deep_region& region : map.regions) {
            int32_t from = std::max(address, region.start);
            int32_t to = std::min(last, region.last);
            if (from > to) continue;
            if (from > address) region_lines(address, from - 1, nullptr);
            region_lines(from, to, &region);
            address = to + 1;
        }
        if (address <= last) region_lines(address, last, nullptr);
        push_blank();
        listing.lines.push_back(simple_line(asm_line_kind::END, DEEP_NO_ADDRESS, "END"));
    }
};

// Pads `out` with TABs to `column` (TAB stops every eight columns), or with
// one TAB when the line already reaches it.
void tab_to(std::string& out, size_t line_start, size_t column) {
    size_t width = 0;
    for (size_t k = line_start; k < out.size(); ++k) width = out[k] == '\t' ? (width / 8 + 1) * 8 : width + 1;
    if (width >= column) {
        out += '\t';
        return;
    }
    while (width < column) {
        out += '\t';
        width = (width / 8 + 1) * 8;
    }
}

void write_line(const asm_line& line, std::string& out) {
    size_t start = out.size();
    switch (line.kind) {
    case asm_line_kind::BLANK:
        break;
    case asm_line_kind::COMMENT:
        out += line.text.empty() ? ";" : "; " + line.text;
        break;
    default:
        if (!line.label.empty()) {
            out += line.label;
            out += ':';
            if (line.label.size() > LABEL_ON_LINE_MAX && line.kind != asm_line_kind::EQU) {
                out += '\n';
                start = out.size();
            }
        }
        out += '\t';
        out += line.text;
        if (!line.comment.empty()) {
            tab_to(out, start, 32);
            out += ';';
            out += line.comment;
        }
        break;
    }
    out += '\n';
}

}  // namespace

asm_listing make_asm_lines(const deep_map& map, asm_syntax syntax) {
    listing_builder builder(map, syntax);
    // About a line for each instruction, a few for each region, and a data
    // line for each 16 bytes: room made once rather than the lines moved
    // on every growth of the vector.
    builder.listing.lines.reserve(map.insns.size() + 3 * map.regions.size() + map.image.size() / 16 + 16);
    builder.build();
    return std::move(builder.listing);
}

bool asm_listing_fits(const deep_map& map, std::FILE* err) {
    int32_t last = map.offset + static_cast<int32_t>(map.image.size()) - 1;
    if (map.offset >= 0 && last <= 0xFFFF) return true;
    std::fprintf(err, "tamarind-map: the image reaches %X; an assembler listing holds addresses up to FFFF only\n",
                 static_cast<unsigned>(last));
    return false;
}

bool write_asm_listing(const asm_listing& listing, std::FILE* out) {
    std::string text;
    bool written = true;
    for (const asm_line& line : listing.lines) {
        write_line(line, text);
        if (text.size() >= 65536) {
            if (io_write(out, text.data(), text.size()) != text.size()) written = false;
            text.clear();
        }
    }
    if (!text.empty() && io_write(out, text.data(), text.size()) != text.size()) written = false;
    return written;
}
