// The confidences that the deep analysis gives its readings, in one place,
// so that their order can be read and kept.
//
// A confidence is reported, not used to decide: which reading wins a
// byte is decided by the order of the passes and by the evidence against
// a reading (flow into data, undecodable bytes, a gap trial's score), never
// by comparing confidences. The formats write it (JSON, TSV, ctl, html),
// and the html page marks a region below one half as doubtful.
//
// None of these values was measured: there is no figure of how often each
// kind of evidence is right. They are an ordering between kinds of
// evidence, and only the order carries meaning:
// - given by the user or by the platform's header (1.0): certain;
// - read from code that states its own extent (a run of JP nn, a dispatch
//   whose index is checked against a count): near certain;
// - a restart or NMI vector of a ROM, a run of fill, text that an
//   instruction names: the hardware or the program points at it, but
//   nothing proves it is used as read;
// - a table that nothing bounds, text that nothing names, the words of a
//   threaded list: the shape alone speaks for it;
// - gap code, found by its score with nothing leading there: the least
//   sure reading that is still above the doubt line of one half.
// A reading found by flow from another one takes that one's confidence,
// times a factor below 1 where the step itself is a guess (an address
// pushed or stored rather than jumped to); so an address that gap code
// stores ends below the doubt line (0.6 x 0.8), and is marked doubtful.
#pragma once

// An entry or region that the user gives (the start, --entry, the control
// file) or that the platform fixes (a CP/M program's load address, a
// ROM's header and the entries it declares): certain by definition, since
// it is what the user or the platform says stands there.
constexpr double GIVEN_CONFIDENCE = 1.0;

// A run of JP nn at a regular step: each entry is an instruction, and the
// run itself is its extent.
constexpr double ENTRY_TABLE_CONFIDENCE = 0.95;
// A table behind JP (rr) whose index the code checks against a count: the
// code says how long the table is.
constexpr double CHECKED_TABLE_CONFIDENCE = 0.95;
// A table behind JP (rr) with no index check, or a run of words in data
// that point at routines: its end is guessed (the first entry that is no
// plausible code address), so it ranks below a table that code bounds.
constexpr double UNCHECKED_TABLE_CONFIDENCE = 0.85;
constexpr double POINTER_TABLE_CONFIDENCE = 0.85;

// A restart or NMI vector of a ROM that decodes to plausible code: the
// processor goes there, but a ROM need not use every vector, so it ranks
// below an entry the header declares and below a table that code bounds.
constexpr double VECTOR_CONFIDENCE = 0.9;

// A run of one byte value of FILL_MIN_RUN bytes or more: rarely anything
// but padding or a cleared area.
constexpr double FILL_CONFIDENCE = 0.9;
// Text that an instruction names (LD HL,string) and that ends as strings
// end: the program points at it.
constexpr double NAMED_TEXT_CONFIDENCE = 0.9;
// Text that nothing names: only its characters and its end speak for it.
constexpr double TEXT_CONFIDENCE = 0.8;
// A counted string that nothing names: the count byte is one more guess
// (any byte whose low five bits match the run's length reads as one), so
// it ranks below terminated text.
constexpr double COUNTED_TEXT_CONFIDENCE = 0.7;

// Data behind a call of a routine that consumes it: as sure as the call,
// a little less, since its length is read from what the routine does.
constexpr double INLINE_DATA_FACTOR = 0.95;
// The words behind a call of a threaded interpreter's entry, and the code
// they point at: a list is told from other words only by where its
// entries point.
constexpr double THREAD_LIST_CONFIDENCE = 0.8;
// An address that code pushes before a jump (a return address made by
// hand): it is code when the routine returns, which the trace does not
// prove.
constexpr double PUSHED_RETURN_FACTOR = 0.9;
// An address that code stores into memory (a vector patched at run time):
// it may be code or data, so it ranks below a pushed return address.
constexpr double STORED_ADDRESS_FACTOR = 0.8;

// Code decoded from a gap by its score, with nothing leading there: below
// every other reading, but above the doubt line of one half, since a
// trial is kept only when it meets no evidence against it.
constexpr double GAP_CONFIDENCE = 0.6;
