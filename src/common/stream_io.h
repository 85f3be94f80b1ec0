// Every call that the program makes on a stream goes through these
// functions, so that a test can make any one of them fail the way the system
// would: the Nth call from the moment a fault is armed, whatever its kind,
// reports failure with errno EIO. With no fault armed they are the plain
// stdio calls.
#pragma once

#include <cstddef>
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

// Fault injection for the tests: arm(n) makes the nth call from now fail
// (1 is the very next call); arm(0) disarms. io_calls() counts the calls
// since the last arm.
void io_fault_arm(long n);
long io_calls();
