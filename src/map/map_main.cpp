// tamarind-map: the analysis of tamarind as data for other tools. Reads the
// command line, opens the image, builds the map and writes it in the chosen
// format to standard output or to --output; or, with --check, checks a
// listing against the image (listing_check.h) and writes the verdict.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "deep_formats.h"
#include "listing_check.h"
#include "map_formats.h"
#include "map_model.h"
#include "map_options.h"
#include "run.h"

namespace {

constexpr char PROGRAM[] = "tamarind-map";

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// An output file that the map goes to, opened without truncation: the
// file is emptied (empty_outputs) only when every output has passed its
// checks, so that a refusal leaves every file as it was. -1 after the
// message; `opened` gets its identity.
int open_output(const char* path, struct stat& opened) {
    int fd = open(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        std::fprintf(stderr, "%s: cannot open '%s' for writing: %s\n", PROGRAM, path, std::strerror(errno));
        return -1;
    }
    if (fstat(fd, &opened) != 0) {
        std::fprintf(stderr, "%s: cannot examine '%s': %s\n", PROGRAM, path, std::strerror(errno));
        close(fd);
        return -1;
    }
    return fd;
}

// Finishes a stream the map was written to: false, after a message, when a
// write failed.
bool finish_output(FILE* stream, const char* name, bool is_stdout) {
    bool failed = std::fflush(stream) != 0 || std::ferror(stream) != 0;
    if (!is_stdout && std::fclose(stream) != 0) failed = true;
    if (failed) std::fprintf(stderr, "%s: writing %s failed: %s\n", PROGRAM, name, std::strerror(errno));
    return !failed;
}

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

// Opens the image for reading. Without O_NONBLOCK, opening a FIFO would wait
// for a writer; build_map refuses anything but a regular file.
FILE* open_image(const char* path) {
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        int flags = fcntl(fd, F_GETFL);
        if (flags == -1 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1) {
            close(fd);
            fd = -1;
        }
    }
    FILE* stream = fd >= 0 ? fdopen(fd, "rb") : nullptr;
    if (stream == nullptr) {
        std::fprintf(stderr, "%s: cannot open the image '%s': %s\n", PROGRAM, path, std::strerror(errno));
        if (fd >= 0) close(fd);
    }
    return stream;
}

// Builds the map of the image; false after the message when it cannot be
// built, or when the format cannot hold it. The refusal comes before any
// file is opened, so that no output is emptied for nothing.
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

// The streams the map goes to.
struct map_outputs {
    FILE* out = stdout;        // standard output or --output
    FILE* symbols = nullptr;   // --symbols, nullptr without it
};

// Whether the map would go to standard output and that is the image
// (`kept[0]` when `kept_count` is 1); the message is written then.
bool stdout_is_image(const map_options& options, const struct stat* kept, int kept_count) {
    struct stat stdout_stat;
    if (options.output_path != nullptr || kept_count != 1 || fstat(fileno(stdout), &stdout_stat) != 0 ||
        !same_file(stdout_stat, kept[0])) {
        return false;
    }
    std::fprintf(stderr, "%s: standard output is the image; it is not written over\n", PROGRAM);
    return true;
}

// The files of --output and --symbols while they are checked.
struct output_file {
    const char* path = nullptr;  // nullptr: not asked for
    int fd = -1;
    struct stat identity {};
};

// Whether the output `file` may be written: neither the image, nor an
// output before it, nor standard output when that is a regular file (the
// two would be mixed). `kept` holds the identities it must differ from.
bool output_is_usable(const output_file& file, const struct stat* kept, int kept_count) {
    for (int i = 0; i < kept_count; ++i) {
        if (same_file(file.identity, kept[i])) {
            std::fprintf(stderr, "%s: '%s' is the image or another output; it is not written over\n", PROGRAM,
                         file.path);
            return false;
        }
    }
    struct stat stdout_stat;
    if (fstat(fileno(stdout), &stdout_stat) == 0 && S_ISREG(stdout_stat.st_mode) &&
        same_file(file.identity, stdout_stat)) {
        std::fprintf(stderr, "%s: '%s' is standard output too; it is not written over\n", PROGRAM, file.path);
        return false;
    }
    return true;
}

void close_files(output_file* files, int count) {
    for (int i = 0; i < count; ++i) {
        if (files[i].fd >= 0) close(files[i].fd);
        files[i].fd = -1;
    }
}

// Empties the regular files among `files` and makes streams of them; false
// after the message, with nothing left open.
bool empty_outputs(output_file* files, FILE** streams, int count) {
    for (int i = 0; i < count; ++i) {
        if (files[i].path == nullptr || !S_ISREG(files[i].identity.st_mode) || ftruncate(files[i].fd, 0) == 0) continue;
        std::fprintf(stderr, "%s: cannot empty '%s': %s\n", PROGRAM, files[i].path, std::strerror(errno));
        close_files(files, count);
        return false;
    }
    for (int i = 0; i < count; ++i) {
        if (files[i].path == nullptr) continue;
        streams[i] = fdopen(files[i].fd, "wb");
        if (streams[i] == nullptr) {
            std::fprintf(stderr, "%s: cannot open '%s' for writing: %s\n", PROGRAM, files[i].path,
                         std::strerror(errno));
            for (int j = 0; j < i; ++j) {
                if (streams[j] != nullptr) std::fclose(streams[j]);
                files[j].fd = -1;
            }
            close_files(files, count);
            return false;
        }
    }
    return true;
}

// Opens --output and --symbols, none of them over the image, over each
// other or over standard output; `kept` holds the image's identity (when
// `kept_count` is 1) and room for the outputs'. Every file is checked
// before any is emptied. False after the message, with nothing left open.
bool open_outputs(const map_options& options, struct stat* kept, int kept_count, map_outputs& outputs) {
    if (stdout_is_image(options, kept, kept_count)) return false;
    output_file files[2];
    files[0].path = options.output_path;
    files[1].path = options.symbols_path;
    for (output_file& file : files) {
        if (file.path == nullptr) continue;
        file.fd = open_output(file.path, file.identity);
        if (file.fd < 0 || !output_is_usable(file, kept, kept_count)) {
            close_files(files, 2);
            return false;
        }
        kept[kept_count++] = file.identity;
    }
    FILE* streams[2] = {nullptr, nullptr};
    if (!empty_outputs(files, streams, 2)) return false;
    if (streams[0] != nullptr) outputs.out = streams[0];
    outputs.symbols = streams[1];
    return true;
}

// Finishes both outputs; false when a write failed or `written` is.
bool finish_outputs(const map_options& options, const map_outputs& outputs, bool written) {
    const char* name = options.output_path != nullptr ? options.output_path : "standard output";
    if (!finish_output(outputs.out, name, outputs.out == stdout)) written = false;
    if (outputs.symbols != nullptr && !finish_output(outputs.symbols, options.symbols_path, false)) written = false;
    return written;
}

int run_map(const map_options& options) {
    FILE* image = open_image(options.image_path);
    if (image == nullptr) return MAP_EXIT_FAILURE;
    struct stat kept[3];
    int kept_count = 0;
    if (fstat(fileno(image), &kept[0]) == 0) kept_count = 1;

    map_outputs outputs;
    bool ready = analyse_image(image, options) && open_outputs(options, kept, kept_count, outputs);
    std::fclose(image);
    if (!ready) return MAP_EXIT_FAILURE;
    bool written = write_map(options, outputs.out, outputs.symbols);
    return finish_outputs(options, outputs, written) ? MAP_EXIT_OK : MAP_EXIT_FAILURE;
}

// For the check: runs the trace of the run that wrote the listing again and
// tells whether its tables filled up. False when the image cannot be traced.
bool trace_tables_filled(const check_options& check, bool filled[2]) {
    int fd = open(check.image_path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    FILE* image = fd >= 0 ? fdopen(fd, "rb") : nullptr;
    if (image == nullptr) {
        if (fd >= 0) close(fd);
        return false;
    }
    map_failure failure = build_map(image, check.image_path, check.offset, check.start, check.end, check.detail);
    std::fclose(image);
    if (failure != map_failure::NONE) return false;
    filled[0] = the_map.blocks_overflow;
    filled[1] = the_map.labels_overflow;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    keep_standard_streams_open();
    map_options options;
    if (!read_map_options(argc, argv, options, stderr)) return MAP_EXIT_FAILURE;
    if (options.help) {
        write_map_usage(stdout);
        return std::fflush(stdout) == 0 ? MAP_EXIT_OK : MAP_EXIT_FAILURE;
    }
    if (options.version) {
        write_map_version(stdout);
        return std::fflush(stdout) == 0 ? MAP_EXIT_OK : MAP_EXIT_FAILURE;
    }
    if (options.check_path != nullptr) {
        check_options check;
        check.listing_path = options.check_path;
        check.image_path = options.image_path;
        check.offset = options.offset;
        check.start = options.start;
        check.end = options.end;
        check.assembler = options.assembler;
        check.detail = options.detail;
        check.tables_filled = trace_tables_filled;
        int status = check_listing(check, stdout, stderr);
        return std::fflush(stdout) == 0 ? status : MAP_EXIT_FAILURE;
    }
    return run_map(options);
}
