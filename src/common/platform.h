// The calls that differ between the systems the program runs on: POSIX
// (platform.cpp) and Windows (platform_win32.cpp). CMake compiles one of the
// two. Everything above this seam is the same on both, so that both give
// the same console bytes, the same listing and the same exit status.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "stream_io.h"

// What stands behind a stream, as far as the console cares.
enum class stream_kind {
    TERMINAL,      // a terminal (POSIX) or a console window (Windows)
    REGULAR_FILE,  // a file on disk
    DEVICE,        // a character device that is not a terminal: /dev/null, NUL
    OTHER,         // a pipe, a socket, a stream in memory, a closed stream
};
stream_kind platform_stream_kind(FILE* stream);
// The same look, which also tells a look that failed (-1, errno set; `kind`
// is then OTHER) from one that succeeded (0).
int platform_look_at_stream(FILE* stream, stream_kind& kind);

// The characters a terminal shows. POSIX: UTF-8 when the locale's character
// set is UTF-8, else code page 932; UNNAMED when the locale is not installed
// (the console then reads the names of the locale variables). Windows: by
// the console's output code page, 932, 65001 (UTF-8) or any OTHER.
enum class terminal_text { CP932, UTF8, OTHER, UNNAMED };
terminal_text platform_terminal_text(FILE* stream);

// Writes code page 932 bytes to a console whose code page is neither 932 nor
// UTF-8, as the characters they stand for (Windows; POSIX never chooses
// this). A double-byte character cut at the end of one write is completed
// by the next. Returns how many of the n bytes were taken.
size_t platform_write_converted(FILE* stream, const char* bytes, size_t n);

// A random number that the input cannot know: the system's random source,
// or the clock where it has none to give yet.
uint32_t platform_random_seed();

// A clock in milliseconds that only goes forward; its zero means nothing.
long platform_now_ms();

// Before anything else runs: each of descriptors 0, 1 and 2 that is closed
// is opened on the null device (/dev/null, NUL), so that no file the program
// opens can take the place of standard output; on Windows standard input and
// output are also put in binary mode (no CR added, no byte changed). 0 on
// success; -1, with errno, when a descriptor could not be told open or
// closed, or a closed one could not be opened on the null device.
int platform_prepare_standard_streams();

// The two steps of io_drop_standard_error (stream_io.h): descriptor 2 onto
// the null device (0 on success, -1 with errno); and, when that failed,
// onto a pipe that nobody reads, or closed when no pipe can be made.
int platform_null_standard_error();
void platform_block_standard_error();

// A console pipe whose reader went away, or a file-size limit, ends a POSIX
// run with a signal by default; with both ignored the write fails instead.
// Windows has neither signal.
// 0 on success, -1 with errno when a signal could not be ignored.
int platform_ignore_ending_signals();

// The file-system calls behind io_describe, io_open_listing, io_lock and
// io_empty (stream_io.h), for a stream that has a descriptor.
int platform_describe(FILE* stream, file_facts& facts);
// The same for the file a name stands for, without opening it for reading
// or writing; -1 when there is no such file.
int platform_describe_name(const char* name, file_facts& facts);
FILE* platform_open_listing(const char* name);
FILE* platform_open_output(const char* name, bool& created);
FILE* platform_open_input(const char* name);
int platform_lock(FILE* stream);
int platform_empty(FILE* stream);
