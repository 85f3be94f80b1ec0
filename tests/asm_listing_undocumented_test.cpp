// Every undocumented encoding in the annotated listing: written in the text
// that the chosen assembler takes, or as DB with the instruction in the
// comment where it has none; either way the listing rebuilds the bytes with
// that assembler, and --check reads it.

#include <gtest/gtest.h>

#include "asm_listing_fixture.h"
#include "listing_check_runner.h"
#include "undocumented_table.h"

namespace {

// The bytes of one instance of `row`, its operands fixed.
Bytes instance_of(const opcode_entry& row) {
    Bytes bytes;
    if (row.match_count == 3) {  // DD CB d op, FD CB d op
        return {row.match[0], row.match[1], 0x05, row.match[2]};
    }
    bytes.assign(row.match, row.match + row.match_count);
    switch (row.kind) {
    case OPK_BYTE:
    case OPK_PORT:
        bytes.push_back(0x12);
        break;
    case OPK_INDEX:
        bytes.push_back(0xFB);
        break;
    case OPK_INDEX_BYTE:
        bytes.insert(bytes.end(), {0x05, 0x12});
        break;
    case OPK_WORD:
    case OPK_ADDR:
    case OPK_JUMP:
        bytes.insert(bytes.end(), {0x34, 0x12});
        break;
    case OPK_REL:
        bytes.push_back(0x00);
        break;
    case OPK_NONE:
        break;
    }
    return bytes;
}

TEST(AsmListingUndocumented, EveryEncodingRebuildsWithEachAssembler) {
    // One image of every row that decodes as itself, one behind the other.
    Bytes image;
    int rows = 0;
    for (const undocumented_entry& entry : undocumented_table) {
        Bytes bytes = instance_of(entry.row);
        bytes.resize(bytes.size() + 4, 0x00);  // room for a prefix-only row's opcode behind it
        decoded_insn insn{};
        if (!decode_memory(bytes.data(), bytes.size(), 0, true, insn) || !insn.undocumented) continue;
        image.insert(image.end(), bytes.begin(), bytes.begin() + insn.length);
        ++rows;
    }
    image.push_back(0xC9);
    EXPECT_GT(rows, UNDOCUMENTED_COUNT / 2);
    deep_map map = deep_map_builder(0x8000, image).code(0x8000, 0x8000 + static_cast<int32_t>(image.size()) - 1).build();
    size_t undocumented = 0;
    for (const decoded_insn& insn : map.insns) undocumented += insn.undocumented ? 1 : 0;
    EXPECT_EQ(undocumented, static_cast<size_t>(rows)) << "the whole image decodes as the rows";
    for (const syntax_case& c : SYNTAXES) {
        SCOPED_TRACE(c.assembler);
        asm_listing lines = make_asm_lines(map, c.syntax);
        int as_text = 0, as_bytes = 0;
        for (const asm_line& line : lines.lines) {
            if (line.kind == asm_line_kind::INSTRUCTION) ++as_text;
            if (line.kind != asm_line_kind::DATA) continue;
            ++as_bytes;
            // The instruction stands in the comment of its DB line.
            EXPECT_NE(line.comment.find("(no form in this assembler)"), std::string::npos) << line.comment;
            EXPECT_EQ(line.comment.find("an undocumented instruction"), std::string::npos) << line.comment;
        }
        std::printf("%s: %d undocumented encodings, %d lines as instructions, %d as DB\n", c.assembler, rows,
                    as_text - 1, as_bytes);
        std::string listing = listing_text(map, c.syntax);
        assembled out = assemble_with(c.assembler, listing);
        EXPECT_EQ(out.status, 0) << out.messages;
        EXPECT_TRUE(out.bytes == image) << "the listing does not rebuild the image";
        TempDir dir;
        write_file(dir.file("U.asm"), listing);
        write_file(dir.file("U.bin"), image);
        check_result check = check_files(dir.file("U.asm"), dir.file("U.bin"), 0x8000, 0x8000);
        EXPECT_EQ(check.status, 0) << check.out << check.err;
    }
}

}  // namespace
