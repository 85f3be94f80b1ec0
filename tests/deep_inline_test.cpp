// Calls that carry their own data: the routine's use of its return address
// decides how many bytes behind each call are data, and whether the code
// goes on behind them. Each convention has its routine in the fixture; the
// code behind the data must be found, and the data must not be code.

#include "deep_fixture.h"

namespace {

struct inline_case {
    const char* name;
    const char* routine;      // the routine `say`, called as CALL say / data / `back:`
    const char* data;         // the bytes behind the call
    deep_kind kind;           // what they are
};

// Each routine writes characters through `putc` (a port).
const inline_case INLINE_CASES[] = {
    {"zero", R"(
say:    POP HL
next:   LD A,(HL)
        INC HL
        OR A
        JR Z,done
        CALL putc
        JR next
done:   JP (HL)
)", "DB \"Hello, world\",0", deep_kind::TEXT},
    {"dollar", R"(
say:    POP DE
next:   LD A,(DE)
        INC DE
        CP '$'
        JR Z,done
        CALL putc
        JR next
done:   PUSH DE
        RET
)", "DB \"Ready$\"", deep_kind::TEXT},
    {"bit7", R"(
say:    POP HL
next:   LD A,(HL)
        INC HL
        PUSH AF
        AND 7Fh
        CALL putc
        POP AF
        BIT 7,A
        JR Z,next
        JP (HL)
)", "DB \"STO\",'P'+80h", deep_kind::TEXT},
    {"count byte", R"(
say:    POP HL
        LD B,(HL)
        INC HL
next:   LD A,(HL)
        INC HL
        CALL putc
        DJNZ next
        JP (HL)
)", "DB 5,\"HELLO\"", deep_kind::TEXT},
    {"fixed count", R"(
say:    EX (SP),HL
        LD A,(HL)
        INC HL
        LD B,(HL)
        INC HL
        EX (SP),HL
        OUT (2),A
        RET
)", "DB 7,9", deep_kind::BYTES},
    {"through a writer it calls", R"(
say:    POP HL
        CALL puts
        JP (HL)
puts:   LD A,(HL)
        INC HL
        OR A
        RET Z
        CALL putc
        JR puts
)", "DB \"Disk error\",0", deep_kind::TEXT},
};

std::string inline_program(const inline_case& c) {
    return std::string(R"(
        ORG 100h
main:   LD SP,0
site:   CALL say
data:   )") + c.data + R"(
back:   LD A,1
        OUT (3),A
        JP 0
putc:   OUT (1),A
        RET
)" + c.routine;
}

TEST(DeepInline, DataBehindTheCallAndCodeBehindTheData) {
    for (const inline_case& c : INLINE_CASES) {
        SCOPED_TRACE(c.name);
        deep_run run = assemble_and_analyse(inline_program(c), 0x100);
        deep_region data = run.region("data");
        EXPECT_EQ(deep_kind_name(data.kind), std::string(deep_kind_name(c.kind)));
        EXPECT_EQ(data.evidence, deep_evidence::INLINE_DATA);
        EXPECT_EQ(data.evidence_at, run.at("site"));
        EXPECT_EQ(data.start, run.at("data"));
        EXPECT_EQ(data.last, run.at("back") - 1);
        EXPECT_GE(data.confidence, 0.9);
        EXPECT_TRUE(run.is_code("back"));
        EXPECT_TRUE(run.starts_insn(run.at("back")));
        EXPECT_TRUE(run.is_code("say"));
    }
}

TEST(DeepInline, RoutinesThatKeepTheirReturnAddressAreOrdinary) {
    // A POP that is not the return address (the routine pushed first), and
    // a return address taken and put back unread: the code goes on behind
    // the call.
    const char* const routines[] = {R"(
say:    PUSH HL
        LD HL,9000h
        INC (HL)
        POP HL
        RET
)", R"(
say:    POP HL
        PUSH HL
        RET
)"};
    for (const char* routine : routines) {
        inline_case c{"ordinary", routine, "LD A,2", deep_kind::CODE};
        deep_run run = assemble_and_analyse(inline_program(c), 0x100);
        EXPECT_DEEP_REGION(run, "data", deep_kind::CODE, deep_evidence::ENTRY, 1.0, 1.0);
        EXPECT_TRUE(run.starts_insn(run.at("data")));
    }
}

TEST(DeepInline, DistanceBehindTheCallIsABranch) {
    // The restart compares a character and, when it differs, returns as far
    // behind its two bytes as the second of them says: `miss` is reached
    // only through that distance.
    deep_run run = assemble_and_analyse(R"(
        ORG 0
        JP main
        DS 8-$,0FFh
match8: EX (SP),HL
        LD A,(DE)
        CP (HL)
        INC HL
        JR Z,same
        PUSH BC
        LD C,(HL)
        LD B,0
        ADD HL,BC
        POP BC
        INC HL
        EX (SP),HL
        RET
same:   INC HL
        INC DE
        EX (SP),HL
        RET
main:   LD DE,9000h
site:   RST 08h
args:   DB 'Y'
        DB miss-$-1
hit:    LD A,1
        JP main
        DB 0FFh,0FFh,0FFh
miss:   LD A,2
        JP main
)", 0);
    deep_region args = run.region("args");
    EXPECT_EQ(args.kind, deep_kind::BYTES);
    EXPECT_EQ(args.evidence, deep_evidence::INLINE_DATA);
    EXPECT_EQ(args.last, run.at("hit") - 1);
    EXPECT_TRUE(run.is_code("hit"));
    EXPECT_TRUE(run.is_code("miss"));
    EXPECT_TRUE(run.has_xref(run.at("site"), run.at("miss"), deep_xref_kind::BRANCH));
    EXPECT_FALSE(run.is_code(run.at("miss") - 1));
}

// A small threaded-code interpreter: CALL docol is followed by the list of
// the words to run, and docol never returns there.
const char THREADED[] = R"(
        ORG 8000h
main:   LD SP,0
        CALL docol
list:   DW one,two,stop
after:  DB 0C3h,0,0,12h
docol:  POP HL
        LD (9000h),HL
        JP next
next:   LD HL,(9000h)
        LD E,(HL)
        INC HL
        LD D,(HL)
        INC HL
        LD (9000h),HL
        EX DE,HL
        JP (HL)
one:    LD A,1
        JP next
two:    LD A,2
        JP next
stop:   HALT
        JR stop
)";

TEST(DeepInline, ThreadedCodeListIsWordsAndItsWordsAreCode) {
    deep_run run = assemble_and_analyse(THREADED, 0x8000);
    deep_region list = run.region("list");
    EXPECT_EQ(list.kind, deep_kind::POINTERS);
    EXPECT_EQ(list.evidence, deep_evidence::INLINE_DATA);
    EXPECT_EQ(list.start, run.at("list"));
    EXPECT_EQ(list.last, run.at("after") - 1);
    for (const char* word : {"one", "two", "stop"}) {
        EXPECT_DEEP_REGION(run, word, deep_kind::CODE, deep_evidence::INLINE_DATA, 0.7, 0.9);
    }
    // Nothing behind the call is code by the call: the bytes behind the
    // list (a JP to 1200H) stay data.
    EXPECT_FALSE(run.is_code("after"));
}

}  // namespace
