// Entry points: the start, the user's entries, and those that the image
// declares by its platform's conventions, each with its evidence.
//
// The platform is guessed from the image's own bytes and load address:
// - msx: "AB" at the image's first two bytes, then words INIT, STATEMENT,
//   DEVICE (0 or an address in the image) and TEXT, as a cartridge
//   header lays them out;
// - cpm: loaded at 0100H, where a program of that system starts;
// - rom: loaded at 0, where the CPU starts and its restart vectors stand;
// - none: anything else.

#include "confidence.h"
#include "deep_work.h"

namespace {

constexpr int32_t MSX_HEADER_BYTES = 16;
constexpr int32_t CPM_LOAD = 0x100;
constexpr int32_t NMI_VECTOR = 0x66;
// The restart vectors: RST 00H .. RST 38H, one every 8 bytes.
constexpr int32_t RESTART_STEP = 8;
constexpr int32_t RESTART_LAST = 0x38;

// The header's three code words (INIT, STATEMENT, DEVICE), at these
// offsets from its start; TEXT (offset 8) points at BASIC text, not code.
constexpr int32_t MSX_CODE_WORDS[] = {2, 4, 6};

bool has_msx_header(const deep_work& work) {
    if (!work.contains(work.offset + MSX_HEADER_BYTES - 1)) return false;
    if (work.at(work.offset) != 'A' || work.at(work.offset + 1) != 'B') return false;
    int addresses = 0;
    for (int32_t at : MSX_CODE_WORDS) {
        int32_t word = work.word_at(work.offset + at);
        if (word == 0) continue;
        if (!work.contains(word) || word < work.offset + MSX_HEADER_BYTES) return false;
        ++addresses;
    }
    return addresses > 0;
}

// A vector holds code when its first instruction decodes to a documented
// instruction and its bytes are not a run of one value (erased or zeroed
// memory decodes as RST 38H or NOP).
bool vector_is_plausible(deep_work& work, int32_t vector) {
    if (!work.contains(vector + 3) || work.one_value(vector, 4)) return false;
    decoded_insn insn;
    return work.decode(vector, insn) && !unused_encoding(insn);
}

void add_msx_header(deep_work& work, std::vector<trace_seed>& seeds) {
    deep_claim header;
    header.kind = deep_kind::WORDS;
    header.evidence = deep_evidence::ENTRY;
    header.evidence_at = work.offset;
    header.confidence = GIVEN_CONFIDENCE;
    int32_t claim = work.add_claim(header);
    work.claim_bytes(work.offset, work.offset + MSX_HEADER_BYTES - 1, claim);
    for (int32_t at : MSX_CODE_WORDS) {
        int32_t word = work.word_at(work.offset + at);
        if (word == 0) continue;
        work.add_xref(work.offset + at, word, deep_xref_kind::TABLE);
        seeds.push_back({word, deep_evidence::ENTRY, work.offset + at, GIVEN_CONFIDENCE});
    }
}

}  // namespace

deep_platform guess_platform(const deep_work& work, deep_platform asked) {
    if (asked != deep_platform::AUTO) return asked;
    if (has_msx_header(work)) return deep_platform::MSX;
    if (work.offset == CPM_LOAD) return deep_platform::CPM;
    if (work.offset == 0) return deep_platform::ROM;
    return deep_platform::NONE;
}

const char* platform_name(deep_platform platform) {
    switch (platform) {
    case deep_platform::CPM:
        return "cpm";
    case deep_platform::MSX:
        return "msx";
    case deep_platform::ROM:
        return "rom";
    default:
        return "none";
    }
}

std::vector<trace_seed> find_entries(deep_work& work, const deep_request& request, deep_platform platform) {
    std::vector<trace_seed> seeds;
    if (platform == deep_platform::MSX && has_msx_header(work)) add_msx_header(work, seeds);
    if (work.contains(request.start) && !work.claimed(request.start)) {
        seeds.push_back({request.start, deep_evidence::ENTRY, request.start, GIVEN_CONFIDENCE});
    }
    for (int32_t entry : request.entries) {
        if (work.contains(entry)) seeds.push_back({entry, deep_evidence::ENTRY, entry, GIVEN_CONFIDENCE});
    }
    for (const user_entry& entry : request.controls.entries) {
        if (work.contains(entry.address)) seeds.push_back({entry.address, deep_evidence::USER, entry.address, GIVEN_CONFIDENCE});
    }
    if (platform == deep_platform::CPM && work.contains(CPM_LOAD)) {
        seeds.push_back({CPM_LOAD, deep_evidence::ENTRY, CPM_LOAD, GIVEN_CONFIDENCE});
    }
    for (const trace_seed& seed : seeds) work.entries.push_back(seed.address);
    return seeds;
}

// The vectors are tried, not assumed: analyse_deep traces them as trials
// after the firm entries, so that a vector that runs into data is dropped.
std::vector<trace_seed> find_vectors(deep_work& work, deep_platform platform) {
    std::vector<trace_seed> vectors;
    if (platform != deep_platform::ROM) return vectors;
    for (int32_t v = 0; v <= RESTART_LAST; v += RESTART_STEP) {
        if (work.contains(v) && vector_is_plausible(work, v)) vectors.push_back({v, deep_evidence::VECTOR, v, VECTOR_CONFIDENCE});
    }
    if (work.contains(NMI_VECTOR) && vector_is_plausible(work, NMI_VECTOR)) {
        vectors.push_back({NMI_VECTOR, deep_evidence::VECTOR, NMI_VECTOR, VECTOR_CONFIDENCE});
    }
    return vectors;
}
