// The stretch records: what a trace finds when it reaches an instruction
// that an earlier trace of the same pass or run decoded.
//
// Why they exist. From an address on, the decoding depends on the bytes
// alone: every trace that stands at an address where an earlier trace
// decoded an instruction goes on through the same instructions as that
// trace did, queues no new row and no new label (their targets and
// addresses are in the tables already), and ends as that trace ended, with
// one proviso: a row that the earlier trace was not checked against (a row
// added since) may start inside one of the instructions from here on, and
// then the trace is rejected there. Without the records such a trace decodes
// the whole stretch again.
//
// Worked example: row 0 calls 0105H, 0104H, ..., 0100H in that order, and
// 0100H to 01FFH hold NOPs with a RET at 0200H. Without records row 1
// (0105H) decodes 252 instructions, row 2 (0104H) 253, ..., row 6 (0100H)
// 257: 1527 in all. With them row 1 decodes its 252 and is remembered; row 2
// decodes the NOP at 0104H and then stands at 0105H, an instruction of row
// 1's stretch, and closes at 0200H as row 1 did; so do the others: 257 in
// all. Now let 0200H hold an LD A,n instead, and row 0 call 0201H too, so
// that every trace is rejected at the top, and call 0100H first: row 1
// decodes 257 instructions and is rejected; row 2 starts at 0101H, an
// instruction of row 1's stretch, and is rejected at once, and so are the
// others: 257 in all again, against 1527 without records, or with records
// that hold only at a stretch's start.
//
// A record belongs to the row whose trace made it, and says:
//   - checked_rows: every row below it, other than the trace's own, was
//     checked against every instruction from the trace's start to its end
//     (by the decoding itself, or when the trace took a record on);
//   - rejected: the trace was rejected, because an instruction runs across
//     the start of a row; a later trace reaching it is rejected too, since
//     that row still starts there;
//   - end: where the block closed, when it was not rejected;
//   - reach: the last address whose bytes the decoding took;
//   - joined, join_at: the row whose stretch this trace ran into, and
//     where; NO_BLOCK_ROW when it ended by itself.
// The instructions a trace decoded itself are its own in an owner map by
// address. A trace that reaches an owned address whose owner has a record
// ends there as the record says, provided every row from checked_rows on
// that starts in (address, reach] starts on an instruction of the path
// (the owner's own instructions from the address on, then those of the
// stretch it joined, and so on); if one does not, the trace is rejected at
// that instruction. Where a late row starts outside the owner map (below
// row 0's start, or where the map could get no memory) the records cannot
// tell, and the trace decodes the stretch again. Row 0 is never checked
// against other rows, so it only takes records of traces that closed, and
// keeps none of its own.
//
// The records rest on starts that never move: a start written on a row that
// held one, or on a row below some record's checked_rows, forgets them all
// (the passes never do either).
#pragma once

#include <cstdint>

// The owner map covers every address from the first one asked about after
// forget_stretches, row 0's start (no trace decodes below the start
// address), up to the top of the image, in chunks of this many addresses:
// a chunk gets its memory when a trace first stands in it, so that a run
// touches the map where its traces went and nowhere else, and an image of
// any size is covered. (Each trace then decodes an instruction at most once
// for every record it meets, whatever the image's size.)
constexpr int32_t OWNER_CHUNK = 1 << 16;

enum class recorded_outcome : uint8_t {
    NONE,      // no record applies: decode the instruction
    REJECTED,  // the trace is rejected
    CLOSED,    // the block closes at `end`
};

struct stretch_answer {
    recorded_outcome outcome;
    int32_t end;  // CLOSED: the block's end
};

// The trace of `row` stands at `address`, an instruction boundary, with
// rows 0..rows_in_use-1 in use. When no record applies, the address becomes
// an instruction of the trace's own.
stretch_answer records_at(int16_t row, int32_t address, int rows_in_use);

// The trace of `row` has ended: rejected, or closed at `end`, its decoding
// having taken the bytes through `reach`; checked_rows rows were in use when
// it began.
void remember_trace(int16_t row, int checked_rows, bool rejected, int32_t end, int32_t reach);

// The highest checked_rows of any record, 0 with none.
int rows_checked_by_records();
