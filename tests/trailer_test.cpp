// The trailer: the list of block rows that need an EQU line, the EQU lines of
// the code and data labels in their order, the empty line and END, and how
// writing goes on group by group after a failed line.

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "analysis.h"
#include "differential.h"
#include "listing.h"
#include "run_state.h"
#include "test_support.h"

namespace {

struct block_row {
    int32_t start;
    uint8_t status;
    bool labelled = false;  // the body wrote its L label
};

struct data_label {
    uint16_t address;
    bool placed;  // the body wrote its M label
};

// The tables as the body leaves them, and the listing file in memory.
class Trailer : public RunStateTest {
protected:
    void fill(const std::vector<block_row>& rows, const std::vector<data_label>& labels) {
        reset_walk_marks();
        for (size_t i = 0; i < rows.size(); ++i) {
            block_table[i].start = rows[i].start;
            block_table[i].end = rows[i].start;
            block_table[i].status = static_cast<block_status>(rows[i].status);
            block_table[i].next = 0;
            if (rows[i].labelled) mark_row_labelled(static_cast<int16_t>(i));
        }
        for (size_t i = 0; i < labels.size(); ++i) {
            label_table[i].address = labels[i].address;
            label_table[i].kind = LK_MEM;
        }
        order_labels();
        for (size_t i = 0; i < labels.size(); ++i) {
            if (labels[i].placed) mark_label_placed(static_cast<int16_t>(i));
        }
        take_console();
    }
    const std::string& file() const { return sink_.bytes; }

    // The list of ListsTheCandidatesByStart, and the table left as it was.
    static void expect_list(int (*rows_of)(const int16_t**), const block_entry* table,
                            const std::vector<block_row>& rows) {
        const int16_t* listed = nullptr;
        int count = rows_of(&listed);
        EXPECT_EQ(std::vector<int16_t>(listed, listed + count), (std::vector<int16_t>{1, 4, 2}));
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(table[i].status, rows[i].status) << i;
            EXPECT_EQ(table[i].next, 0) << i;
        }
    }
};

// Rows 4, 1 and 2 are the only rows in use that the body did not label,
// whatever their status; row 7 would be one too but lies behind the first
// free row, outside the rows in use. The table is only read.
TEST_F(Trailer, ListsTheCandidatesByStart) {
    const std::vector<block_row> rows{{0x100, BS_ORDERED, true}, {0x0005, BS_REJECTED}, {0x2000, BS_PENDING},
                                      {0x0000, BS_TRACED, true}, {0x0105, BS_TRACED},   {0x0150, BS_ORDERED, true},
                                      {0, BS_EMPTY},             {0x0001, BS_PENDING}};
    fill(rows, {});
    order_equ_blocks();
    expect_list(equ_rows, block_table, rows);
    EXPECT_EQ(take_console(), "P[0000]\rP[0001]\rP[0002]\r");

    SCOPED_TRACE("the reference's plain order");
    ReferenceState ref;
    ref.api.reset_walk_marks();
    for (size_t i = 0; i < rows.size(); ++i) {
        ref.api.block_table[i] = {rows[i].start, rows[i].start, static_cast<block_status>(rows[i].status), 0};
        if (rows[i].labelled) ref.api.mark_row_labelled(static_cast<int16_t>(i));
    }
    ref.api.order_equ_blocks();
    expect_list(ref.api.equ_rows, ref.api.block_table, rows);
    EXPECT_EQ(ref.take_console(), "P[0000]\rP[0001]\rP[0002]\r");
}

TEST_F(Trailer, NoCandidateGivesAnEmptyListAndNoProgress) {
    fill({{0x100, BS_ORDERED, true}, {0x108, BS_ORDERED, true}, {0x106, BS_REJECTED, true}}, {});
    block_table[1].next = 7;
    order_equ_blocks();
    const int16_t* listed = nullptr;
    EXPECT_EQ(equ_rows(&listed), 0);
    EXPECT_EQ(take_console(), "");
    EXPECT_EQ(block_table[1].next, 7) << "nothing is linked";
}

struct trailer_case {
    const char* name;
    std::vector<block_row> rows;
    std::vector<data_label> labels;
    std::vector<std::string> lines;
    size_t messages_on_full_disk;  // failed lines when the device takes nothing
};

const std::vector<trailer_case>& trailer_cases() {
    static const std::vector<trailer_case> cases = {
        {"both groups, code labels in signed order",
         {{0x100, BS_ORDERED, true}, {0x10010, BS_PENDING}, {-0x6E, BS_REJECTED}, {0x0005, BS_REJECTED}, {0x0108, BS_ORDERED, true}},
         {{0x4000, false}, {0x0080, false}, {0x8000, false}, {0x0106, true}, {0x7FFF, false}},
         {LISTING_RULE, "LFF92\tEQU  0FF92H\t\t\t;", "L0005\tEQU  0005H\t\t\t;", "L0010\tEQU  0010H\t\t\t;", LISTING_RULE,
          "M0080\tEQU  0080H\t\t\t;", "M4000\tEQU  4000H\t\t\t;", "M7FFF\tEQU  7FFFH\t\t\t;",
          "M8000\tEQU  8000H\t\t\t;", "", "\tEND"},
         // Code rule line, data rule line, empty line; END is not attempted.
         3},
        {"code labels only",
         {{0x100, BS_ORDERED, true}, {0xE000, BS_REJECTED}},
         {{0x0106, true}},
         {LISTING_RULE, "LE000\tEQU  0E000H\t\t\t;", "", "\tEND"},
         2},
        {"data labels only",
         {{0x100, BS_ORDERED, true}},
         {{0x0101, false}, {0xC000, false}},
         {LISTING_RULE, "M0101\tEQU  0101H\t\t\t;", "MC000\tEQU  0C000H\t\t\t;", "", "\tEND"},
         2},
        {"everything placed in the body", {{0x100, BS_ORDERED, true}}, {{0x0106, true}}, {"", "\tEND"}, 1},
        {"no label at all", {{0x100, BS_ORDERED, true}}, {}, {"", "\tEND"}, 1},
    };
    return cases;
}

TEST_F(Trailer, LinesOfEachGroupInOrder) {
    for (const trailer_case& c : trailer_cases()) {
        SCOPED_TRACE(c.name);
        reset_run_tables();
        fill(c.rows, c.labels);
        open_sink();
        order_equ_blocks();
        write_trailer();
        EXPECT_EQ(flush_listing(), 1);
        EXPECT_EQ(escaped(file()), escaped(crlf_joined(c.lines)));
        EXPECT_EQ(line_count, static_cast<int32_t>(c.lines.size()));
        io_close(out_file);
        out_file = nullptr;
    }
}

// On a device that takes nothing every line is tried at once: a failed line
// ends its group, the next group is still begun, and a failed empty line
// leaves END unattempted.
TEST_F(Trailer, FailedLinesEndTheirGroupOnly) {
    for (const trailer_case& c : trailer_cases()) {
        SCOPED_TRACE(c.name);
        reset_run_tables();
        fill(c.rows, c.labels);
        open_sink(0);
        order_equ_blocks();
        take_console();
        write_trailer();
        flush_listing();
        std::string con = take_console();
        EXPECT_EQ(count_of(con, write_error_line()), c.messages_on_full_disk) << escaped(con);
        EXPECT_EQ(con.size(), c.messages_on_full_disk * write_error_line().size()) << escaped(con);
        EXPECT_EQ(file(), "");
        EXPECT_EQ(line_count, 0);
        io_close(out_file);
        out_file = nullptr;
    }
}

// ---- Whole runs ----

std::vector<std::string> title_and_org() {
    return {LISTING_RULE, ";", ";\t\t\t**  GAME.COM  **", ";", LISTING_RULE, "", "\tORG  0100H", ""};
}

struct run_case {
    const char* name;
    Bytes input;
    std::vector<std::string> body_and_trailer;
};

TEST(TrailerRun, UnplacedNamesAreDefined) {
    const run_case cases[] = {
        {"a call below the start and a data address outside the input",
         {0xCD, 0x05, 0x00, 0x3A, 0x80, 0x00, 0xC9},
         {"L0100:\tCALL L0005       \t\t;0100 CD0500\t<L0005>", "\tLD   A,(M0080)   \t\t;0103 3A8000\t<M0080>",
          "\tRET          \t\t\t;0106 C9", "", LISTING_RULE, "L0005\tEQU  0005H\t\t\t;", LISTING_RULE, "M0080\tEQU  0080H\t\t\t;", "",
          "\tEND"}},
        {"a jump beyond the end of the input",
         {0xC3, 0x00, 0xE0},
         {"L0100:\tJP   LE000       \t\t;0100 C300E0\t<LE000>", "", LISTING_RULE, "LE000\tEQU  0E000H\t\t\t;", "", "\tEND"}},
        {"a data address that is also a block start",
         {0x21, 0x06, 0x01, 0xC3, 0x06, 0x01, 0xC9},
         {"L0100:\tLD   HL,M0106    \t\t;0100 210601\t<M0106>", "\tJP   L0106       \t\t;0103 C30601\t<L0106>", LISTING_RULE,
          "L0106:\tRET          \t\t\t;0106 C9", "", LISTING_RULE, "M0106\tEQU  0106H\t\t\t;", "", "\tEND"}},
        {"a data address inside its own instruction",
         {0x3A, 0x01, 0x01, 0xC9},
         {"L0100:\tLD   A,(M0101)   \t\t;0100 3A0101\t<M0101>", "\tRET          \t\t\t;0103 C9", "", LISTING_RULE,
          "M0101\tEQU  0101H\t\t\t;", "", "\tEND"}},
        {"a jump into the middle of an instruction and one into the data",
         {0x28, 0x03, 0x3E, 0x18, 0xC3, 0x0A, 0x01, 0x00, 0x41, 0x42},
         // JR Z lands on the operand of the JP (105); JP 010A lands behind
         // the input (0109 is its last byte).
         {"L0100:\tJR   Z,L0105     \t\t;0100 2803\t<L0105>", "\tLD   A,18H     \t\t\t;0102 3E18\t<18H>",
          "\tJP   L010A       \t\t;0104 C30A01\t<L010A>", LISTING_RULE, "\tDB   00H,41H,42H\t\t;0107 .AB", LISTING_RULE,
          "L0105\tEQU  0105H\t\t\t;", "L010A\tEQU  010AH\t\t\t;", "", "\tEND"}},
    };
    for (const run_case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        write_file(dir.file("GAME.COM"), c.input);
        ProcessResult run = run_tamarind(dir.path(), {"/o100", "GAME.COM"});
        EXPECT_EQ(run.exit_status, 0);
        std::vector<std::string> lines = title_and_org();
        lines.insert(lines.end(), c.body_and_trailer.begin(), c.body_and_trailer.end());
        EXPECT_EQ(escaped(read_file(dir.file("GAME.lst"))), escaped(crlf_joined(lines)));
    }
}

// The console of the listing pass shows one "P" counter per EQU row, between
// the counters of the last body line and the first trailer line.
TEST(TrailerRun, ProgressOncePerCodeLabel) {
    TempDir dir;
    write_file(dir.file("GAME.COM"), Bytes{0xCD, 0x05, 0x00, 0x3A, 0x80, 0x00, 0xC9});
    ProcessResult run = run_tamarind(dir.path(), {"/o100", "GAME.COM"});
    EXPECT_EQ(run.exit_status, 0);
    size_t pass3 = run.console.find("* pass3 *\n");
    ASSERT_NE(pass3, std::string::npos);
    std::string listing_pass = run.console.substr(pass3);
    // Title 6, preamble 2, body 3 and the empty line behind the block: 12.
    EXPECT_EQ(count_of(listing_pass, "P["), 1u);
    EXPECT_EQ(count_of(listing_pass, "F[0012]\rP[0000]\rF[0013]\r"), 1u) << escaped(listing_pass);
}

}  // namespace

namespace {

// The walk's marks last one walk: however many walks later, a mark of an
// earlier walk never counts again, also when the walk numbers start over.
TEST(WalkMarks, AMarkLastsOneWalkOnly) {
    reset_walk_marks();
    mark_row_labelled(3);
    mark_label_placed(7);
    ASSERT_TRUE(row_labelled(3));
    ASSERT_TRUE(label_placed(7));
    for (int walk = 1; walk <= 600; ++walk) {
        reset_walk_marks();
        ASSERT_FALSE(row_labelled(3)) << "walk " << walk;
        ASSERT_FALSE(label_placed(7)) << "walk " << walk;
    }
    mark_row_labelled(3);
    EXPECT_TRUE(row_labelled(3));
    EXPECT_FALSE(label_placed(7));
}

}  // namespace
