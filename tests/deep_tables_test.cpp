// Tables of code addresses: entry tables of JP nn, the tables behind a
// JP (HL) or JP (IX) dispatch (words or JP instructions, bounded by an
// index check or by plausibility), and word tables in data that point at
// routines found by the flow. Each with one case where the table is not one.

#include "deep_fixture.h"

namespace {

// A BIOS-like entry table that nothing in the program jumps through; the
// trace starts at `cold`.
const char ENTRY_TABLE[] = R"(
        ORG 0E000h
boot:   JP cold
wboot:  JP warm
const:  JP cstat
conin:  JP cin
cold:   LD SP,0
        JR cold
warm:   LD A,1
        RET
cstat:  IN A,(1)
        AND 1
        RET
cin:    IN A,(0)
        RET
)";

TEST(DeepTables, RunOfJumpsIsAnEntryTable) {
    deep_request request;
    request.platform = deep_platform::NONE;
    deep_run run = assemble_and_analyse(ENTRY_TABLE, 0xE000, request, "cold");
    for (const char* entry : {"boot", "wboot", "const", "conin"}) {
        EXPECT_DEEP_REGION(run, entry, deep_kind::CODE, deep_evidence::JUMP_TABLE, 0.9, 1.0);
        EXPECT_EQ(run.region(entry).evidence_at, run.at("boot"));
    }
    for (const char* target : {"warm", "cstat", "cin"}) EXPECT_TRUE(run.is_code(target)) << target;
}

TEST(DeepTables, EntriesBehindAOneBytePrefixAtAStepOfFour) {
    deep_request request;
    request.platform = deep_platform::NONE;
    deep_run run = assemble_and_analyse(R"(
        ORG 0E000h
e0:     EI
        JP r0
e1:     EI
        JP r1
e2:     EI
        JP r2
main:   HALT
        JR main
r0:     LD A,0
        RET
r1:     LD A,1
        RET
r2:     LD A,2
        RET
)", 0xE000, request, "main");
    for (const char* entry : {"e0", "e1", "e2"}) {
        EXPECT_DEEP_REGION(run, entry, deep_kind::CODE, deep_evidence::JUMP_TABLE, 0.9, 1.0);
    }
    for (const char* target : {"r0", "r1", "r2"}) EXPECT_TRUE(run.is_code(target)) << target;
}

TEST(DeepTables, TwoJumpsAreNoTable) {
    deep_request request;
    request.platform = deep_platform::NONE;
    deep_run run = assemble_and_analyse(R"(
        ORG 0E000h
j0:     JP w0
j1:     JP w1
        DB 1,2,3
main:   HALT
        JR main
w0:     LD A,0
        RET
w1:     LD A,1
        RET
)", 0xE000, request, "main");
    EXPECT_FALSE(run.is_code("j0"));
    EXPECT_FALSE(run.is_code("w0"));
}

// A dispatch through a word table with the index checked first; the word
// behind the table belongs to something else.
const char WORD_DISPATCH[] = R"(
        ORG 8000h
main:   LD A,(9000h)
        CALL dispatch
        JR main
dispatch:
        CP 3
        RET NC
        ADD A,A
        LD E,A
        LD D,0
        LD HL,table
        ADD HL,DE
        LD A,(HL)
        INC HL
        LD H,(HL)
        LD L,A
jump:   JP (HL)
table:  DW case0,case1,case2
after:  DW case0
case0:  LD A,10
        RET
case1:  LD A,11
        RET
case2:  LD A,12
        RET
)";

TEST(DeepTables, WordTableBehindJpHlIsBoundByTheIndexCheck) {
    deep_run run = assemble_and_analyse(WORD_DISPATCH, 0x8000);
    deep_region table = run.region("table");
    EXPECT_EQ(table.kind, deep_kind::POINTERS);
    EXPECT_EQ(table.evidence, deep_evidence::JUMP_TABLE);
    EXPECT_EQ(table.evidence_at, run.at("jump"));
    EXPECT_EQ(table.start, run.at("table"));
    EXPECT_EQ(table.last, run.at("after") - 1);  // three entries, as CP 3 says
    for (const char* target : {"case0", "case1", "case2"}) {
        EXPECT_DEEP_REGION(run, target, deep_kind::CODE, deep_evidence::JUMP_TABLE, 0.9, 1.0);
        EXPECT_EQ(run.region(target).evidence_at, run.at("table"));
        EXPECT_TRUE(run.has_xref(run.at("table") + 2 * (target[4] - '0'), run.at(target), deep_xref_kind::TABLE));
    }
    EXPECT_FALSE(run.is_code("after"));
}

TEST(DeepTables, UnboundTableEndsWhereAnEntryIsNoCodeAddress) {
    deep_run run = assemble_and_analyse(R"(
        ORG 8000h
main:   LD A,(9000h)
        ADD A,A
        LD L,A
        LD H,0
        LD DE,table
        ADD HL,DE
        LD E,(HL)
        INC HL
        LD D,(HL)
        EX DE,HL
        JP (HL)
table:  DW c0,c1
text:   DB "PLAIN WORDS",0
c0:     LD A,1
        JR main
c1:     LD A,2
        JR main
)", 0x8000);
    deep_region table = run.region("table");
    EXPECT_EQ(table.kind, deep_kind::POINTERS);
    EXPECT_EQ(table.last, run.at("text") - 1);
    EXPECT_DEEP_REGION(run, "c1", deep_kind::CODE, deep_evidence::JUMP_TABLE, 0.8, 0.9);
    EXPECT_EQ(run.region("text").kind, deep_kind::TEXT);
}

TEST(DeepTables, TableOfJumpInstructionsAsACompilerWritesIt) {
    deep_run run = assemble_and_analyse(R"(
        ORG 0
main:   LD A,(9000h)
        LD C,A
        LD B,0
        LD HL,jtab
        ADD HL,BC
        ADD HL,BC
        ADD HL,BC
        JP (HL)
jtab:   JP k0
        JP k1
        JP k2
k0:     LD A,1
        JR main
k1:     LD A,2
        JR main
k2:     LD A,3
        JR main
)", 0);
    EXPECT_DEEP_REGION(run, "jtab", deep_kind::CODE, deep_evidence::JUMP_TABLE, 0.8, 1.0);
    for (const char* target : {"k0", "k1", "k2"}) EXPECT_TRUE(run.is_code(target)) << target;
}

TEST(DeepTables, JpIxThroughAWordMovedByPushAndPop) {
    deep_run run = assemble_and_analyse(R"(
        ORG 8000h
main:   LD HL,(9000h)
        LD DE,vectors
        ADD HL,DE
        LD E,(HL)
        INC HL
        LD D,(HL)
        PUSH DE
        POP IX
        JP (IX)
vectors: DW v0,v1,v2
v0:     LD A,1
        JR main
v1:     LD A,2
        JR main
v2:     LD A,3
        JR main
)", 0x8000);
    EXPECT_EQ(run.region("vectors").kind, deep_kind::POINTERS);
    for (const char* target : {"v0", "v1", "v2"}) {
        EXPECT_DEEP_REGION(run, target, deep_kind::CODE, deep_evidence::JUMP_TABLE, 0.8, 0.9);
    }
}

// Routines that the flow finds, and a table of their addresses in data
// that no instruction names (it is reached through a pointer in RAM).
const char POINTER_TABLE[] = R"(
        ORG 8000h
main:   CALL p0
        CALL p1
        CALL p2
        JR main
p0:     LD A,0
        RET
p1:     LD A,1
        RET
p2:     LD A,2
        RET
ptrs:   DW p0,p1,p2,p0
junk:   DW 8001h,main+4,0FFFFh
)";

TEST(DeepTables, WordsInDataThatPointAtRoutinesAreAPointerTable) {
    deep_run run = assemble_and_analyse(POINTER_TABLE, 0x8000);
    deep_region table = run.region("ptrs");
    EXPECT_EQ(table.kind, deep_kind::POINTERS);
    EXPECT_EQ(table.evidence, deep_evidence::POINTER_TABLE);
    EXPECT_EQ(table.start, run.at("ptrs"));
    EXPECT_EQ(table.last, run.at("junk") - 1);
    EXPECT_NEAR(table.confidence, 0.85, 0.05);
    // Words that point into the middle of instructions are no table.
    EXPECT_NE(run.region("junk").kind, deep_kind::POINTERS);
}

}  // namespace
