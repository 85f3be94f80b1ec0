// Code vectors: an address stored in a cell that code jumps through is
// code without a score of its own; one stored in any other cell must
// score as code.

#include "deep_fixture.h"

// `idle` (EI / HALT / RET) and `beep` are installed in `vector`, which the
// restart at 10H jumps through; `idle` scores far below the bar of gap
// code, so only the vector makes it code. `buffer` is stored in `ptr`,
// which nothing jumps through, and its bytes decode (LD B,B / HALT...).
TEST(DeepVectors, AddressInACellThatCodeJumpsThroughIsCode) {
    deep_run run = assemble_and_analyse(R"(
vector  EQU 8000h
ptr     EQU 8002h
        ORG 0
        DI
        JP main
        DS 5,0FFh
        ORG 10h
        LD HL,(vector)
        JP (HL)
        DS 4,0FFh
main:   LD HL,idle
        LD (vector),HL
        LD HL,buffer
        LD (ptr),HL
        CALL key
        OR A
        JR Z,main
        LD HL,beep
        LD (vector),HL
loop:   RST 10h
        JR loop
key:    IN A,(1)
        RET
idle:   EI
        HALT
        RET
beep:   LD B,20
bp1:    OUT (2),A
        XOR 10h
        DJNZ bp1
        RET
buffer: DB 40h,76h,40h,76h,0C9h
)", 0);
    for (const char* handler : {"idle", "beep"}) {
        EXPECT_DEEP_REGION(run, handler, deep_kind::CODE, deep_evidence::TRACE, 0.5, 0.9);
        EXPECT_TRUE(run.starts_insn(run.at(handler))) << handler;
    }
    EXPECT_EQ(run.region("idle").evidence_at, run.at("main") + 3);
    EXPECT_EQ(run.code_bytes(run.at("buffer"), run.at("buffer") + 4), 0);
}

// The same handler, stored in a cell that nothing jumps through: too
// short to score as code, it stays data.
TEST(DeepVectors, AddressInAPlainCellMustScoreAsCode) {
    deep_run run = assemble_and_analyse(R"(
        ORG 0
main:   LD HL,idle
        LD (8000h),HL
        LD HL,(8002h)
        JP (HL)
idle:   HALT
        RET
        DB 0FFh
)", 0);
    EXPECT_FALSE(run.is_code("idle"));
}

// A hook of the system: the program writes JP (C3H) in front of the cell,
// then its handler's address; the handler chains to the old hook, which
// it saved in RAM above the image. That jump is no evidence against it.
// Without the JP opcode in front, the cell is a plain one and the jump
// out of the image rejects the reading.
TEST(DeepVectors, HookFilledWithAJumpTakesAHandlerThatChainsIntoRam) {
    const char* shape = R"(
        ORG 4000h
init:   LD HL,0FD9Fh
        LD DE,0E005h
        LD BC,5
        LDIR
        DI
        LD A,%s
        LD (0FD9Fh),A
        LD HL,tick
        LD (0FDA0h),HL
        EI
        RET
tick:   PUSH AF
        LD A,(0E004h)
        INC A
        LD (0E004h),A
        POP AF
        JP 0E005h
        DB 0FFh,0FFh
)";
    struct hook_case {
        const char* opcode;
        bool code;
    };
    for (hook_case c : {hook_case{"0C3h", true}, hook_case{"0C9h", false}}) {
        deep_run run = assemble_variant(shape, c.opcode, 0x4000);
        EXPECT_EQ(run.is_code("tick"), c.code) << "opcode " << c.opcode;
        if (c.code) {
            EXPECT_DEEP_REGION(run, "tick", deep_kind::CODE, deep_evidence::TRACE, 0.5, 0.9);
            EXPECT_EQ(run.code_bytes(run.at("tick"), run.at("tick") + 10), 11);
        }
    }
}
