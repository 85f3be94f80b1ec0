// Every call that the program makes on a stream goes through these
// functions, so that a test can make any one of them fail the way the system
// would: the Nth call from the moment a fault is armed, whatever its kind,
// reports failure with errno EIO. With no fault armed they are the plain
// stdio calls (or, for io_describe, io_open_listing, io_lock and io_empty,
// the platform's: platform.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

FILE* io_open(const char* name, const char* mode);
// Reads up to n bytes; returns how many arrived. `failed` tells a read error
// from the end of the stream.
size_t io_read(FILE* stream, void* buffer, size_t n, bool& failed);
// Writes n bytes; returns how many the stream took.
size_t io_write(FILE* stream, const void* buffer, size_t n);
// Positions the stream at `position` from its beginning; 0 on success.
int io_seek(FILE* stream, long position);
int io_flush(FILE* stream);
// Closes the stream in any case; 0 on success.
int io_close(FILE* stream);

// What the file system says of the file open on a stream: which file it is
// (for regular files, the device and the index that tell it from every
// other file, whatever names it has) and the marks that change when its
// contents change. A stream with no descriptor behind it (one of the tests'
// streams in memory) is no file of the file system: `file` is false.
struct file_facts {
    bool file = false;     // a descriptor of the file system stands behind the stream
    bool regular = false;  // a regular file, not a device, FIFO or socket
    unsigned long long device = 0;
    unsigned long long index = 0;
    long long size = 0;
    long long modified_s = 0, modified_ns = 0;  // last change of the contents
    long long changed_s = 0, changed_ns = 0;    // last change of the contents or the file's own data
};
// 0 on success.
int io_describe(FILE* stream, file_facts& facts);
// The same for the file a name stands for, which need not be open; -1 also
// when there is no such file.
int io_describe_name(const char* name, file_facts& facts);
// True when both are the same regular file.
bool same_regular_file(const file_facts& a, const file_facts& b);
// True when the contents of a file may have changed between the two looks.
bool contents_changed(const file_facts& before, const file_facts& after);

// What kind of stream (a terminal, a regular file, a device or another: the
// enum of platform.h) stands behind `stream`, as a number of stream_kind;
// 0 on success, -1 when the look failed (the kind is then "another").
int io_stream_kind(FILE* stream, int& kind);

// A checksum of every byte of the stream from its beginning to its end, in
// `sum`; the stream is left at its beginning. 0 on success, -1 when a read
// or a positioning failed. For a regular file only: a pipe would be used up.
int io_checksum(FILE* stream, uint64_t& sum);

// Opens the named file for writing in binary mode, creating it when it does
// not exist, WITHOUT emptying it: the caller first makes sure that it is not
// a file the run must not write over, then takes the lock and empties it.
// The descriptor is not inherited by any program started later.
FILE* io_open_listing(const char* name);
// The same open for the guard of the outputs (output_guard.h): a file that
// does not exist is created new (exclusively, so that the run knows the file
// is its own), one that exists is opened as it is. `created` says which, so
// that a refused run can remove what it created and leave nothing behind.
FILE* io_open_output(const char* name, bool& created);
// Opens the named file for reading in binary mode without waiting: a FIFO
// with no writer does not hold the run up (the caller refuses what is not a
// regular file). The descriptor is not inherited by any program started
// later.
FILE* io_open_input(const char* name);
// Before anything else runs: a closed descriptor of the three standard
// streams is opened on the null device (platform.h). The work is done in
// any case; 0 on success, -1 when a descriptor could not be told open or
// could not be opened, so that the run can say so and end as a failure.
int io_prepare_standard_streams();
// Points standard error (descriptor 2) at the null device, so that nothing
// written to it later reaches the file it was; the file is left as it is.
// When that fails, descriptor 2 is pointed at a pipe that nobody reads (a
// write to it fails: SIGPIPE is ignored) and stays taken, so that no file
// opened later can become standard error; only when that fails too is it
// closed. 0 when it is on the null device; -1 otherwise, and the run must
// not end as a success.
int io_drop_standard_error();
// Removes the named file; 0 on success.
int io_remove(const char* name);
// Waits for an exclusive lock on the file, held until the stream is closed,
// so that two runs never write one file at once. 0 on success, and also
// where the file system does not lock.
int io_lock(FILE* stream);
// Empties the file open on the stream; 0 on success.
int io_empty(FILE* stream);

// Streams in memory, for the tests, on every platform: io_open_memory
// returns a FILE* that is no stdio stream (pass it to no stdio function)
// and that the io_* calls above hand to these functions, with `self`. A
// null function fails its call (a seek, a read or a write), or does
// nothing (a close). The stream is no file of the file system: io_describe
// says `file` false, as for a pipe. io_close frees it; at most 16 are open
// at once, and io_open_memory returns nullptr beyond.
struct io_memory_calls {
    size_t (*read)(void* self, void* buffer, size_t n, bool& failed);
    size_t (*write)(void* self, const void* buffer, size_t n);
    int (*seek)(void* self, long position);
    int (*close)(void* self);
};
FILE* io_open_memory(const io_memory_calls& calls, void* self);
bool io_in_memory(FILE* stream);
// Frees the slot of a stream in memory without closing it, giving back its
// calls and self, so that another copy of this file (the tests load the
// program's code twice) can take the stream over with its own
// io_open_memory. False for any other stream.
bool io_release_memory(FILE* stream, const io_memory_calls*& calls, void*& self);

// Fault injection for the tests: arm(n) makes the nth call from now fail
// (1 is the very next call); arm(0) disarms. io_calls() counts the calls
// since the last arm.
void io_fault_arm(long n);
// After io_fault_arm(n): the mth call from that arm fails too (m > n), for
// a run that must meet a second fault on its way out of the first (the
// removal of a file it created, on a refusal).
void io_fault_arm_also(long m);
long io_calls();
// Counts one call of the seam, for the seam's calls that live in other
// files (stream_io_process.cpp): true when this call is the one to fail,
// with errno set to EIO.
bool io_fault_due();
