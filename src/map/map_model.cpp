// The map of an image: runs the passes of the library in process, and
// reads the regions and labels from the listing walk as it decides them
// (read_listing), the lines the listing would hold, without writing any.
//
// Each run of instruction lines of one block row is a code region, each
// run of DB lines between two blocks a data region; the labels are the
// walk's body labels and the trailer's EQU lines. So the map says what the
// listing says by construction: the walk is the one place that decides.

#include "map_model.h"

#include <algorithm>
#include <cstring>

#include "analysis.h"
#include "console.h"
#include "decode.h"
#include "listing.h"
#include "run.h"
#include "run_state.h"
#include "stream_io.h"

map_model the_map;

namespace {

void add_label(int32_t address, char letter, label_place placed) {
    the_map.labels[the_map.label_count++] = {address, letter, placed};
}

// Builds the regions and labels of the_map from the walk's lines. A code
// region found by the detail passes is checked for a fill as its bytes go
// by: the longest run of one byte value in it.
class map_builder final : public walk_reader {
public:
    explicit map_builder(int trace_rows) : trace_rows_(trace_rows) {}

    void code_line(int16_t row, int32_t address, const uint8_t* bytes, int count) override {
        if (!continues(region_kind::CODE, row, address)) begin_region(region_kind::CODE, row, address, row >= trace_rows_);
        take(bytes, count);
    }
    void data_line(int32_t address, const uint8_t* bytes, int count) override {
        if (!continues(region_kind::DATA, NO_BLOCK_ROW, address)) begin_region(region_kind::DATA, NO_BLOCK_ROW, address, false);
        take(bytes, count);
    }
    void body_label(char letter, int32_t address) override { add_label(address, letter, label_place::BODY); }
    void equ_line(char letter, int32_t address) override { add_label(address, letter, label_place::EQU); }

    // Closes the last region and puts the labels in address order, L in
    // front of M.
    void finish() {
        close();
        std::stable_sort(the_map.labels, the_map.labels + the_map.label_count,
                         [](const map_label& a, const map_label& b) {
                             return a.address != b.address ? a.address < b.address : a.letter < b.letter;
                         });
    }

private:
    int trace_rows_;
    map_region* region_ = nullptr;  // the region in hand
    int16_t row_ = NO_BLOCK_ROW;    // its block row (code)
    int previous_ = -1;             // the last byte taken, -1 before the first
    int64_t run_ = 0;               // how many times it stands at the end
    int64_t longest_ = 0;           // the longest run of one value so far

    bool continues(region_kind kind, int16_t row, int32_t address) const {
        return region_ != nullptr && region_->kind == kind && row_ == row && region_->last + 1 == address;
    }
    void begin_region(region_kind kind, int16_t row, int32_t address, bool by_detail) {
        close();
        region_ = &the_map.regions[the_map.region_count++];
        *region_ = {address, address - 1, kind, by_detail, false};
        row_ = row;
        previous_ = -1;
        run_ = 0;
        longest_ = 0;
    }
    void take(const uint8_t* bytes, int count) {
        region_->last += count;
        if (!region_->by_detail) return;
        for (int i = 0; i < count; ++i) {
            run_ = bytes[i] == previous_ ? run_ + 1 : 1;
            previous_ = bytes[i];
            longest_ = std::max(longest_, run_);
        }
    }
    void close() {
        if (region_ == nullptr || !region_->by_detail) return;
        int64_t length = static_cast<int64_t>(region_->last) - region_->start + 1;
        region_->fill_suspect = longest_ >= FILL_RUN_MIN && 2 * longest_ >= length;
    }
};

void set_short_name(char* name, const char* path) {
    const char* base = std::strrchr(path, '/');
    base = base != nullptr ? base + 1 : path;
    std::memset(name, 0, NAME_MAX_CHARS + 1);
    std::strncpy(name, base, NAME_MAX_CHARS);
}

// Runs the passes, the listing walk last, and reads the map from the walk.
map_failure run_analysis() {
    if (!run_trace_passes()) return empty_input ? map_failure::EMPTY_IMAGE : map_failure::READ_FAILED;
    int trace_rows = block_rows_in_use();
    if (!run_detail_passes_if_asked()) return map_failure::READ_FAILED;
    if (block_table[0].status == BS_REJECTED) return map_failure::NO_CODE;
    map_builder builder(trace_rows);
    if (!run_listing_walk(builder) || !listing_complete || read_error || seek_failed) return map_failure::READ_FAILED;
    builder.finish();
    return map_failure::NONE;
}

// The address of the image's last byte, cut to INT32_MAX, in `last`; the
// image must be a regular file of at least one byte.
map_failure image_last_address(FILE* image, int32_t offset, int64_t& last) {
    file_facts image_facts;
    if (io_describe(image, image_facts) != 0) return map_failure::READ_FAILED;
    if (!image_facts.regular) return map_failure::NOT_REGULAR;
    if (image_facts.size == 0) return map_failure::EMPTY_IMAGE;
    last = static_cast<int64_t>(offset) + image_facts.size - 1;
    if (last > INT32_MAX) last = INT32_MAX;
    return map_failure::NONE;
}

// Sets the run state up as tamarind's own run would be for `image`, with the
// console going to `sink` (/dev/null): the map needs the analysis, not its
// texts. The map's run fields (the_map) are set already.
void point_run_at_image(FILE* image, const char* image_name, FILE* sink, bool detail) {
    console_out = sink;
    reset_for_run();
    set_console_flushing(console_flushing::GATHERED);
    offset_addr = the_map.offset;
    start_addr = the_map.start;
    end_addr = the_map.end;
    detail_mode = detail ? 1 : 0;
    set_short_name(in_name, image_name);
    in_file = image;
    forget_input();
}

// Undoes point_run_at_image: lets go of the image (the caller opened it and
// is its one owner: nothing here closes it) and gives the console its
// stream back. False when a write to the sink or its close failed.
bool restore_after_run(FILE* sink, FILE* console_before) {
    in_file = nullptr;
    forget_input();
    bool written = console_flush() != 0;
    reset_console();
    console_out = console_before;
    return io_close(sink) == 0 && written;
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
    FILE* sink = io_open("/dev/null", "wb");
    if (sink == nullptr) return map_failure::SINK_FAILED;
    FILE* console_before = console_out;
    point_run_at_image(image, image_name, sink, detail);

    failure = run_analysis();
    the_map.blocks_overflow = block_rows_in_use() == BLOCK_ROWS;
    the_map.labels_overflow = label_rows_in_use() == LABEL_ROWS;

    if (!restore_after_run(sink, console_before) && failure == map_failure::NONE) failure = map_failure::SINK_FAILED;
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
        return "/dev/null could not be opened or written";
    }
    return "unknown failure";
}
