// The working model of one deep analysis (deep_work.h).

#include "deep_work.h"

// The image is held by reference and must outlive this object. An image of 3 bytes at 100H gives
// last = 102H; an empty one gives last = offset - 1, so contains() is false for every address.
deep_work::deep_work(const std::vector<uint8_t>& image, int32_t image_offset)
    : bytes(image),
      offset(image_offset),
      last(image_offset + static_cast<int32_t>(image.size()) - 1),
      claim_of(image.size(), -1),
      insn_start(image.size(), 0),
      referenced(image.size(), 0),
      refuted(image.size(), 0),
      named_data(image.size(), 0),
      copied(image.size(), 0),
      pending_start(image.size(), 0),
      pending_code(image.size(), 0),
      pending_data(image.size(), 0),
      decoded(image.size()),
      decode_state(image.size(), DECODE_UNKNOWN),
      trial_budget(TRIAL_WORK_PER_BYTE * static_cast<long>(image.size())) {}

bool deep_work::unclaimed(int32_t start, int32_t last_address) const {
    for (int32_t a = start; a <= last_address; ++a) {
        if (claimed(a)) return false;
    }
    return true;
}

// Only the far end is tested here, so address itself must already lie in the image.
bool deep_work::one_value(int32_t address, int32_t count) const {
    if (!contains(address + count - 1)) return false;
    for (int32_t a = address + 1; a < address + count; ++a) {
        if (at(a) != at(address)) return false;
    }
    return true;
}

// A failure is kept as DECODE_NONE, so decode() does not run the decoder there again.
void deep_work::decode_first(size_t i, int32_t address) {
    bool ok = decode_memory(bytes.data() + i, bytes.size() - i, address, undocumented_rows, decoded[i]);
    decode_state[i] = ok ? DECODE_OK : DECODE_NONE;
}

// Claims are referred to by index because push_back may move them: a pointer from claim_at() does
// not survive this call.
int32_t deep_work::add_claim(const deep_claim& claim) {
    claims.push_back(claim);
    return static_cast<int32_t>(claims.size() - 1);
}

// The first claim on a byte stands; bytes already claimed are skipped.
void deep_work::claim_bytes(int32_t start, int32_t last_address, int32_t claim) {
    for (int32_t a = start; a <= last_address; ++a) {
        if (!claimed(a)) claim_of[index(a)] = claim;
    }
}

// A target outside the image is still recorded, but has no byte to mark. A READ marks both
// referenced and named_data, a CALL only referenced.
void deep_work::add_xref(int32_t from, int32_t to, deep_xref_kind kind) {
    xrefs.push_back({from, to, kind});
    if (contains(to)) referenced[index(to)] = 1;
    bool data = kind == deep_xref_kind::ADDRESS_LOAD || kind == deep_xref_kind::READ || kind == deep_xref_kind::WRITE;
    if (data && contains(to)) named_data[index(to)] = 1;
}

void deep_work::add_conflict(int32_t start, int32_t last_address, const deep_claim& loser) {
    deep_conflict c;
    c.start = start;
    c.last = last_address;
    c.kind = loser.kind;
    c.evidence = loser.evidence;
    c.evidence_at = loser.evidence_at;
    c.confidence = loser.confidence;
    conflicts.push_back(c);
}
