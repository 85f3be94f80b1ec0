// The assembler of --assembler: runs pasmo or z80asm on a copy of the
// listing in a temporary directory of its own and reads back its bytes, so
// that the check's own encoding can be compared with a real assembler's.
//
// The copy gets what the README says each assembler needs: an ORG line
// where a listing that begins behind the offset has its start line (which
// is only a comment), and for z80asm a colon behind the labels of the EQU
// lines. Each line stays on its line number, so that the assembler's
// messages point into the listing itself. The
// listing and the image are only read; all that is written lies in the
// temporary directory, which is removed again.

#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "listing_check_lines.h"
#include "listing_check_state.h"
#include "stream_io.h"
#include "stream_io_process.h"

namespace {

// Whether a failed look at a name on the PATH means that there is no
// program there (no such file, or a folder that may not be searched), as a
// shell takes it, rather than that nothing can be told.
bool not_there(int error) {
    return error == ENOENT || error == ENOTDIR || error == EACCES || error == ELOOP || error == ENAMETOOLONG;
}

// The full name of `program` on the PATH in `found`, "" when it is not
// there. False when a look failed for another reason: then it cannot be
// told whether the assembler is installed, and the check must not go on as
// if it were not.
bool find_on_path(const char* program, std::string& found) {
    found.clear();
    const char* path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
    size_t at = 0;
    while (at <= dirs.size()) {
        size_t end = dirs.find(':', at);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(at, end - at);
        if (dir.empty()) dir = ".";
        std::string candidate = dir + "/" + program;
        file_facts info;
        if (io_describe_name(candidate.c_str(), info) != 0) {
            if (!not_there(errno)) return false;
        } else if (info.regular) {
            if (io_may_run(candidate.c_str()) == 0) {
                found = candidate;
                return true;
            }
            if (errno != EACCES) return false;
        }
        at = end + 1;
    }
    return true;
}

// Reads the file at `path` whole (the assembler's bytes and messages, both
// small beside the listing).
bool read_whole(const std::string& path, std::string& text) {
    FILE* file = io_open(path.c_str(), "rb");
    if (file == nullptr) return false;
    text.clear();
    static char buffer[65536];
    bool failed = false;
    for (size_t got; (got = io_read(file, buffer, sizeof buffer, failed)) > 0 && !failed;) text.append(buffer, got);
    return io_close(file) == 0 && !failed;
}

// One line of the copy that the assembler reads: the start line becomes
// an ORG line, and for z80asm an EQU label gets its colon.
std::string source_line(bool z80asm, std::string line) {
    static const char START_LINE[] = ";start_addles";
    if (line.compare(0, sizeof START_LINE - 1, START_LINE) == 0) {
        size_t value = line.find_first_not_of("\t ", sizeof START_LINE - 1);
        if (value != std::string::npos) line = "\tORG  " + line.substr(value);
    } else if (z80asm && line.size() > 5 && (line[0] == 'L' || line[0] == 'M') && line[5] == '\t' &&
               line.compare(6, 3, "EQU") == 0) {
        line.insert(5, ":");
    }
    return line + "\n";
}

// Writes the copy of the listing, read again from its beginning line by
// line, to `path`.
bool write_source(FILE* listing, bool z80asm, const std::string& path) {
    if (io_seek(listing, 0) != 0) return false;
    FILE* file = io_open(path.c_str(), "wb");
    if (file == nullptr) return false;
    listing_lines lines(listing);
    bool ok = true;
    for (std::string line; ok && lines.next(line);) {
        std::string copy = source_line(z80asm, line);
        ok = io_write(file, copy.data(), copy.size()) == copy.size();
    }
    return io_close(file) == 0 && ok && !lines.failed();
}

// Removes the temporary directory and what it holds.
bool remove_directory(const std::string& dir) { return io_remove_folder(dir.c_str()) == 0; }

// After a step that failed: the folder is removed all the same, and one
// that stays behind is named beside the failure, so that the user knows
// what the run left.
void remove_after_failure(const std::string& dir, std::string& message) {
    if (!remove_directory(dir)) {
        message += "; the temporary directory " + dir + " could not be removed: " + std::strerror(errno);
    }
}

// The first two lines of the assembler's messages, on one line, with the
// listing's name in place of the copy's.
std::string first_messages(const std::string& messages, const std::string& copy, const char* listing_name) {
    std::string text;
    size_t pos = 0;
    for (int lines = 0; lines < 2;) {
        size_t start = messages.find_first_not_of("\r\n", pos);
        if (start == std::string::npos) break;
        size_t end = messages.find_first_of("\r\n", start);
        if (end == std::string::npos) end = messages.size();
        if (!text.empty()) text += " ";
        text += messages.substr(start, end - start);
        pos = end;
        ++lines;
    }
    for (size_t at = text.find(copy); at != std::string::npos; at = text.find(copy, at)) {
        text.replace(at, copy.size(), listing_name);
        at += std::strlen(listing_name);
    }
    return text;
}

// A new temporary directory under TMPDIR (or /tmp): its name, or "" with
// the reason in `message`.
std::string make_temporary_directory(std::string& message) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/tamarind-check-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (io_make_folder(name.data()) != 0) {
        message = "cannot make a temporary directory: " + std::string(std::strerror(errno));
        return "";
    }
    return std::string(name.data());
}

// The command line of the assembler: pasmo takes the output file behind
// the source, z80asm after -o.
std::vector<std::string> assembler_arguments(const std::string& program, bool z80asm, const std::string& source,
                                             const std::string& output) {
    std::vector<std::string> args = {program};
    if (z80asm) {
        args.insert(args.end(), {source, "-o", output});
    } else {
        args.insert(args.end(), {source, output});
    }
    return args;
}

// Runs `program` with `args` and its messages into `log`, and waits for
// it: the error of the start (0 when it ran), and its wait status.
int spawn_and_wait(const std::string& program, std::vector<std::string>& args, const std::string& log, int& status) {
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    return io_run_program(program.c_str(), argv.data(), log.c_str(), status);
}

// What a finished run of the assembler came to, from its wait status, its
// messages and whether it left an output file.
assembler_outcome outcome_of_run(int status, const std::string& messages, bool have_output, const std::string& source,
                                 const char* listing_name, std::string& message) {
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        message = first_messages(messages, source, listing_name);
        if (message.empty()) message = "it ended with status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        return REFUSED;
    }
    if (!have_output) {
        message = "it wrote no output file";
        return NOT_RUN;
    }
    return ASSEMBLED;
}

}  // namespace

assembler_outcome run_assembler(const char* assembler, FILE* listing, const char* listing_name,
                                std::vector<uint8_t>& bytes, std::string& message) {
    bool z80asm = std::strcmp(assembler, "z80asm") == 0;
    std::string program;
    if (!find_on_path(assembler, program)) {
        message = std::string("cannot look for ") + assembler + " on the PATH: " + std::strerror(errno);
        return NOT_RUN;
    }
    if (program.empty()) return NOT_INSTALLED;
    std::string dir = make_temporary_directory(message);
    if (dir.empty()) return NOT_RUN;
    std::string source = dir + "/listing.asm";
    std::string output = dir + "/listing.bin";
    std::string log = dir + "/messages.txt";
    if (!write_source(listing, z80asm, source)) {
        message = "cannot write the copy of the listing in " + dir + ": " + std::strerror(errno);
        remove_after_failure(dir, message);
        return NOT_RUN;
    }

    std::vector<std::string> args = assembler_arguments(program, z80asm, source, output);
    int status = 0;
    int spawned = spawn_and_wait(program, args, log, status);
    if (spawned != 0) {
        message = "cannot run " + program + ": " + std::strerror(spawned);
        remove_after_failure(dir, message);
        return NOT_RUN;
    }
    std::string messages;
    bool have_messages = read_whole(log, messages);
    std::string binary;
    bool have_output = read_whole(output, binary);
    if (!remove_directory(dir)) {
        message = "cannot remove the temporary directory " + dir + ": " + std::strerror(errno);
        return NOT_RUN;
    }
    if (!have_messages) {
        message = "cannot read its messages";
        return NOT_RUN;
    }
    assembler_outcome outcome = outcome_of_run(status, messages, have_output, source, listing_name, message);
    if (outcome == ASSEMBLED) bytes.assign(binary.begin(), binary.end());
    return outcome;
}
