// Data kinds and gap decoding: text (named by an instruction, ended as
// strings end, counted), fill, code taken from a gap by its score, and the
// readings that must not be taken (short printable runs, random bytes,
// undocumented encodings nothing leads to).

#include "deep_fixture.h"

namespace {

const char DATA_KINDS[] = R"(
        ORG 8000h
main:   LD DE,prompt
        CALL show
        CALL known
        HALT
show:   LD A,(DE)
        OUT (1),A
        RET
known:  LD A,4
        OUT (2),A
        RET
prompt: DB "Y?$"
banner: DB "Press any key",0
name:   DB 5,"HELLO"
pad:    DS 32,0FFh
orphan: LD HL,9000h
        LD A,(HL)
        INC A
        LD (HL),A
        CALL known
        LD B,A
        RET
short:  DB "AB",0
        DB 0
)";

TEST(DeepData, TextFillAndGapCodeEachWithTheirEvidence) {
    deep_run run = assemble_and_analyse(DATA_KINDS, 0x8000);
    // Named by LD DE: even three characters are text.
    EXPECT_DEEP_REGION(run, "prompt", deep_kind::TEXT, deep_evidence::TEXT, 0.85, 0.95);
    EXPECT_EQ(run.region("prompt").evidence_at, run.at("main"));
    EXPECT_EQ(run.region("prompt").last, run.at("banner") - 1);
    // Unnamed, ended by 0.
    EXPECT_DEEP_REGION(run, "banner", deep_kind::TEXT, deep_evidence::TEXT, 0.75, 0.85);
    EXPECT_EQ(run.region("banner").last, run.at("name") - 1);
    // A count byte and the characters it counts.
    EXPECT_DEEP_REGION(run, "name", deep_kind::TEXT, deep_evidence::TEXT, 0.65, 0.75);
    EXPECT_EQ(run.region("name").last, run.at("pad") - 1);
    EXPECT_DEEP_REGION(run, "pad", deep_kind::FILL, deep_evidence::FILL, 0.85, 0.95);
    EXPECT_EQ(run.region("pad").last, run.at("orphan") - 1);
    // Nothing leads to `orphan`; it is taken by its score (it calls code
    // that the flow found), at a lower confidence than traced code.
    EXPECT_DEEP_REGION(run, "orphan", deep_kind::CODE, deep_evidence::GAP, 0.5, 0.7);
    EXPECT_LT(run.region("orphan").confidence, run.region("known").confidence);
    // Two letters and a 0 that nothing names are no text.
    EXPECT_NE(run.region("short").kind, deep_kind::TEXT);
    EXPECT_FALSE(run.is_code("short"));
}

TEST(DeepData, CodeWhoseBytesArePrintableStaysCode) {
    // LD HL,"AB" / LD DE,"CD" / LD BC,"EF" ... is printable from end to end.
    deep_run run = assemble_and_analyse(R"(
        ORG 8000h
main:   LD HL,4241h
        LD DE,4443h
        LD BC,4645h
        LD A,'G'
        LD (HL),A
        JR main
)", 0x8000);
    EXPECT_DEEP_REGION(run, "main", deep_kind::CODE, deep_evidence::ENTRY, 1.0, 1.0);
    EXPECT_EQ(run.region("main").last, static_cast<int32_t>(run.map.end));
}

// Bytes of a linear congruential generator behind a routine that the flow
// finds: a gap that nothing claims, of `count` bytes and a 0.
std::string noise_program(int count) {
    std::string source = "        ORG 8000h\nmain:   CALL work\n        HALT\nwork:   LD A,1\n        RET\nnoise:  DB ";
    uint32_t x = 12345;
    for (int i = 0; i < count; ++i) {
        x = x * 1103515245u + 12345u;
        source += std::to_string((x >> 16) & 0xFF) + (i % 16 == 15 ? "\n        DB " : ",");
    }
    source += "0\nlast:   DB 0\n";
    return source;
}

TEST(DeepData, RandomBytesInAGapAreRarelyTakenForCode) {
    // Measured: none of 193 bytes, 68 of 1025 (6.6 %, gap readings and
    // what they call); without the bar for trials that lead to no known
    // code and for readings deep inside a gap, 15 and 144.
    struct noise_case {
        int bytes;
        int most_taken;
    };
    for (noise_case c : {noise_case{192, 8}, noise_case{1024, 1024 / 12}}) {
        deep_run run = assemble_and_analyse(noise_program(c.bytes), 0x8000);
        int taken = run.code_bytes(run.at("noise"), run.at("last"));
        EXPECT_LE(taken, c.most_taken) << taken << " of " << c.bytes << " bytes of noise read as code";
    }
}

TEST(DeepData, UndocumentedEncodingsNothingLeadsToAreData) {
    // Prefixes that change nothing and ED duplicates: decodable, never code
    // by guess. The routine that the flow reaches through LD A,IXH is code
    // and says that it needs an undocumented instruction.
    deep_run run = assemble_and_analyse(R"(
        ORG 8000h
main:   CALL halves
idle:   JR idle
halves: LD IX,1234h
        DB 0DDh,7Ch     ; LD A,IXH
        OUT (1),A
        RET
junk:   DB 0DDh,0DDh,0FDh,0DDh,0EDh,4Ch,0EDh,54h,0DDh,0DDh,0FDh,0EDh,5Ch,0DDh,00h,0C9h
last:   DB 0
)", 0x8000);
    EXPECT_TRUE(run.is_code("halves"));
    EXPECT_TRUE(run.region("halves").undocumented);
    EXPECT_FALSE(run.region("main").undocumented);
    EXPECT_EQ(run.code_bytes(run.at("junk"), run.at("last") - 1), 0);
}

}  // namespace

// An undocumented instruction on a path from the start: the code behind
// it is code only when the instruction is one that programs use and, for
// a half of IX or IY, the flow that leads there set the register up.
TEST(DeepData, UndocumentedInstructionOnAFirmPathNeedsItsRegisterSetUp) {
    struct firm_case {
        const char* body;  // in front of `after`, reached from the start (DB: the undocumented one)
        bool after_is_code;
    };
    const firm_case cases[] = {
        {"LD IX,1234h\n DB 0DDh,7Ch", true},                              // LD A,IXH
        {"POP IY\n DB 0FDh,7Dh", true},                                    // LD A,IYL
        {"DB 0DDh,26h,5", true},                                            // LD IXH,5
        {"LD IX,1234h\n CALL rd\n JR after\nrd: DB 0DDh,7Ch\n RET", true},  // set up by the caller
        {"DB 0CBh,30h", true},                                              // SLL B
        {"DB 0EDh,71h", true},                                              // OUT (C),0
        // Read out of nowhere: no LD IX, no POP IX in front of it.
        {"DB 0DDh,7Ch", false},  // LD A,IXH
        // IY was set up, not IX.
        {"LD IY,1234h\n DB 0DDh,7Dh", false},  // LD A,IXL
        // A prefix that changes nothing, and a duplicate of NEG.
        {"DB 0DDh,0AFh", false},  // XOR A behind a DD
        {"DB 0EDh,4Ch", false},   // NEG
    };
    for (const firm_case& c : cases) {
        std::string source = std::string("        ORG 8000h\nmain:   LD B,1\n        ") + c.body +
                             "\nafter:  OUT (1),A\n        LD B,A\n        RET\n        DB 0FFh\n";
        deep_run run = assemble_and_analyse(source, 0x8000);
        EXPECT_TRUE(run.is_code("main")) << c.body;
        EXPECT_EQ(run.is_code("after"), c.after_is_code) << c.body;
    }
}

// Eleven instructions that score 5 as gap code (three NOPs among eight
// plain ones): with a jump or call onto code behind them, a reading that
// passes the bar of gap code and fails the higher one of a table.
#define MIDDLING_CODE \
    "        LD A,5\n        ADD A,A\n        LD B,A\n        INC B\n        NOP\n        LD C,B\n" \
    "        INC C\n        NOP\n        LD D,C\n        INC D\n        NOP\n"

// A table that code indexes from its start holds a printable run by
// chance; text guessed there does not end the table, so the reading behind
// it still needs the higher bar of bytes inside a named table. The same
// bytes with nothing naming the table are a gap like any other, and the
// reading (anchored by its JP, scoring 8 in 12 instructions) is kept.
TEST(DeepData, TextGuessedInsideANamedTableDoesNotEndTheTable) {
    const char* shape = R"(
        ORG 8000h
main:   LD HL,%s
        LD A,(HL)
        OUT (1),A
idle:   JR idle
table:  DB 1,2,3,81h,92h
        DB 'HELLO WORLD',0
island:
)" MIDDLING_CODE R"(
        JP main
        DB 0FFh
)";
    struct table_case {
        const char* loaded;  // what main loads into HL
        bool island_is_code;
    };
    for (table_case c : {table_case{"table", false}, table_case{"0", true}}) {
        deep_run run = assemble_variant(shape, c.loaded, 0x8000);
        EXPECT_EQ(run.is_code("island"), c.island_is_code) << "LD HL," << c.loaded;
    }
}

// A routine that nothing calls, found by gap decoding, stores A at an
// address: in RAM, it is code; in the ROM's own bytes (the image of a rom),
// a store does nothing and the reading is data. An image that runs in RAM
// (platform none) writes to itself, and the rule does not fire there.
TEST(DeepData, GapReadingThatStoresIntoTheRomIsData) {
    const char* shape = R"(
        ORG 4000h
main:   CALL work
idle:   JR idle
work:   LD A,1
        RET
orphan: LD A,5
        ADD A,B
        LD (%s),A
        LD C,A
        INC C
        LD B,C
        OUT (1),A
        CALL work
        RET
        DB 0FFh
)";
    struct store_case {
        const char* address;
        deep_platform platform;
        bool orphan_is_code;
    };
    const store_case cases[] = {
        {"8000h", deep_platform::ROM, true},
        {"main", deep_platform::ROM, false},
        {"main", deep_platform::NONE, true},
    };
    for (const store_case& c : cases) {
        deep_request request;
        request.platform = c.platform;
        deep_run run = assemble_variant(shape, c.address, 0x4000, request);
        EXPECT_EQ(run.is_code("orphan"), c.orphan_is_code) << "LD (" << c.address << "),A" << (c.platform == deep_platform::ROM ? " (rom)" : " (none)");
    }
}

// The initial values of a compiled program's variables: LD HL,values /
// LD DE,ram / LD BC,count / LDIR copies them to RAM. Their bytes read as
// code (anchored by a CALL, 9 in 13) only at the bar of gap code; as the
// source of the copy, they need the higher one. Copied with a length that
// is not a constant, they are a gap like any other.
TEST(DeepData, SourceOfABlockCopyNeedsTheHigherBar) {
    const char* shape = R"(
        ORG 8000h
main:   LD HL,values
        LD DE,0C000h
        LD BC,%s
        LDIR
        CALL work
idle:   JR idle
work:   LD A,1
        RET
values:
)" MIDDLING_CODE R"(
        CALL work
        RET
        DB 0FFh
)";
    struct copy_case {
        const char* length;
        bool values_are_code;
    };
    for (copy_case c : {copy_case{"18", false}, copy_case{"(0C100h)", true}}) {
        deep_run run = assemble_variant(shape, c.length, 0x8000);
        EXPECT_EQ(run.is_code("values"), c.values_are_code) << "LD BC," << c.length;
    }
}

// A dictionary header in front of a word's code that nothing leads to:
// the link to the header before, then the name, counted. No gap trial
// starts on the link word (it would read the count byte as an operand and
// run on through the name); the code behind the name is taken on its own.
// With a count that does not match the name, the bytes are no counted
// name, and the trial from the link word reads them as code.
TEST(DeepData, NoGapTrialStartsOnTheLinkInFrontOfACountedName) {
    const char* shape = R"(
        ORG 8000h
main:   CALL work
idle:   JR idle
work:   LD A,1
        RET
header: DW 01BFh
        DB %s,'WORD'
code:   PUSH BC
        LD HL,(8040h)
        LD DE,8045h
        LD C,0
        CALL work
        POP BC
        RET
        DB 0FFh
)";
    struct header_case {
        const char* count;
        bool link_is_code;
    };
    for (header_case c : {header_case{"4", false}, header_case{"9", true}}) {
        deep_run run = assemble_variant(shape, c.count, 0x8000);
        EXPECT_TRUE(run.is_code("code")) << "count " << c.count;
        EXPECT_EQ(run.is_code("header"), c.link_is_code) << "count " << c.count;
    }
}

// Two colon words (CALL docol, then a list of addresses) that nothing
// leads to, and docol, which nothing else calls. The first trial through
// docol fails on its score alone, but it has shown what docol is: a
// threaded-code entry. A later call of docol then scores as the shape of a
// colon word does, and the words, with docol, are code. A call of a
// routine that no trial analysed (here one outside the image) is not that
// shape, and the second word stays data.
TEST(DeepData, CallOfARoutineShownToBeThreadedScoresAsAColonWord) {
    const char* shape = R"(
        ORG 8000h
main:   LD IY,8100h
        LD A,1
        OUT (1),A
idle:   JR idle
        DB 0FFh
first:  CALL docol
        DW 0C000h,0C002h
        DB 0FFh
docol:  POP HL
        PUSH BC
        LD B,H
        LD C,L
        JP (IY)
        DB 0FFh
second: CALL %s
        DW 0C004h,0C006h
        DB 0FFh
)";
    struct call_case {
        const char* routine;
        bool second_is_code;
    };
    for (call_case c : {call_case{"docol", true}, call_case{"0C000h", false}}) {
        deep_run run = assemble_variant(shape, c.routine, 0x8000);
        EXPECT_EQ(run.is_code("second"), c.second_is_code) << "CALL " << c.routine;
        if (c.second_is_code) {
            EXPECT_TRUE(run.is_code("docol"));
            EXPECT_TRUE(run.is_code("first"));
        }
    }
}
