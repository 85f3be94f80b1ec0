// Entry points of the deep analysis: the vectors of a ROM, an MSX
// cartridge header, a CP/M program, --entry; each with its evidence, and
// the cases where an image's bytes look like the convention but are not.

#include "deep_fixture.h"

namespace {

// A ROM at 0: the reset jumps over the vectors; RST 08H, the interrupt at
// 0038H and the NMI at 0066H have handlers that nothing calls; RST 10H to
// 30H are erased (FF).
const char ROM_WITH_VECTORS[] = R"(
        ORG 0
reset:  DI
        JP start
        DS 8-$,0FFh
rst08:  PUSH AF
        LD A,1
        POP AF
        RET
        DS 10h-$,0FFh
rst10:  DS 38h-$,0FFh
rst38:  EI
        RETI
        DS 66h-$,0FFh
nmi:    RETN
start:  LD SP,0
        IM 1
        EI
idle:   JR idle
)";

TEST(DeepEntries, RomVectorsThatHoldCodeAreEntriesAndErasedOnesAreNot) {
    deep_run run = assemble_and_analyse(ROM_WITH_VECTORS, 0);
    EXPECT_EQ(run.map.platform, "rom");
    EXPECT_DEEP_REGION(run, "reset", deep_kind::CODE, deep_evidence::ENTRY, 1.0, 1.0);
    // A jump goes on with the reading it leaves: `start` belongs to the entry's.
    EXPECT_DEEP_REGION(run, "start", deep_kind::CODE, deep_evidence::ENTRY, 1.0, 1.0);
    for (const char* vector : {"rst08", "rst38", "nmi"}) {
        EXPECT_DEEP_REGION(run, vector, deep_kind::CODE, deep_evidence::VECTOR, 0.8, 0.95);
        EXPECT_EQ(run.region(vector).evidence_at, run.at(vector));
    }
    // Erased memory decodes as RST 38H: it is fill, never a vector.
    EXPECT_FALSE(run.is_code("rst10"));
    EXPECT_EQ(run.region("rst10").kind, deep_kind::FILL);
    EXPECT_EQ(run.map.entries, (std::vector<int32_t>{0, run.at("rst08"), run.at("rst38"), run.at("nmi")}));
}

TEST(DeepEntries, PlatformNoneTriesNoVectors) {
    deep_request request;
    request.platform = deep_platform::NONE;
    deep_run run = assemble_and_analyse(ROM_WITH_VECTORS, 0, request);
    EXPECT_EQ(run.map.platform, "none");
    EXPECT_FALSE(run.is_code("rst08"));
    EXPECT_FALSE(run.is_code("nmi"));
    EXPECT_TRUE(run.is_code("start"));
}

TEST(DeepEntries, ModeTwoInterruptTableFromTheValueOfI) {
    // LD A,page / LD I,A / IM 2: the words at the page's start are the
    // handlers, as far as they trace as code; the text behind them is not.
    deep_run run = assemble_and_analyse(R"(
        ORG 0F200h
start:  LD A,vectors >> 8
        LD I,A
        IM 2
        EI
idle:   JR idle
        DS 0F300h-$,0
vectors: DW rx,tx
after:  DB "NO MORE",0
rx:     PUSH AF
        IN A,(0)
        POP AF
        EI
        RETI
tx:     EI
        RETI
)", 0xF200);
    deep_region table = run.region("vectors");
    EXPECT_EQ(table.kind, deep_kind::POINTERS);
    EXPECT_EQ(table.evidence, deep_evidence::VECTOR);
    EXPECT_EQ(table.last, run.at("after") - 1);
    EXPECT_DEEP_REGION(run, "rx", deep_kind::CODE, deep_evidence::VECTOR, 0.8, 0.9);
    EXPECT_DEEP_REGION(run, "tx", deep_kind::CODE, deep_evidence::VECTOR, 0.8, 0.9);
    EXPECT_FALSE(run.is_code("after"));
}

const char MSX_CARTRIDGE[] = R"(
        ORG 4000h
header: DB "AB"
        DW init, stmt, 0, 0
        DS 6,0
init:   LD A,15
        CALL 00A2h
        CALL helper
        RET
stmt:   SCF
        RET
helper: LD HL,0F000h
        LD (HL),A
        RET
)";

TEST(DeepEntries, MsxHeaderWordsAreEntriesAndTheHeaderIsData) {
    deep_run run = assemble_and_analyse(MSX_CARTRIDGE, 0x4000);
    EXPECT_EQ(run.map.platform, "msx");
    deep_region header = run.region("header");
    EXPECT_EQ(header.kind, deep_kind::WORDS);
    EXPECT_EQ(header.last, run.at("init") - 1);
    EXPECT_DEEP_REGION(run, "init", deep_kind::CODE, deep_evidence::ENTRY, 1.0, 1.0);
    EXPECT_EQ(run.region("init").evidence_at, run.at("header") + 2);
    EXPECT_DEEP_REGION(run, "stmt", deep_kind::CODE, deep_evidence::ENTRY, 1.0, 1.0);
    EXPECT_DEEP_REGION(run, "helper", deep_kind::CODE, deep_evidence::TRACE, 1.0, 1.0);
    // The BIOS call below the cartridge is a call out of the image, not a
    // reason to doubt the code.
    EXPECT_TRUE(run.has_xref(run.at("init") + 2, 0xA2, deep_xref_kind::CALL));
}

TEST(DeepEntries, AbWithoutPlausibleAddressesIsNoHeader) {
    // "AB" followed by words that point outside the image: an ordinary
    // program that happens to begin with LD B,C / LD B,D.
    deep_run run = assemble_and_analyse(R"(
        ORG 4000h
go:     LD B,C
        LD B,D
        JP next
next:   LD A,B
        RET
)", 0x4000);
    EXPECT_EQ(run.map.platform, "none");
    EXPECT_DEEP_REGION(run, "go", deep_kind::CODE, deep_evidence::ENTRY, 1.0, 1.0);
    EXPECT_TRUE(run.is_code("next"));
}

TEST(DeepEntries, CpmProgramAndGivenEntries) {
    // A CP/M program with a routine that nothing leads to.
    const char* const program = R"(
        ORG 100h
main:   LD C,9
        LD DE,0
        CALL 5
        JP 0
other:  LD A,(5Dh)
        CP 20h
        RET
)";
    deep_request request;
    deep_run probe = assemble_and_analyse(program, 0x100, request);
    EXPECT_EQ(probe.map.platform, "cpm");
    EXPECT_DEEP_REGION(probe, "main", deep_kind::CODE, deep_evidence::ENTRY, 1.0, 1.0);
    // Nothing leads to `other`, and it is too short to be taken from the gap.
    EXPECT_FALSE(probe.is_code("other"));

    request.entries = {probe.at("other")};
    deep_run run = assemble_and_analyse(program, 0x100, request);
    EXPECT_DEEP_REGION(run, "other", deep_kind::CODE, deep_evidence::ENTRY, 1.0, 1.0);
    EXPECT_EQ(run.map.entries, (std::vector<int32_t>{run.at("main"), run.at("other")}));
}

}  // namespace
