// libFuzzer target: one whole program run per input.
//
// The first eight bytes of an input choose the command line (below); the
// rest is written as the input file. Each run goes through tamarind_main in
// a scratch directory, with the console in a memory stream that is closed
// after the run. Besides what the sanitizers catch, every run is checked for
// what must hold whatever the input:
//   - the exit status is 0 or 1, and no file descriptor is left open;
//   - the input file is unchanged (also when /w names the input itself);
//   - a run with exit status 0 left a listing whose every line ends in CR LF,
//     holds at most 197 characters, and whose last line is END;
//   - when the console reports " File out line -- [n]", n is the number of
//     lines in the listing file;
//   - the same run by the reference library (tests/reference: the program
//     with the plain forms of its look-ups, input window, line writer and
//     console counters in place of the fast ones,
//     loaded beside it with globals of its own) gives the same exit
//     status, console and listing.
// A failed check prints what it found and aborts, so libFuzzer keeps the
// input as a crash. With TAMARIND_FUZZ_VERBOSE set in the environment, each
// run's command line, exit status and console go to standard error (the
// console as the program wrote it, in code page 932).
//
// Header bytes (missing ones count as 0):
//   h[0] bit 0      /d
//   h[0] bit 1      option letters in upper case
//   h[0] bits 2-3   offset: none, /o100, /o<A>, /o<A + 0x10000 * (h[7] >> 4)>
//   h[0] bits 4-5   start:  none, offset + (B & 0xFF), offset + B (often
//                   beyond the end of the input), B alone (may lie in front
//                   of the offset)
//   h[0] bits 6-7   end:    none, start + (C & 0xFF), start + C, C alone
//   h[1..2] A, h[3..4] B, h[5..6] C: little-endian 16-bit values
//   h[7] bit 0      input named F.COM instead of F (F.bin)
//   h[7] bit 1      /w names the listing: OUT.TXT, or with bit 2 the input
//                   file itself
//   h[7] bit 3      options behind the file name instead of in front

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "differential_run.h"
#include "reference_loader.h"

namespace {

constexpr size_t HEADER_SIZE = 8;
constexpr size_t MAX_LINE_TEXT = 197;

std::string scratch_dir;
bool verbose = false;  // TAMARIND_FUZZ_VERBOSE set: show each run's command line and console

[[noreturn]] void fail(const std::string& what, const std::string& detail = "") {
    std::fprintf(stderr, "\n*** fuzz check failed: %s\n", what.c_str());
    if (!detail.empty()) std::fprintf(stderr, "%s\n", detail.c_str());
    std::fflush(stderr);
    std::abort();
}

void remove_scratch_dir() {
    if (scratch_dir.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(scratch_dir, ec);
}

void write_whole(const char* name, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(name, "wb");
    if (f == nullptr) fail("cannot create the input file");
    if (size > 0 && std::fwrite(data, 1, size, f) != size) fail("cannot write the input file");
    if (std::fclose(f) != 0) fail("cannot close the input file");
}

// The lowest free file descriptor: it moves up when a run leaves one open.
int lowest_free_fd() {
    int fd = ::open("/dev/null", O_RDONLY);
    if (fd < 0) fail("cannot open /dev/null");
    ::close(fd);
    return fd;
}

std::string hex(int32_t value, bool upper) {
    char buf[16];
    std::snprintf(buf, sizeof buf, upper ? "%X" : "%x", static_cast<unsigned>(value));
    return buf;
}

struct command_line {
    std::vector<std::string> words;
    std::string in_name;
    std::string list_name;
};

command_line make_command_line(const uint8_t* h) {
    const bool upper = (h[0] & 0x02) != 0;
    const int offset_mode = (h[0] >> 2) & 3;
    const int start_mode = (h[0] >> 4) & 3;
    const int end_mode = (h[0] >> 6) & 3;
    const int32_t a = h[1] | (h[2] << 8);
    const int32_t b = h[3] | (h[4] << 8);
    const int32_t c = h[5] | (h[6] << 8);
    auto option = [upper](char letter, const std::string& value) {
        std::string word = "/";
        word += upper ? static_cast<char>(letter - 'a' + 'A') : letter;
        return word + value;
    };

    std::vector<std::string> options;
    if (h[0] & 0x01) options.push_back(option('d', ""));

    int32_t offset = 0;
    switch (offset_mode) {
    case 1: offset = 0x100; break;
    case 2: offset = a; break;
    case 3: offset = a + 0x10000 * (h[7] >> 4); break;
    default: break;
    }
    if (offset_mode != 0) options.push_back(option('o', hex(offset, upper)));

    int32_t start = offset;
    switch (start_mode) {
    case 1: start = offset + (b & 0xFF); break;
    case 2: start = offset + b; break;
    case 3: start = b; break;
    default: break;
    }
    // Values of six digits are refused by the command line; that path is
    // worth running too.
    if (start_mode != 0) options.push_back(option('s', hex(start, upper)));

    int32_t end = 0;
    switch (end_mode) {
    case 1: end = start + (c & 0xFF); break;
    case 2: end = start + c; break;
    case 3: end = c; break;
    default: break;
    }
    if (end_mode != 0) options.push_back(option('e', hex(end, upper)));

    command_line cl;
    cl.in_name = (h[7] & 0x01) ? "F.COM" : "F.bin";
    std::string name_arg = (h[7] & 0x01) ? "F.COM" : "F";
    cl.list_name = "F.lst";
    if (h[7] & 0x02) {
        cl.list_name = (h[7] & 0x04) ? cl.in_name : std::string("OUT.TXT");
        options.push_back(option('w', cl.list_name));
    }

    cl.words.push_back("tamarind");
    if (h[7] & 0x08) {
        cl.words.push_back(name_arg);
        cl.words.insert(cl.words.end(), options.begin(), options.end());
    } else {
        cl.words.insert(cl.words.end(), options.begin(), options.end());
        cl.words.push_back(name_arg);
    }
    return cl;
}

// Lines of a listing: every one must end in CR LF and hold at most 197
// characters of text. Returns the number of lines; `last` gets the text of
// the last one.
size_t check_listing_lines(const std::string& listing, std::string& last) {
    size_t lines = 0;
    size_t begin = 0;
    while (begin < listing.size()) {
        size_t lf = listing.find('\n', begin);
        if (lf == std::string::npos) fail("listing ends without a line end");
        if (lf == begin || listing[lf - 1] != '\r') fail("listing line without CR LF");
        size_t text = lf - 1 - begin;
        if (text > MAX_LINE_TEXT) fail("listing line longer than 197 characters");
        if (listing.find('\r', begin) != lf - 1) fail("CR inside a listing line");
        last.assign(listing, begin, text);
        ++lines;
        begin = lf + 1;
    }
    return lines;
}

// The number in the closing console line " File out line -- [%6d]", or -1.
long reported_line_count(const std::string& console) {
    static const char CLOSING[] = " File out line -- [";
    size_t at = console.rfind(CLOSING);
    if (at == std::string::npos) return -1;
    return std::strtol(console.c_str() + at + sizeof CLOSING - 1, nullptr, 10);
}

// The target works in a scratch directory of its own, but libFuzzer reads
// the paths of its command line after this function: relative paths are
// made absolute here, and crash inputs go to the directory the fuzzer was
// started in unless -artifact_prefix says otherwise.
std::vector<std::string> owned_args;
std::vector<char*> new_argv;

void make_paths_absolute(int* argc, char*** argv) {
    const std::string start_dir = std::filesystem::current_path().string() + "/";
    auto absolute = [&](const std::string& path) { return path.empty() || path[0] == '/' ? path : start_dir + path; };
    bool have_artifact_prefix = false;
    for (int i = 0; i < *argc; ++i) {
        std::string arg = (*argv)[i];
        if (i > 0 && arg[0] != '-') {
            arg = absolute(arg);
        } else {
            for (const char* flag : {"-artifact_prefix=", "-exact_artifact_path=", "-dict="}) {
                const size_t n = std::strlen(flag);
                if (arg.compare(0, n, flag) == 0) {
                    arg = flag + absolute(arg.substr(n));
                    if (std::strcmp(flag, "-artifact_prefix=") == 0) have_artifact_prefix = true;
                }
            }
        }
        owned_args.push_back(arg);
    }
    if (!have_artifact_prefix) owned_args.insert(owned_args.begin() + 1, "-artifact_prefix=" + start_dir);
    for (auto& a : owned_args) new_argv.push_back(a.data());
    new_argv.push_back(nullptr);
    *argc = static_cast<int>(owned_args.size());
    *argv = new_argv.data();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    make_paths_absolute(argc, argv);
    std::string base = std::filesystem::temp_directory_path() / "tamarind-fuzz-XXXXXX";
    std::vector<char> buf(base.begin(), base.end());
    buf.push_back('\0');
    if (::mkdtemp(buf.data()) == nullptr) fail("mkdtemp failed");
    scratch_dir = buf.data();
    if (::chdir(scratch_dir.c_str()) != 0) fail("cannot enter the scratch directory");
    std::atexit(remove_scratch_dir);
    std::string error;
    if (load_reference_library(error) == nullptr) fail("the reference library cannot be loaded", error);
    verbose = std::getenv("TAMARIND_FUZZ_VERBOSE") != nullptr;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    uint8_t header[HEADER_SIZE] = {};
    size_t header_size = size < HEADER_SIZE ? size : HEADER_SIZE;
    std::memcpy(header, data, header_size);
    const uint8_t* body = data + header_size;
    const size_t body_size = size - header_size;

    command_line cl = make_command_line(header);
    ::unlink("F.bin");
    ::unlink("F.COM");
    ::unlink("F.lst");
    ::unlink("OUT.TXT");
    write_whole(cl.in_name.c_str(), body, body_size);

    // The listing is read only when it is not the input itself.
    const std::string listing_name = cl.list_name != cl.in_name ? cl.list_name : "";
    const int free_fd_before = lowest_free_fd();
    RunOutput fast = run_side(Side::PRODUCTION, cl.words, listing_name);
    const int status = fast.status;
    const std::string& console = fast.console;

    std::string command;
    for (auto& w : cl.words) command += w + " ";
    if (verbose) {
        std::fprintf(stderr, "%s-> exit %d\n", command.c_str(), status);
        std::fwrite(console.data(), 1, console.size(), stderr);
    }
    if (status != 0 && status != 1) fail("exit status " + std::to_string(status), command);
    if (lowest_free_fd() != free_fd_before) fail("a file descriptor was left open", command);

    std::string input;
    if (!read_whole(cl.in_name, input) ||
        input != std::string(reinterpret_cast<const char*>(body), body_size)) {
        fail("the input file was changed", command);
    }

    const std::string& listing = fast.listing;
    const bool have_listing = fast.has_listing;
    if (status == 0 && !have_listing) fail("exit status 0 without a listing", command);
    if (have_listing) {
        std::string last;
        size_t lines = check_listing_lines(listing, last);
        if (status == 0 && last != "\tEND") fail("exit status 0, but the listing does not end with END", command);
        long reported = reported_line_count(console);
        if (reported >= 0 && static_cast<size_t>(reported) != lines) {
            fail("console reports " + std::to_string(reported) + " lines, the listing has " +
                     std::to_string(lines),
                 command);
        }
    }

    // The same run once more by the reference library: the fast paths must
    // give every console and listing byte the same as its plain ones.
    RunOutput plain = run_side(Side::REFERENCE, cl.words, listing_name);
    if (lowest_free_fd() != free_fd_before) fail("the reference run left a file descriptor open", command);
    std::string difference = run_difference(fast, plain);
    if (!difference.empty()) fail("the program and the reference library disagree", command + "\n  " + difference);
    return 0;
}
