// The map of an image: runs the passes of the library, the listing walk
// included, and reads the regions and labels from what they leave.
//
// The regions come from the program-order list as the analysis passes leave
// it (the trailer relinks rows that the walk did not place, so the list is
// taken before the listing pass) and the gaps between its blocks, cut as the
// walk cuts them: the walk ends behind the first line that reaches past the
// end address, and at the end of the image. The labels come from what the
// walk marked: block rows it labelled (BS_LABELLED) and data labels it placed
// (LK_PLACED) stand in the body, the trailer's lists give the EQU lines.

#include "map_model.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "analysis.h"
#include "console.h"
#include "decode.h"
#include "run.h"
#include "run_state.h"

map_model the_map;

namespace {

// The program-order list as the analysis passes left it.
struct ordered_block {
    int32_t start;
    int32_t end;
    bool by_detail;
};
ordered_block program_order[BLOCK_ROWS];
int program_order_count;

void take_program_order(int trace_rows) {
    program_order_count = 0;
    for (int row = 0, steps = 0; row >= 0 && steps < BLOCK_ROWS; row = block_table[row].next, ++steps) {
        program_order[program_order_count++] = {block_table[row].start, block_table[row].end, row >= trace_rows};
    }
}

// The last address of the instruction line of the block from `start` that
// reaches past the end address: the walk decodes the block from its start,
// one instruction a line.
int32_t last_listed_address(int32_t start) {
    file_pos = start - offset_addr;
    eof_flag = 0;
    if (seek_input(file_pos) != 0) return start - 1;
    for (;;) {
        cur_addr = file_pos + offset_addr;
        int16_t r = decode_insn();
        int32_t following = file_pos + offset_addr;
        if (following > end_addr || r < 0 || following == cur_addr) return following - 1;
    }
}

// The longest run of one byte value in the region, taken BYTES_AT_HAND at a
// time from the reader's memory where it has them, else one by one.
int64_t longest_run(int32_t start, int32_t last) {
    file_pos = start - offset_addr;
    eof_flag = 0;
    if (seek_input(file_pos) != 0) return 0;
    int64_t longest = 0;
    int64_t run = 0;
    int previous = -1;
    for (int32_t left = last - start + 1; left > 0;) {
        const uint8_t* held = left >= BYTES_AT_HAND ? input_bytes() : nullptr;
        int n = held != nullptr ? BYTES_AT_HAND : 1;
        for (int i = 0; i < n; ++i) {
            int b = held != nullptr ? held[i] : read_byte();
            if (held == nullptr && (eof_flag || read_error)) return longest;
            run = b == previous ? run + 1 : 1;
            previous = b;
            longest = std::max(longest, run);
        }
        if (held != nullptr) count_bytes_read(n);
        left -= n;
    }
    return longest;
}

bool is_fill(int32_t start, int32_t last) {
    int64_t length = static_cast<int64_t>(last) - start + 1;
    int64_t run = longest_run(start, last);
    return run >= FILL_RUN_MIN && 2 * run >= length;
}

void add_region(int32_t start, int32_t last, region_kind kind, bool by_detail) {
    map_region& r = the_map.regions[the_map.region_count++];
    r = {start, last, kind, by_detail, false};
    if (by_detail) r.fill_suspect = is_fill(start, last);
}

// The body's lines as the walk writes them: each block of the list as
// instruction lines, each gap in front of the next block as DB lines.
void take_regions(int32_t image_last) {
    int32_t data_limit = std::min(end_addr, image_last);
    for (int k = 0; k < program_order_count; ++k) {
        const ordered_block& b = program_order[k];
        if (b.start > end_addr || b.start > image_last) return;
        int32_t code_last = b.end > end_addr ? last_listed_address(b.start) : b.end;
        add_region(b.start, code_last, region_kind::CODE, b.by_detail);
        if (code_last >= end_addr) return;
        int32_t next_start = k + 1 < program_order_count ? program_order[k + 1].start : INT32_MAX;
        int32_t gap_last = std::min(next_start - 1, data_limit);
        if (code_last < gap_last) add_region(code_last + 1, gap_last, region_kind::DATA, false);
    }
}

void add_label(int32_t address, char letter, label_place placed) {
    the_map.labels[the_map.label_count++] = {address, letter, placed};
}

void take_labels() {
    for (int row = 0, rows = block_rows_in_use(); row < rows; ++row) {
        if (block_table[row].status == BS_LABELLED) add_label(block_table[row].start, 'L', label_place::BODY);
    }
    for (int row = equ_head, steps = 0; row >= 0 && steps < BLOCK_ROWS; row = block_table[row].next, ++steps) {
        add_label(block_table[row].start, 'L', label_place::EQU);
    }
    for (int i = label_head, steps = 0; i >= 0 && steps < LABEL_ROWS; i = label_table[i].next, ++steps) {
        const label_entry& label = label_table[i];
        if (label.kind == LK_PLACED) add_label(label.address, 'M', label_place::BODY);
        else if (label.kind == LK_MEM_ORDERED) add_label(label.address, 'M', label_place::EQU);
    }
    std::stable_sort(the_map.labels, the_map.labels + the_map.label_count, [](const map_label& a, const map_label& b) {
        return a.address != b.address ? a.address < b.address : a.letter < b.letter;
    });
}

void set_short_name(char* name, const char* path) {
    const char* base = std::strrchr(path, '/');
    base = base != nullptr ? base + 1 : path;
    std::memset(name, 0, NAME_MAX_CHARS + 1);
    std::strncpy(name, base, NAME_MAX_CHARS);
}

// Runs the passes, the listing pass last, and reads the map from what they
// leave.
map_failure run_analysis(int32_t image_last) {
    if (!run_trace_passes()) return empty_input ? map_failure::EMPTY_IMAGE : map_failure::READ_FAILED;
    int trace_rows = block_rows_in_use();
    if (!run_detail_passes_if_asked()) return map_failure::READ_FAILED;
    if (block_table[0].status == BS_REJECTED) return map_failure::NO_CODE;
    take_program_order(trace_rows);
    run_listing_pass();
    if (!listing_complete || read_error || seek_failed) return map_failure::READ_FAILED;
    take_labels();
    take_regions(image_last);
    return read_error ? map_failure::READ_FAILED : map_failure::NONE;
}

// The address of the image's last byte, cut to INT32_MAX, in `last`; the
// image must be a regular file of at least one byte.
map_failure image_last_address(FILE* image, int32_t offset, int64_t& last) {
    struct stat image_stat;
    if (fstat(fileno(image), &image_stat) != 0) return map_failure::READ_FAILED;
    if (!S_ISREG(image_stat.st_mode)) return map_failure::NOT_REGULAR;
    if (image_stat.st_size == 0) return map_failure::EMPTY_IMAGE;
    last = static_cast<int64_t>(offset) + image_stat.st_size - 1;
    if (last > INT32_MAX) last = INT32_MAX;
    return map_failure::NONE;
}

// Sets the run state up as tamarind's own run would be for `image`, with the
// console and the listing going to `sink` and /dev/null: the map needs the
// analysis, not its texts. The map's run fields (the_map) are set already.
void point_run_at_image(FILE* image, const char* image_name, FILE* sink, bool detail) {
    console_out = sink;
    reset_for_run();
    set_console_flushing(console_flushing::GATHERED);
    offset_addr = the_map.offset;
    start_addr = the_map.start;
    end_addr = the_map.end;
    detail_mode = detail ? 1 : 0;
    set_short_name(in_name, image_name);
    std::strcpy(out_name, "/dev/null");
    in_file = image;
    forget_input();
}

// Undoes point_run_at_image: closes what the run opened, lets go of the
// image (which the caller closes) and gives the console its stream back.
void restore_after_run(FILE* sink, FILE* console_before) {
    if (out_file != nullptr) {
        std::fclose(out_file);
        out_file = nullptr;
    }
    in_file = nullptr;
    forget_input();
    console_flush();
    reset_console();
    console_out = console_before;
    std::fclose(sink);
}

}  // namespace

// The rows in front of the counts are all that is read, so only the counts
// are reset: clearing the whole tables would touch some 30 pages that a
// small image never uses.
void init_map_model() {
    the_map.offset = 0;
    the_map.start = 0;
    the_map.end = NO_ADDRESS;
    the_map.image_last = -1;
    the_map.detail = false;
    the_map.region_count = 0;
    the_map.label_count = 0;
    the_map.blocks_overflow = false;
    the_map.labels_overflow = false;
    program_order_count = 0;
}

map_failure build_map(FILE* image, const char* image_name, int32_t offset, int32_t start, int32_t end, bool detail) {
    init_map_model();
    the_map.offset = offset;
    the_map.start = start;
    the_map.end = end;
    the_map.detail = detail;

    int64_t image_last = 0;
    map_failure failure = image_last_address(image, offset, image_last);
    if (failure != map_failure::NONE) return failure;
    the_map.image_last = static_cast<int32_t>(image_last);
    FILE* sink = std::fopen("/dev/null", "wb");
    if (sink == nullptr) return map_failure::SINK_FAILED;
    FILE* console_before = console_out;
    point_run_at_image(image, image_name, sink, detail);

    failure = run_analysis(static_cast<int32_t>(image_last));
    the_map.blocks_overflow = block_rows_in_use() == BLOCK_ROWS;
    the_map.labels_overflow = label_rows_in_use() == LABEL_ROWS;

    restore_after_run(sink, console_before);
    if (failure != map_failure::NONE) init_map_model();
    return failure;
}

const char* map_failure_text(map_failure failure) {
    switch (failure) {
    case map_failure::NONE:
        return "no failure";
    case map_failure::EMPTY_IMAGE:
        return "the image is empty";
    case map_failure::NOT_REGULAR:
        return "the image is not a regular file";
    case map_failure::READ_FAILED:
        return "the image could not be read";
    case map_failure::NO_CODE:
        return "no code begins at the start address: there is nothing to map";
    case map_failure::SINK_FAILED:
        return "/dev/null could not be opened";
    }
    return "unknown failure";
}
