// The Windows side of the platform seam, in the suite built for Windows
// (run under wine): what the console takes a stream for, the identity of
// files whatever the case of their names, the listing's lock and emptying,
// and standard handles that the program is started without.

// windows.h without the sockets, whose macros (NO_ADDRESS) take names of
// the program's own.
#define WIN32_LEAN_AND_MEAN
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "console.h"
#include "platform.h"
#include "stream_io.h"
#include "test_support.h"

namespace {

// A file, the null device and a pipe are what a redirected console is; none
// is a console window, so each gets code page 932, and only the file and
// the device have their lines gathered.
TEST(PlatformWin32, StreamKindsAndTheConsoleChoices) {
    TempDir dir;
    FILE* file = std::fopen(dir.file("console.txt").c_str(), "wb");
    FILE* null_device = std::fopen("NUL", "wb");
    int ends[2];
    ASSERT_EQ(_pipe(ends, 4096, _O_BINARY), 0);
    FILE* pipe_in = _fdopen(ends[1], "wb");
    ASSERT_NE(file, nullptr);
    ASSERT_NE(null_device, nullptr);
    ASSERT_NE(pipe_in, nullptr);
    struct kind_case {
        const char* what;
        FILE* stream;
        stream_kind kind;
        console_flushing flushing;
    };
    const kind_case cases[] = {
        {"file", file, stream_kind::REGULAR_FILE, console_flushing::GATHERED},
        {"NUL", null_device, stream_kind::DEVICE, console_flushing::GATHERED},
        {"pipe", pipe_in, stream_kind::OTHER, console_flushing::EVERY_LINE},
    };
    FILE* own = console_out;
    for (const kind_case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(platform_stream_kind(c.stream), c.kind);
        console_out = c.stream;
        EXPECT_EQ(choose_console_flushing(), c.flushing);
        EXPECT_EQ(choose_console_encoding(), console_encoding::CP932);
    }
    console_out = own;
    std::fclose(file);
    std::fclose(null_device);
    std::fclose(pipe_in);
    _close(ends[0]);
}

// One file opened by names that differ in case is one file; another file in
// the same folder is not; the null device is no regular file.
TEST(PlatformWin32, FileIdentityIgnoresTheCaseOfNames) {
    TempDir dir;
    write_file(dir.file("GAME.COM"), std::string("\xC9", 1));
    write_file(dir.file("OTHER.COM"), std::string("\xC9", 1));
    FILE* upper = io_open(dir.file("GAME.COM").c_str(), "rb");
    FILE* lower = io_open(dir.file("game.com").c_str(), "rb");
    FILE* mixed = io_open_listing(dir.file("Game.Com").c_str());
    FILE* other = io_open(dir.file("other.com").c_str(), "rb");
    FILE* null_device = io_open("NUL", "wb");
    ASSERT_TRUE(upper && lower && mixed && other && null_device);
    file_facts facts[5];
    FILE* streams[5] = {upper, lower, mixed, other, null_device};
    for (int i = 0; i < 5; ++i) ASSERT_EQ(io_describe(streams[i], facts[i]), 0) << i;
    EXPECT_TRUE(facts[0].regular);
    EXPECT_EQ(facts[0].size, 1);
    EXPECT_TRUE(same_regular_file(facts[0], facts[1]));
    EXPECT_TRUE(same_regular_file(facts[0], facts[2]));
    EXPECT_FALSE(same_regular_file(facts[0], facts[3]));
    EXPECT_TRUE(facts[4].file);
    EXPECT_FALSE(facts[4].regular);
    EXPECT_FALSE(same_regular_file(facts[4], facts[4]));
    for (FILE* f : streams) io_close(f);
    EXPECT_EQ(read_file(dir.file("GAME.COM")), std::string("\xC9", 1)) << "opening the listing empties nothing";
}

// The listing is opened without being emptied, locked, then emptied; the
// lock keeps a second lock on the file from being taken meanwhile.
TEST(PlatformWin32, ListingIsLockedThenEmptied) {
    TempDir dir;
    write_file(dir.file("OUT.LST"), std::string("old listing\r\n"));
    FILE* listing = io_open_listing(dir.file("OUT.LST").c_str());
    ASSERT_NE(listing, nullptr);
    EXPECT_EQ(io_lock(listing), 0);
    HANDLE second = CreateFileA(dir.file("OUT.LST").c_str(), GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(second, INVALID_HANDLE_VALUE);
    OVERLAPPED from_start = {};
    EXPECT_EQ(LockFileEx(second, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &from_start), 0)
        << "the listing is locked";
    CloseHandle(second);
    EXPECT_EQ(io_empty(listing), 0);
    EXPECT_EQ(io_write(listing, "new\r\n", 5), 5u);
    EXPECT_EQ(io_close(listing), 0);
    EXPECT_EQ(read_file(dir.file("OUT.LST")), "new\r\n");
}

// Started with no standard handles at all (as a program started from
// another without them), the program opens them on NUL, writes its
// listing and ends with status 0.
TEST(PlatformWin32, ProgramStartedWithoutStandardHandlesWritesItsListing) {
    TempDir dir;
    const unsigned char game[] = {0xCD, 0x06, 0x01, 0x18, 0xFB, 0xC9, 0x3E, 0x41, 0xC9};
    write_file(dir.file("GAME.COM"), std::string(reinterpret_cast<const char*>(game), sizeof game));
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;  // with all three null
    std::string command = std::string("\"") + TAMARIND_EXE + "\" /o100 GAME.COM";
    PROCESS_INFORMATION process{};
    ASSERT_NE(CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr,
                             dir.path().c_str(), &startup, &process),
              0);
    ASSERT_EQ(WaitForSingleObject(process.hProcess, 60000), WAIT_OBJECT_0);
    DWORD code = 99;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    EXPECT_EQ(code, 0u);
    ASSERT_TRUE(file_exists(dir.file("GAME.lst")));
    std::string listing = read_file(dir.file("GAME.lst"));
    EXPECT_NE(listing.find("\tCALL L0106"), std::string::npos) << escaped(listing);
    EXPECT_NE(listing.find("\tEND\r\n"), std::string::npos) << escaped(listing);
}

}  // namespace
