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
