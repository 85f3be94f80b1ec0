// tamarind-map: the analysis of tamarind as data for other tools. Reads the
// command line, opens the image, builds the map and writes it in the chosen
// format to standard output or to --output; or, with --check, checks a
// listing against the image (listing_check.h) and writes the verdict.
//
// Every file goes through stream_io and its fault seam, and every output
// through the guard of the outputs (output_guard.h), as in tamarind: no
// output is emptied before it is known to be neither the image, nor another
// output, nor standard output; a look that fails refuses the run. A
// standard stream that is the image, the listing or an output is not
// written.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "deep_formats.h"
#include "listing_check.h"
#include "map_formats.h"
#include "map_model.h"
#include "map_options.h"
#include "output_guard.h"
#include "run.h"
#include "stream_io.h"

namespace {

constexpr char PROGRAM[] = "tamarind-map";

// ---- Standard error ----

// Standard error that is a file of the run (or cannot be told from one) is
// not written: it is dropped (io_drop_standard_error), and the file that it
// was is left as it is. When it could not be put on the null device, the
// run still goes on without it, but ends as a failure: nothing else can
// tell that its messages were lost.
bool errors_dropped_badly;

void drop_standard_error() {
    std::fflush(stderr);
    if (io_drop_standard_error() != 0) errors_dropped_badly = true;
}

// False when standard error cannot be told from the files of `files`
// (it is dropped then, and the run must not end as a success); a standard
// error that is one of them is dropped, and the run goes on.
bool keep_errors_apart(const file_facts* files, int count) {
    file_facts facts;
    if (io_describe(stderr, facts) != 0) {
        drop_standard_error();
        return false;
    }
    for (int i = 0; i < count; ++i) {
        if (same_regular_file(facts, files[i])) drop_standard_error();
    }
    return true;
}

// Before the first message: a standard error that is a file the command
// line names (any argument, or the value behind "--option=") is dropped.
// False when a look fails: nothing can be told, standard error is dropped,
// and the run is refused.
bool keep_errors_off_named_files(int argc, char** argv) {
    file_facts errors;
    if (io_describe(stderr, errors) != 0) {
        drop_standard_error();
        return false;
    }
    if (!errors.regular) return true;
    for (int i = 1; i < argc; ++i) {
        const char* name = argv[i];
        const char* value = name[0] == '-' && name[1] == '-' ? std::strchr(name, '=') : nullptr;
        if (value != nullptr) name = value + 1;
        file_facts named;
        if (io_describe_name(name, named) != 0) {
            if (errno == ENOENT || errno == ENOTDIR || errno == ENAMETOOLONG) continue;
            drop_standard_error();
            return false;
        }
        if (same_regular_file(named, errors)) {
            drop_standard_error();
            return true;
        }
    }
    return true;
}

// Running out of memory anywhere ends the run with a message, never with
// an abort.
[[noreturn]] void out_of_memory() {
    std::fprintf(stderr, "tamarind-map: out of memory\n");
    std::_Exit(MAP_EXIT_FAILURE);
}

// ---- Streams that write through the seam ----

// A stdio stream whose bytes go out through io_write to `target` (standard
// output or an output file, unbuffered), so that the formats' fprintf calls
// meet the seam and their failures. The first failure's errno is kept.
int seam_errno;

ssize_t seam_write(void* cookie, const char* bytes, size_t n) {
    size_t written = io_write(static_cast<FILE*>(cookie), bytes, n);
    if (written == n) return static_cast<ssize_t>(n);
    if (seam_errno == 0) seam_errno = errno != 0 ? errno : EIO;
    return -1;
}

FILE* seam_stream(FILE* target) {
    std::setvbuf(target, nullptr, _IONBF, 0);
    cookie_io_functions_t calls{nullptr, seam_write, nullptr, nullptr};
    FILE* stream = ::fopencookie(target, "w", calls);
    if (stream != nullptr) std::setvbuf(stream, nullptr, _IOFBF, 1 << 16);
    return stream;
}

// Finishes a seam stream and its target, closing the target unless it is
// standard output; false after the message when anything failed.
bool finish_stream(FILE* stream, FILE* target, const char* name) {
    bool failed = std::fflush(stream) != 0 || std::ferror(stream) != 0;
    if (std::fclose(stream) != 0) failed = true;
    int why = seam_errno;
    if (io_flush(target) != 0) {
        failed = true;
        if (why == 0) why = errno;
    }
    if (target != stdout && io_close(target) != 0) {
        failed = true;
        if (why == 0) why = errno;
    }
    if (failed) std::fprintf(stderr, "%s: writing %s failed: %s\n", PROGRAM, name, std::strerror(why != 0 ? why : EIO));
    return !failed;
}

// ---- The map ----

bool write_map(const map_options& options, FILE* out, FILE* symbols) {
    if (options.deep) return write_deep_map(options, out, symbols, stderr);
    switch (options.format) {
    case map_format::JSON:
        return write_json_map(out, stderr);
    case map_format::TSV:
        return write_tsv_map(out, stderr);
    case map_format::Z80DASM:
        return write_z80dasm_blocks(out, stderr) && (symbols == nullptr || write_z80dasm_symbols(symbols, stderr));
    case map_format::SYM:
        return write_sym_map(out, stderr);
    case map_format::CTL:  // formats of the deep analysis
    case map_format::ASM:
    case map_format::HTML:
        break;
    }
    return false;
}

// Builds the map of the image; false after the message when it cannot be
// built, or when the format cannot hold it. The refusal comes before any
// output is opened, so that no output is emptied for nothing.
bool analyse_image(FILE* image, const map_options& options) {
    if (options.deep) return analyse_deep_image(image, options, stderr);
    map_failure failure =
        build_map(image, options.image_path, options.offset, options.start, options.end, options.detail);
    if (failure != map_failure::NONE) {
        std::fprintf(stderr, "%s: %s: %s\n", PROGRAM, options.image_path, map_failure_text(failure));
        return false;
    }
    return options.format != map_format::Z80DASM || map_fits_z80dasm(stderr);
}

// Where the map goes: standard output, for no --output or --output -.
bool map_to_stdout(const map_options& options) {
    return options.output_path == nullptr || std::strcmp(options.output_path, "-") == 0;
}

// Says why the guard refused an output.
// Says that a refused run leaves behind an output it created, which it
// could not remove again.
void report_left_behind(const guarded_output* outputs, int not_removed, int error) {
    if (not_removed < 0) return;
    std::fprintf(stderr, "%s: '%s', which this run created, could not be removed: %s\n", PROGRAM,
                 outputs[not_removed].name, std::strerror(error));
}

void report_refusal(const guard_outcome& outcome, const guarded_output* outputs) {
    const char* name = outcome.output >= 0 ? outputs[outcome.output].name : nullptr;
    const char* why = std::strerror(outcome.error);
    switch (outcome.verdict) {
    case guard_verdict::WRITABLE:
        return;
    case guard_verdict::OPEN_FAILED:
        std::fprintf(stderr, "%s: cannot open '%s' for writing: %s\n", PROGRAM, name, why);
        return;
    case guard_verdict::LOOK_FAILED:
        if (name != nullptr) std::fprintf(stderr, "%s: cannot examine '%s': %s\n", PROGRAM, name, why);
        else std::fprintf(stderr, "%s: cannot examine the image or standard output: %s\n", PROGRAM, why);
        return;
    case guard_verdict::IS_INPUT:
    case guard_verdict::IS_OUTPUT:
        std::fprintf(stderr, "%s: '%s' is the image or another output; it is not written over\n", PROGRAM, name);
        return;
    case guard_verdict::IS_STREAM:
        std::fprintf(stderr, "%s: '%s' is standard output too; it is not written over\n", PROGRAM, name);
        return;
    case guard_verdict::LOCK_FAILED:
        std::fprintf(stderr, "%s: cannot lock '%s': %s\n", PROGRAM, name, why);
        return;
    case guard_verdict::EMPTY_FAILED:
        std::fprintf(stderr, "%s: cannot empty '%s': %s\n", PROGRAM, name, why);
        return;
    }
}

// The outputs of the map: --output (unless it is standard output) and
// --symbols, opened through the guard; `streams` gets the seam streams the
// map is written to, [0] the map's, [1] the symbols' (nullptr without).
// False after the message, with nothing left open or created.
bool open_outputs(const map_options& options, FILE* image, const file_facts& image_facts, guarded_output* outputs,
                  int& count, FILE** targets) {
    count = 0;
    int map_at = -1;
    int symbols_at = -1;
    if (!map_to_stdout(options)) {
        map_at = count;
        outputs[count++].name = options.output_path;
    }
    if (options.symbols_path != nullptr) {
        symbols_at = count;
        outputs[count++].name = options.symbols_path;
    }
    FILE* const inputs[] = {image};
    FILE* const streams[] = {stdout};
    guard_request request;
    request.outputs = outputs;
    request.output_count = count;
    request.inputs = inputs;
    request.input_count = 1;
    request.streams = streams;
    // Standard output is compared even when the map goes elsewhere: an
    // output that is standard output's file would get whatever a later
    // program writes there mixed into it.
    request.stream_count = 1;
    guard_outcome outcome = guard_outputs(request);
    if (outcome.verdict != guard_verdict::WRITABLE) {
        report_refusal(outcome, outputs);
        report_left_behind(outputs, outcome.not_removed, outcome.removal_error);
        return false;
    }
    file_facts written[3] = {image_facts};
    for (int i = 0; i < count; ++i) written[i + 1] = outputs[i].facts;
    if (!keep_errors_apart(written, count + 1)) {
        int not_removed = guard_abandon(outputs, count);
        report_left_behind(outputs, not_removed, errno);
        return false;
    }
    targets[0] = map_at >= 0 ? outputs[map_at].stream : stdout;
    targets[1] = symbols_at >= 0 ? outputs[symbols_at].stream : nullptr;
    return true;
}

// Whether standard output, where the map goes, may be written: not when it
// is the image, nor when it cannot be told from it. False after the
// message.
bool stdout_apart_from_image(const map_options& options, const file_facts& image_facts) {
    if (!map_to_stdout(options)) return true;
    file_facts out;
    if (io_describe(stdout, out) != 0) {
        std::fprintf(stderr, "%s: cannot examine standard output: %s\n", PROGRAM, std::strerror(errno));
        return false;
    }
    if (!same_regular_file(out, image_facts)) return true;
    std::fprintf(stderr, "%s: standard output is the image; it is not written over\n", PROGRAM);
    return false;
}

// Writes the map to the streams the guard opened; false after the message.
// Finishes the map's stream and the symbol file's: false when either
// failed, which finish_stream has said.
bool finish_streams(const map_options& options, FILE* map_stream, FILE* symbols_stream, FILE** targets,
                    const char* map_name) {
    bool finished = finish_stream(map_stream, targets[0], map_name);
    if (symbols_stream != nullptr && !finish_stream(symbols_stream, targets[1], options.symbols_path)) finished = false;
    return finished;
}

// A write that failed without a mark on its stream: the file cannot be
// told when there are two, so both are named.
void report_unmarked_write_failure(const map_options& options, const char* map_name, bool with_symbols,
                                   int write_error) {
    std::string name = map_name;
    if (with_symbols) name = name + " or " + options.symbols_path;
    std::fprintf(stderr, "%s: writing %s failed: %s\n", PROGRAM, name.c_str(), std::strerror(write_error));
}

bool write_outputs(const map_options& options, guarded_output* outputs, int count, FILE** targets) {
    FILE* map_stream = seam_stream(targets[0]);
    FILE* symbols_stream = targets[1] != nullptr ? seam_stream(targets[1]) : nullptr;
    if (map_stream == nullptr || (targets[1] != nullptr && symbols_stream == nullptr)) {
        std::fprintf(stderr, "%s: cannot write the map: %s\n", PROGRAM, std::strerror(errno));
        if (map_stream != nullptr) std::fclose(map_stream);
        if (symbols_stream != nullptr) std::fclose(symbols_stream);
        int not_removed = guard_abandon(outputs, count);
        report_left_behind(outputs, not_removed, errno);
        return false;
    }
    bool written = write_map(options, map_stream, symbols_stream);
    const int write_error = errno != 0 ? errno : EIO;
    const char* map_name = map_to_stdout(options) ? "standard output" : options.output_path;
    bool told = !finish_streams(options, map_stream, symbols_stream, targets, map_name);
    // The writers of the deep formats hand their text to the stream with
    // io_write: a failure there leaves no mark on the stream for
    // finish_stream to find, and is said here.
    if (!written && !told) report_unmarked_write_failure(options, map_name, symbols_stream != nullptr, write_error);
    return written && !told;
}

int map_image(const map_options& options, FILE* image) {
    file_facts image_facts;
    if (io_describe(image, image_facts) != 0) {
        std::fprintf(stderr, "%s: cannot examine the image '%s': %s\n", PROGRAM, options.image_path,
                     std::strerror(errno));
        return MAP_EXIT_FAILURE;
    }
    if (!keep_errors_apart(&image_facts, 1) || !stdout_apart_from_image(options, image_facts) ||
        !analyse_image(image, options)) {
        return MAP_EXIT_FAILURE;
    }
    guarded_output outputs[2];
    int count = 0;
    FILE* targets[2] = {nullptr, nullptr};
    if (!open_outputs(options, image, image_facts, outputs, count, targets)) return MAP_EXIT_FAILURE;
    return write_outputs(options, outputs, count, targets) ? MAP_EXIT_OK : MAP_EXIT_FAILURE;
}

int run_map(const map_options& options) {
    FILE* image = io_open_input(options.image_path);
    if (image == nullptr) {
        std::fprintf(stderr, "%s: cannot open the image '%s': %s\n", PROGRAM, options.image_path, std::strerror(errno));
        return MAP_EXIT_FAILURE;
    }
    int status = map_image(options, image);
    if (io_close(image) != 0 && status == MAP_EXIT_OK) {
        std::fprintf(stderr, "%s: cannot close the image '%s': %s\n", PROGRAM, options.image_path, std::strerror(errno));
        status = MAP_EXIT_FAILURE;
    }
    return status;
}

// ---- The check ----

// For the check: runs the trace of the run that wrote the listing again and
// tells whether its tables filled up. False when the image cannot be traced.
bool trace_tables_filled(const check_options& check, bool filled[2]) {
    FILE* image = io_open_input(check.image_path);
    if (image == nullptr) return false;
    map_failure failure = build_map(image, check.image_path, check.offset, check.start, check.end, check.detail);
    bool closed = io_close(image) == 0;
    if (failure != map_failure::NONE || !closed) return false;
    filled[0] = the_map.blocks_overflow;
    filled[1] = the_map.labels_overflow;
    return true;
}

int run_check(const map_options& options) {
    check_options check;
    check.listing_path = options.check_path;
    check.image_path = options.image_path;
    check.offset = options.offset;
    check.start = options.start;
    check.end = options.end;
    check.assembler = options.assembler;
    check.detail = options.detail;
    check.tables_filled = trace_tables_filled;
    check.verdict_file = stdout;
    check.error_file = stderr;
    check.drop_errors = drop_standard_error;
    FILE* verdict = seam_stream(stdout);
    if (verdict == nullptr) {
        std::fprintf(stderr, "%s: cannot write the verdict: %s\n", PROGRAM, std::strerror(errno));
        return MAP_EXIT_FAILURE;
    }
    int status = check_listing(check, verdict, stderr);
    if (!finish_stream(verdict, stdout, "the verdict to standard output")) status = MAP_EXIT_FAILURE;
    return status;
}

// --help and --version: the text to standard output; false after the
// message when it cannot be written.
int write_text(void (*write)(FILE*)) {
    FILE* out = seam_stream(stdout);
    if (out == nullptr) {
        std::fprintf(stderr, "%s: writing standard output failed: %s\n", PROGRAM, std::strerror(errno));
        return MAP_EXIT_FAILURE;
    }
    write(out);
    return finish_stream(out, stdout, "standard output") ? MAP_EXIT_OK : MAP_EXIT_FAILURE;
}

}  // namespace

int main(int argc, char** argv) {
    const bool streams_ready = keep_standard_streams_open();
    const int streams_error = errno;
    const bool signals_ignored = ignore_ending_signals();
    const int signals_error = errno;
    std::set_new_handler(out_of_memory);
    if (!keep_errors_off_named_files(argc, argv)) return MAP_EXIT_FAILURE;
    // Said only now: standard error may have been a file the command line
    // names.
    if (!streams_ready) {
        std::fprintf(stderr, "%s: cannot check the standard streams: %s\n", PROGRAM, std::strerror(streams_error));
        return MAP_EXIT_FAILURE;
    }
    if (!signals_ignored) {
        std::fprintf(stderr, "%s: cannot ignore SIGPIPE and SIGXFSZ: %s\n", PROGRAM, std::strerror(signals_error));
        return MAP_EXIT_FAILURE;
    }
    map_options options;
    if (!read_map_options(argc, argv, options, stderr)) return MAP_EXIT_FAILURE;
    int status = options.help                   ? write_text(write_map_usage)
                 : options.version              ? write_text(write_map_version)
                 : options.check_path != nullptr ? run_check(options)
                                                 : run_map(options);
    return errors_dropped_badly ? MAP_EXIT_FAILURE : status;
}
