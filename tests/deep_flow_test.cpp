// What the flow trace keeps that a trace of one reading would not: both
// readings of a skip-byte idiom, an address pushed as a return address,
// and the evidence against a reading that leads out of the image.

#include "deep_fixture.h"

namespace {

TEST(DeepFlow, JumpOntoAnOperandByteKeepsBothReadings) {
    // `one` loads A and skips `two`'s LD A,2 as the operand of LD HL,nn;
    // `two` is called and runs it.
    deep_run run = assemble_and_analyse(R"(
        ORG 8000h
main:   CALL one
        CALL two
idle:   JR idle
one:    LD A,1
skip:   DB 21h
two:    LD A,2
        OUT (1),A
        RET
)", 0x8000);
    EXPECT_TRUE(run.starts_insn(run.at("skip")));  // LD HL,023EH
    EXPECT_TRUE(run.starts_insn(run.at("two")));   // LD A,2, inside it
    EXPECT_TRUE(run.is_code("two"));
    EXPECT_TRUE(run.has_xref(run.at("main") + 3, run.at("two"), deep_xref_kind::CALL));
    EXPECT_TRUE(run.map.conflicts.empty());
}

TEST(DeepFlow, AddressPushedAsAReturnAddressIsCode) {
    deep_run run = assemble_and_analyse(R"(
        ORG 8000h
main:   LD HL,back
        PUSH HL
        JP work
back:   LD A,2
        OUT (2),A
idle:   JR idle
work:   LD A,1
        OUT (1),A
        RET
)", 0x8000);
    EXPECT_DEEP_REGION(run, "back", deep_kind::CODE, deep_evidence::TRACE, 0.8, 1.0);
    EXPECT_TRUE(run.starts_insn(run.at("back")));
}

TEST(DeepFlow, PushedAndPoppedAgainIsNoReturnAddress) {
    // The address is pushed to keep it, popped into DE and used as data.
    deep_run run = assemble_and_analyse(R"(
        ORG 8000h
main:   LD HL,table
        PUSH HL
        CALL work
        POP DE
        LD A,(DE)
        OUT (1),A
        JP 0
work:   LD A,1
        RET
table:  DB 0C3h,0,0,1,2,3
)", 0x8000);
    EXPECT_FALSE(run.is_code("table"));
}

TEST(DeepFlow, AddressStoredInAHookIsCodeWhenItScoresAsCode) {
    // `tick` is installed in a hook that the system calls; `buffer` is
    // stored the same way but holds data that scores as none.
    deep_run run = assemble_and_analyse(R"(
        ORG 8000h
main:   LD HL,tick
        LD (0FD9Fh),HL
        LD HL,buffer
        LD (0F000h),HL
idle:   JR idle
tick:   PUSH AF
        LD A,(0F002h)
        INC A
        LD (0F002h),A
        CP 50
        JR C,tk1
        XOR A
        LD (0F002h),A
tk1:    POP AF
        RET
buffer: DB 0FFh,0FFh,0FFh,0FFh,0,0,0,0
)", 0x8000);
    EXPECT_DEEP_REGION(run, "tick", deep_kind::CODE, deep_evidence::TRACE, 0.7, 0.9);
    EXPECT_EQ(run.region("tick").evidence_at, run.at("main") + 3);
    EXPECT_FALSE(run.is_code("buffer"));
}

TEST(DeepFlow, ReadingThatLeavesTheImageIsNotTaken) {
    // The bytes behind `main`'s RET are a routine that calls `main` and
    // scores as code, but jumps above the image at its end: not kept.
    // Its copy that stays in the image is kept.
    deep_run run = assemble_and_analyse(R"(
        ORG 8000h
main:   LD A,1
        RET
stray:  LD A,5
        CALL main
        LD B,A
        INC A
        LD C,A
        INC A
        LD D,A
        ADD A,B
        LD E,A
        JP 0C000h
        DB 0FFh
kept:   LD A,5
        CALL main
        LD B,A
        INC A
        LD C,A
        INC A
        LD D,A
        ADD A,B
        LD E,A
        JP main
)", 0x8000);
    EXPECT_TRUE(run.is_code("main"));
    EXPECT_FALSE(run.is_code("stray"));
    EXPECT_DEEP_REGION(run, "kept", deep_kind::CODE, deep_evidence::GAP, 0.5, 0.7);
}

}  // namespace

// A candidate with evidence of its own outweighs text taken on its look
// alone: `prim` (LD A,(HL) / INC HL / LD H,(HL) / LD L,A / PUSH HL reads
// "~#fo" with bit 7 on its last byte) is guessed as text in the round that
// finds `word`, a colon word that gap decoding takes (CALL docol, then a
// list of addresses). The list's entry takes the text back: `prim` is
// code. When the list holds no address of it, `prim` stays text.
TEST(DeepFlow, WordListEntryTakesBackTextGuessedOnItsLook) {
    const char* shape = R"(
        ORG 8000h
main:   LD IY,8100h
        CALL docol
        DW 0
docol:  POP HL
        PUSH BC
        LD B,H
        LD C,L
        JP (IY)
word:   CALL docol
        DW %s
        DW 0
prim:   LD A,(HL)
        INC HL
        LD H,(HL)
        LD L,A
        PUSH HL
        JP (IY)
        DB 0FFh
)";
    struct list_case {
        const char* entry;
        bool prim_is_code;
    };
    for (list_case c : {list_case{"prim", true}, list_case{"0", false}}) {
        deep_run run = assemble_variant(shape, c.entry, 0x8000);
        EXPECT_TRUE(run.is_code("word")) << "DW " << c.entry;
        EXPECT_EQ(run.is_code("prim"), c.prim_is_code) << "DW " << c.entry;
        if (!c.prim_is_code) {
            EXPECT_EQ(deep_kind_name(run.region("prim").kind), std::string("text"));
        }
    }
}
