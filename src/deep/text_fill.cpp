// Text and fill in the bytes that no reading holds yet.
//
// Text is a run of printable characters that ends as a program's strings
// end: a 0 byte, a '$', a last character with bit 7 set, a line end; or
// that a count byte in front of it measures (the names of a dictionary).
// A run that an instruction names (LD HL,string) needs fewer characters
// than one that nothing names. Fill is a run of one byte value.

#include "confidence.h"
#include "deep_work.h"

namespace {

// Unnamed text needs this many characters and this share of letters and
// spaces among them. Code decoded as characters rarely has five in a row
// that are mostly letters: over the code of the test programs, no run
// reached both.
constexpr int32_t TEXT_MIN_RUN = 5;
constexpr double TEXT_LETTER_SHARE = 0.6;
// Named text: two characters and a terminator (a "Y$" prompt). An
// instruction that names the address is already the evidence, so the
// run only has to be text at all; one character would take any word
// whose high byte is 0 (a byte and its terminator) for a string.
constexpr int32_t NAMED_TEXT_MIN_RUN = 2;
// A run this long needs no terminator: text in fixed-width fields (padded
// names, lines of a screen) has none. Not measured: it is more than three
// times TEXT_MIN_RUN, which no run in the code of the test programs
// reached; unnamed, it needs TEXT_LETTER_SHARE of letters and spaces like
// any unnamed text.
constexpr int32_t TEXT_LONG_RUN = 16;
// A counted name has 2 to 31 characters (the low five bits of the count
// byte; dictionaries keep flags in the others).
constexpr int32_t COUNTED_MIN = 2;
constexpr uint8_t COUNT_MASK = 0x1F;
// Fill: at least this many bytes of one value. Shorter runs of 0 occur
// in tables and in code (NOP padding before an aligned routine is taken by
// the gap decoding when it leads somewhere).
constexpr int32_t FILL_MIN_RUN = 8;

constexpr uint8_t CR = 0x0D;
constexpr uint8_t LF = 0x0A;
constexpr uint8_t TAB = 0x09;

bool printable(uint8_t b) { return b >= 0x20 && b < 0x7F; }
bool in_text(uint8_t b) { return printable(b) || b == CR || b == LF || b == TAB; }
// Unnamed text has no tabs: code has many 09 bytes (ADD HL,BC).
bool in_unnamed_text(uint8_t b) { return printable(b) || b == CR || b == LF; }
bool letter_or_space(uint8_t b) {
    return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == ' ' || b == '\'' || b == ',' || b == '.';
}

double letter_share(const deep_work& work, int32_t start, int32_t length) {
    int letters = 0;
    for (int32_t a = start; a < start + length; ++a) letters += letter_or_space(work.at(a) & 0x7F) ? 1 : 0;
    return length > 0 ? static_cast<double>(letters) / length : 0.0;
}

// A count byte, then that many characters.
int32_t counted_length(const deep_work& work, int32_t address) {
    int32_t count = work.at(address) & COUNT_MASK;
    if (count < COUNTED_MIN || !work.contains(address + count)) return 0;
    for (int32_t a = address + 1; a <= address + count; ++a) {
        uint8_t b = work.at(a);
        // The last character may carry bit 7 as well.
        if (!printable(a == address + count ? b & 0x7F : b)) return 0;
    }
    if (letter_share(work, address + 1, count) < TEXT_LETTER_SHARE) return 0;
    return count + 1;
}

// The characters of text from address on; a string that an instruction
// names ends at its first '$' (the strings of a CP/M program's print call
// end so).
int32_t text_run(const deep_work& work, int32_t address, bool named) {
    int32_t run = 0;
    while (work.contains(address + run) && (named ? in_text(work.at(address + run)) : in_unnamed_text(work.at(address + run)))) {
        if (named && work.at(address + run) == '$') return run + 1;
        ++run;
    }
    return run;
}

// The length of a run of text that ends as a string ends, 0 when it does
// not; `chars` gets the characters that count towards its minimum.
int32_t ended_length(const deep_work& work, int32_t end, int32_t run, int32_t& chars) {
    chars = run;
    if (run > 0 && work.at(end - 1) == '$') return run;  // a '$' ends it even when a 0 follows
    if (work.contains(end) && work.at(end) == 0) return run + 1;
    if (work.contains(end) && (work.at(end) & 0x80) != 0 && printable(work.at(end) & 0x7F)) {
        chars = run + 1;
        return run + 1;
    }
    if (run > 0 && (work.at(end - 1) == CR || work.at(end - 1) == LF)) return run;
    if (run >= TEXT_LONG_RUN) return run;
    return 0;
}

// The run of text characters from address, and how it ends; `run` gets its
// length whatever the verdict, so that a scan can step over it.
int32_t terminated_length(const deep_work& work, int32_t address, bool named, int32_t& run) {
    run = text_run(work, address, named);
    int32_t min_run = named ? NAMED_TEXT_MIN_RUN : TEXT_MIN_RUN;
    int32_t chars = run;
    int32_t length = ended_length(work, address + run, run, chars);
    if (length == 0 || chars < min_run) return 0;
    if (!named && letter_share(work, address, length) < TEXT_LETTER_SHARE) return 0;
    return length;
}

void claim_text(deep_work& work, int32_t start, int32_t length, int32_t evidence_at, double confidence) {
    deep_claim text;
    text.kind = deep_kind::TEXT;
    text.evidence = deep_evidence::TEXT;
    text.evidence_at = evidence_at;
    text.confidence = confidence;
    work.claim_bytes(start, start + length - 1, work.add_claim(text));
}

}  // namespace

int32_t text_length(const deep_work& work, int32_t address, bool named) {
    if (!work.contains(address)) return 0;
    int32_t run = 0;
    int32_t length = terminated_length(work, address, named, run);
    if (length == 0) length = counted_length(work, address);
    return length;
}

int find_fill(deep_work& work) {
    int found = 0;
    for (int32_t p = work.offset; p <= work.last;) {
        if (work.claimed(p)) {
            ++p;
            continue;
        }
        int32_t run = 1;
        // A run ends where something refers to an address: another region
        // begins there (a table whose first byte is 0, behind zeros).
        while (work.contains(p + run) && work.at(p + run) == work.at(p) && !work.claimed(p + run) &&
               !work.referenced[work.index(p + run)]) {
            ++run;
        }
        if (run >= FILL_MIN_RUN) {
            deep_claim fill;
            fill.kind = deep_kind::FILL;
            fill.evidence = deep_evidence::FILL;
            fill.evidence_at = p;
            fill.confidence = FILL_CONFIDENCE;
            work.claim_bytes(p, p + run - 1, work.add_claim(fill));
            ++found;
        }
        p += run;
    }
    return found;
}

bool take_named_text(deep_work& work, int32_t address) {
    if (work.claimed(address)) return false;
    int32_t length = text_length(work, address, true);
    if (length == 0 || !work.unclaimed(address, address + length - 1)) return false;
    claim_text(work, address, length, address, NAMED_TEXT_CONFIDENCE);
    return true;
}

int find_named_text(deep_work& work) {
    int found = 0;
    for (size_t i = 0; i < work.xrefs.size(); ++i) {
        deep_xref x = work.xrefs[i];
        if (x.kind != deep_xref_kind::ADDRESS_LOAD || !work.contains(x.to) || work.claimed(x.to)) continue;
        int32_t length = text_length(work, x.to, true);
        if (length == 0 || !work.unclaimed(x.to, x.to + length - 1)) continue;
        claim_text(work, x.to, length, x.from, NAMED_TEXT_CONFIDENCE);
        ++found;
    }
    return found;
}

int32_t counted_text_length(const deep_work& work, int32_t address) { return counted_length(work, address); }

int find_text(deep_work& work) {
    int found = 0;
    for (int32_t p = work.offset; p <= work.last;) {
        if (work.claimed(p)) {
            ++p;
            continue;
        }
        int32_t run = 0;
        int32_t length = terminated_length(work, p, false, run);
        double confidence = TEXT_CONFIDENCE;
        if (length == 0 && (length = counted_length(work, p)) != 0) confidence = COUNTED_TEXT_CONFIDENCE;
        if (length > 0 && work.unclaimed(p, p + length - 1)) {
            claim_text(work, p, length, p, confidence);
            ++found;
            p += length;
        } else {
            p += run > 0 ? run : 1;
        }
    }
    return found;
}
