// The program's entry: the command line, the file names, the checks of the
// three addresses, the input file, the banner, and the hand-over to the
// pass driver.

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "console.h"
#include "decode.h"
#include "hex_reader.h"
#include "listing.h"
#include "platform.h"
#include "run.h"
#include "run_state.h"
#include "stream_io.h"

namespace {

constexpr int ARG_BUF_SIZE = 20;  // 19 characters and a terminator
constexpr int BASE_MAX_CHARS = 8;

// Set by the first /s, /e, /o and /w; /d uses detail_mode itself.
struct given_options {
    bool start = false;
    bool end = false;
    bool offset = false;
    bool out_name = false;
};

void write_usage() {
    for (const char* line : USAGE_LINES) console_line(line);
}

void write_banner() {
    console_line(MSG_TITLE);
    console_line(MSG_CREDIT);
}

void take_out_name(const char* text) {
    std::memset(out_name, 0, sizeof out_name);
    for (int i = 0; i < NAME_MAX_CHARS && text[i] != '\0'; ++i) out_name[i] = text[i];
}

// Takes the value of /e, /o or /s unless the option came before.
void take_address_option(const char* arg, bool& given, int32_t& value, const char* duplicate) {
    if (given) {
        console_line(duplicate);
        option_error = 1;
        return;
    }
    value = parse_hex_option(arg);
    given = true;
}

void take_option(const char* arg, given_options& given) {
    char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(arg[1])));
    switch (letter) {
    case 'd':
        if (detail_mode) {
            console_line(MSG_DUP_D);
            option_error = 1;
        } else {
            detail_mode = 1;
        }
        break;
    case 'e':
        take_address_option(arg, given.end, end_addr, MSG_DUP_E);
        break;
    case 'o':
        take_address_option(arg, given.offset, offset_addr, MSG_DUP_O);
        break;
    case 's':
        take_address_option(arg, given.start, start_addr, MSG_DUP_S);
        break;
    case 'w':
        if (given.out_name) {
            console_line(MSG_DUP_W);
            option_error = 1;
        } else {
            take_out_name(arg + 2);
            given.out_name = true;
        }
        break;
    default:
        console_line(MSG_BAD_OPTION);
        option_error = 1;
        break;
    }
}

// Derives in_name and, unless /w came earlier, out_name from a file-name
// argument. A base of more than eight characters, or a name too long for
// in_name, is refused: cutting it would open another file than the one named.
bool take_file_name(const char* arg) {
    const char* dot = std::strchr(arg, '.');
    size_t length = std::strlen(arg);
    size_t base_length = dot != nullptr ? static_cast<size_t>(dot - arg) : length;
    if (base_length > BASE_MAX_CHARS || length > NAME_MAX_CHARS) {
        console_line(MSG_BAD_FILE_NAME);
        option_error = 1;
        return false;
    }
    std::memset(in_name, 0, sizeof in_name);
    std::memcpy(in_name, arg, length);
    if (dot == nullptr) std::memcpy(in_name + length, ".bin", 4);
    return true;
}

void derive_out_name(const char* arg) {
    const char* dot = std::strchr(arg, '.');
    size_t base_length = dot != nullptr ? static_cast<size_t>(dot - arg) : std::strlen(arg);
    std::memset(out_name, 0, sizeof out_name);
    std::memcpy(out_name, arg, base_length);
    std::memcpy(out_name + base_length, ".lst", 4);
}

void read_arguments(int argc, char** argv) {
    given_options given;
    for (int i = 1; i < argc; ++i) {
        // Arguments are examined in a work buffer of 19 characters; no
        // decision looks beyond the fourteenth, so the cut changes nothing.
        char arg_buf[ARG_BUF_SIZE];
        std::strncpy(arg_buf, argv[i], ARG_BUF_SIZE - 1);
        arg_buf[ARG_BUF_SIZE - 1] = '\0';
        if (arg_buf[0] == '/') {
            take_option(arg_buf, given);
        } else {
            if (take_file_name(arg_buf) && !given.out_name) derive_out_name(arg_buf);
        }
    }
    if (!given.start) start_addr = offset_addr;
}

bool addresses_are_consistent() {
    if (end_addr - start_addr <= 0) {
        console_line(MSG_END_NOT_AFTER_START);
        return false;
    }
    if (offset_addr > start_addr) {
        console_line(MSG_START_BEFORE_OFFSET);
        return false;
    }
    return true;
}

// ---- Faults that change no byte the run writes ----
//
// Some calls may fail without a byte of the listing or the console being
// different: a look at standard error (which is then not written at all), a
// look at a name on the command line that no standard stream could be, the
// close of the input. The run still stood on a system that failed it, and it
// must not end as a success: the first such fault is kept, the run ends with
// status 1, and one line on standard error (when it may be written) says
// which call failed.
enum class quiet_fault { NONE, STREAMS_SETUP, SIGNALS, CONSOLE_LOOK, ERRORS_LOOK, NAME_LOOK, INPUT_CLOSE };

// Set by keep_standard_streams_open and ignore_ending_signals, which run
// before the run itself.
int standard_streams_error;
int signals_error;

struct quiet_fault_note {
    quiet_fault kind = quiet_fault::NONE;
    int error = 0;
};

quiet_fault_note first_quiet_fault;

void note_quiet_fault(quiet_fault kind) {
    if (first_quiet_fault.kind != quiet_fault::NONE) return;
    first_quiet_fault = quiet_fault_note{kind, errno};
}

// Standard error that cannot be looked at is dropped, so that no message
// can reach a file of the run through it; the fault is kept for the status.
void drop_errors_unseen() {
    note_quiet_fault(quiet_fault::ERRORS_LOOK);
    console_drop_errors();
}

// The status of a run that ended with `status`, once its quiet faults are
// counted; says the first of them on standard error.
int status_after_quiet_faults(int status) {
    const quiet_fault_note fault = first_quiet_fault;
    if (fault.kind == quiet_fault::NONE) return status;
    if (errors_wanted()) {
        if (fault.kind == quiet_fault::STREAMS_SETUP) {
            std::fprintf(error_out, "tamarind: the standard streams could not be checked: %s\n",
                         std::strerror(fault.error));
        } else if (fault.kind == quiet_fault::SIGNALS) {
            std::fprintf(error_out, "tamarind: SIGPIPE and SIGXFSZ could not be ignored: %s\n",
                         std::strerror(fault.error));
        } else if (fault.kind == quiet_fault::CONSOLE_LOOK) {
            std::fprintf(error_out, "tamarind: standard output could not be looked at: %s\n",
                         std::strerror(fault.error));
        } else if (fault.kind == quiet_fault::NAME_LOOK) {
            std::fprintf(error_out, "tamarind: a name on the command line could not be looked at: %s\n",
                         std::strerror(fault.error));
        } else if (fault.kind == quiet_fault::INPUT_CLOSE) {
            std::fprintf(error_out, "tamarind: the input could not be closed: %s\n", std::strerror(fault.error));
        }
        std::fflush(error_out);
    }
    return 1;
}

void close_streams() {
    if (out_file != nullptr) {
        bool written = flush_listing() != 0;
        if (io_close(out_file) != 0 && written) {
            write_error = 1;
            console_line(MSG_WRITE_ERROR);
        }
        out_file = nullptr;
    }
    if (in_file != nullptr) {
        if (io_close(in_file) != 0) note_quiet_fault(quiet_fault::INPUT_CLOSE);
        in_file = nullptr;
    }
}

// Standard output and standard error may be the input file (`>> GAME.COM`,
// `1<>GAME.COM`, `2>> GAME.COM`, a link to it): their bytes would be written
// over the input, or read back in as input. Standard error that is the input
// (or cannot be told from it) is not written at all. Standard output that is
// the input is not written either: one line says so on standard error, and
// the run ends (false). A console that cannot be told from the input is taken
// for a console that failed: it is not written, and the run goes on.
bool keep_standard_streams_off(const file_facts& input) {
    file_facts errors;
    if (io_describe(error_out, errors) != 0) drop_errors_unseen();
    else if (same_regular_file(input, errors)) console_drop_errors();
    file_facts console;
    if (io_describe(console_out, console) != 0) {
        console_give_up();
        return true;
    }
    if (!same_regular_file(input, console)) return true;
    console_silence();
    if (errors_wanted()) std::fprintf(error_out, "tamarind: standard output is the input file\n");
    return false;
}

// Whether a failed look at a name means that there is no such file (then it
// is no file that a stream could be) rather than that nothing can be told.
bool no_such_file(int error) { return error == ENOENT || error == ENOTDIR || error == ENAMETOOLONG; }

// A run that ends before it could open the input still writes its messages:
// the file the command line names may be standard output or standard error
// all the same (a file the run may not read, or bad options beside it).
void keep_standard_streams_off_named_input() {
    if (in_name[0] == '\0') return;
    file_facts named;
    if (io_describe_name(in_name, named) == 0) keep_standard_streams_off(named);
    else if (!no_such_file(errno)) note_quiet_fault(quiet_fault::NAME_LOOK);
}

// Opens the input and takes what the file system says of it, and keeps the
// standard streams off it. Returns false when the run ends here.
bool open_input(file_facts& input) {
    in_file = io_open(in_name, "rb");
    if (in_file == nullptr || io_describe(in_file, input) != 0) {
        keep_standard_streams_off_named_input();
        console_line(MSG_INPUT_OPEN);
        return false;
    }
    return keep_standard_streams_off(input);
}

// ---- Before the first byte: the standard streams and the names ----

constexpr char INPUT_FILE[] = "the input file";
constexpr char LISTING_FILE[] = "the listing file";

// What the run decided of its standard streams before it wrote a byte: the
// console's file is one the command line names (or cannot be told from
// one), and which.
struct named_console {
    bool named = false;
    const char* what = nullptr;  // "the input file", "the listing file"
};

// Compares a name of the command line with the standard streams: a
// standard error that is that file is dropped for the whole run; a console
// that is it is noted in `console`. A look that fails tells nothing and is
// taken for a match, for each stream that is a regular file (only a
// regular file can be a file named on the command line).
void compare_name(const char* name, const file_facts& out, const file_facts& errors, const char* what,
                  named_console& console) {
    file_facts named;
    bool told = io_describe_name(name, named) == 0;
    if (!told && no_such_file(errno)) return;
    if (!told) note_quiet_fault(quiet_fault::NAME_LOOK);
    if (errors.regular && (!told || same_regular_file(named, errors))) console_drop_errors();
    if (console.named || !out.regular || (told && !same_regular_file(named, out))) return;
    console.named = true;
    console.what = what;
}

// The name a /w option gives, as take_out_name keeps it.
void listing_name_of(const char* arg, char (&name)[NAME_MAX_CHARS + 1]) {
    std::memset(name, 0, sizeof name);
    for (int i = 0; i < NAME_MAX_CHARS && arg[i] != '\0'; ++i) name[i] = arg[i];
}

// Every name on the command line, looked at before a byte is written: each
// file-name argument as it is given (also a name that is then refused, and
// those of a usage error) and with ".bin" behind it when it has no dot, the
// listing name derived from it, and each /w name. A console that is one of
// them holds its bytes (a regular file's console is gathered, not written
// line by line), so that a run that stops on its command line can drop them
// (silence_named_console).
named_console look_at_names(int argc, char** argv) {
    named_console console;
    file_facts out;
    file_facts errors;
    if (io_describe(console_out, out) != 0) {
        console_give_up();
        out = file_facts{};
    }
    if (io_describe(error_out, errors) != 0) drop_errors_unseen();
    if (out.regular) set_console_flushing(console_flushing::GATHERED);
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (arg[0] == '/') {
            if (arg[1] != 'w' && arg[1] != 'W') continue;
            char listing[NAME_MAX_CHARS + 1];
            listing_name_of(arg + 2, listing);
            if (listing[0] != '\0') compare_name(listing, out, errors, LISTING_FILE, console);
            continue;
        }
        compare_name(arg, out, errors, INPUT_FILE, console);
        const char* dot = std::strchr(arg, '.');
        size_t base = dot != nullptr ? static_cast<size_t>(dot - arg) : std::strlen(arg);
        if (base > BASE_MAX_CHARS || std::strlen(arg) > NAME_MAX_CHARS) continue;
        char other[NAME_MAX_CHARS + 5] = {};
        std::memcpy(other, arg, base);
        std::memcpy(other + base, ".lst", 4);
        compare_name(other, out, errors, LISTING_FILE, console);
        if (dot != nullptr) continue;
        std::memcpy(other + base, ".bin", 4);
        compare_name(other, out, errors, INPUT_FILE, console);
    }
    return console;
}

// A run that stops on its command line with a console that is a file it
// names: the console's bytes are dropped and one line on standard error
// says why.
void silence_named_console(const named_console& console) {
    if (!console.named) return;
    console_silence();
    if (errors_wanted()) std::fprintf(error_out, "tamarind: standard output is %s\n", console.what);
}

// A listing is only as good as the input it was made from: one that changed
// while the run read it (its size, or the marks the file system keeps of
// changes to its contents, or its bytes, which a writer through a shared
// mapping can change without moving a mark) is reported as a read error.
void check_input_unchanged(const file_facts& at_open, bool summed, uint64_t sum_at_open) {
    file_facts now;
    uint64_t sum_now = 0;
    if (io_describe(in_file, now) != 0 || contents_changed(at_open, now) ||
        (summed && (io_checksum(in_file, sum_now) != 0 || sum_now != sum_at_open))) {
        read_error = 1;
        console_line(MSG_READ_ERROR);
    }
}

// The checks of the command line before the input is opened: true, with
// the usage written or the streams kept off a named console, when the run
// ends here.
bool command_line_refused(int argc, char** argv, const named_console& console) {
    if (argc < 2 || argc > 7) {
        silence_named_console(console);
        write_usage();
        return true;
    }
    read_arguments(argc, argv);
    if (option_error || !addresses_are_consistent()) {
        if (console.named) silence_named_console(console);
        else keep_standard_streams_off_named_input();
        return true;
    }
    // A console that is the input named on the command line ends the run
    // here, as the look at the open input would.
    if (console.named && std::strcmp(console.what, INPUT_FILE) == 0) {
        silence_named_console(console);
        return true;
    }
    return false;
}

// The passes over the open input: returns the exit status. The bytes of a
// regular input are summed before the passes read them and again behind
// the listing.
int run_on_input(const file_facts& input) {
    write_banner();
    uint64_t sum = 0;
    bool summed = input.regular;
    if (summed && io_checksum(in_file, sum) != 0) {
        console_line(MSG_READ_ERROR);
        close_streams();
        return 1;
    }
    run_passes();
    if (listing_complete && in_file != nullptr) check_input_unchanged(input, summed, sum);
    close_streams();
    return listing_complete && !write_error && !read_error && !seek_failed ? 0 : 1;
}

// The run after init: returns the exit status.
int run_program(int argc, char** argv) {
    named_console console = look_at_names(argc, argv);
    if (command_line_refused(argc, argv, console)) return 1;
    file_facts input;
    if (!open_input(input)) {
        close_streams();
        return 1;
    }
    return run_on_input(input);
}

}  // namespace

bool keep_standard_streams_open() {
    if (io_prepare_standard_streams() == 0) return true;
    standard_streams_error = errno != 0 ? errno : EIO;
    return false;
}

bool ignore_ending_signals() {
    if (platform_ignore_ending_signals() == 0) return true;
    signals_error = errno != 0 ? errno : EINVAL;
    return false;
}

int32_t parse_hex_option(const char* arg) {
    const char* digits = arg + 2;
    hex_run run = read_hex_digits(digits, digits + std::strlen(digits), 6, INT32_MAX, hex_letters::EITHER_CASE);
    if (run.digits == 6) {
        console_line(MSG_TOO_MANY_DIGITS);
        option_error = 1;
    }
    return static_cast<int32_t>(run.value);
}

int tamarind_main(int argc, char** argv) {
    reset_for_run();
    first_quiet_fault = quiet_fault_note{};
    if (standard_streams_error != 0) first_quiet_fault = quiet_fault_note{quiet_fault::STREAMS_SETUP, standard_streams_error};
    else if (signals_error != 0) first_quiet_fault = quiet_fault_note{quiet_fault::SIGNALS, signals_error};
    // The console gathers its bytes itself; standard output only passes
    // them on.
    if (console_out == stdout) std::setvbuf(stdout, nullptr, _IONBF, 0);
    set_console_encoding(choose_console_encoding());
    set_console_flushing(choose_console_flushing());
    if (console_look_error() != 0) {
        errno = console_look_error();
        note_quiet_fault(quiet_fault::CONSOLE_LOOK);
    }
    int status = run_program(argc, argv);
    if (console_flush() == 0) status = 1;
    report_console_setting();
    report_console_failure();
    return status_after_quiet_faults(status);
}
