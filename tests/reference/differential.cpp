#include "differential.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "console.h"
#include "reference_loader.h"
#include "run.h"

const reference_api& reference() {
    std::string error;
    reference_library library = load_reference_library(error);
    if (library.api == nullptr) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::abort();
    }
    return *library.api;
}

ReferenceState::ReferenceState() : api(reference()) { reset(); }

ReferenceState::~ReferenceState() {
    if (*api.in_file != nullptr) std::fclose(*api.in_file);
    *api.in_file = nullptr;
    if (*api.out_file != nullptr) std::fclose(*api.out_file);
    *api.out_file = nullptr;
    *api.console_out = stdout;
    if (console_ != nullptr) std::fclose(console_);
    std::free(console_buf_);
}

void ReferenceState::reset() {
    if (*api.in_file != nullptr) std::fclose(*api.in_file);
    if (*api.out_file != nullptr) std::fclose(*api.out_file);
    api.init_run_state();
    api.reset_console();
    api.forget_input();
    api.forget_stretches();
    if (console_ == nullptr) console_ = ::open_memstream(&console_buf_, &console_size_);
    *api.console_out = console_;
    take_console();
}

void ReferenceState::set_input(FILE* stream) {
    if (*api.in_file != nullptr) std::fclose(*api.in_file);
    *api.in_file = stream;
    api.forget_input();
}

void ReferenceState::set_input(const Bytes& bytes) { set_input(open_bytes(bytes)); }

std::string ReferenceState::take_console() {
    api.console_flush();
    std::string part(console_buf_ + console_taken_, console_size_ - console_taken_);
    console_taken_ = console_size_;
    return part;
}

RunOutput run_whole(Side side, const std::string& dir, std::vector<std::string> args, const std::string& listing) {
    const bool ref = side == Side::REFERENCE;
    FILE** console = ref ? reference().console_out : &console_out;
    int (*main_of_side)(int, char**) = ref ? reference().tamarind_main : tamarind_main;

    char* buf = nullptr;
    size_t size = 0;
    FILE* captured = ::open_memstream(&buf, &size);
    std::string cwd = std::filesystem::current_path().string();
    EXPECT_EQ(::chdir(dir.c_str()), 0);
    std::filesystem::remove(listing);

    args.insert(args.begin(), "tamarind");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    FILE* kept = *console;
    *console = captured;
    int status = main_of_side(static_cast<int>(args.size()), argv.data());
    *console = kept;

    std::fclose(captured);
    RunOutput out{status, std::string(buf, size), ""};
    std::free(buf);
    if (file_exists(listing)) out.listing = read_file(listing);
    EXPECT_EQ(::chdir(cwd.c_str()), 0);
    return out;
}

RunOutput expect_same_runs(const Bytes& image, const std::vector<std::string>& options, const std::string& what) {
    TempDir dir;
    write_file(dir.file("IMAGE.bin"), image);
    std::vector<std::string> args = options;
    args.push_back("IMAGE.bin");
    RunOutput plain = run_whole(Side::REFERENCE, dir.path(), args);
    RunOutput fast = run_whole(Side::PRODUCTION, dir.path(), args);
    EXPECT_EQ(plain.status, fast.status) << what;
    EXPECT_TRUE(plain.console == fast.console) << what << ": console differs";
    EXPECT_TRUE(plain.listing == fast.listing) << what << ": listing differs";
    EXPECT_FALSE(plain.console.empty()) << what;
    return fast;
}

std::string first_block_difference(const block_entry* a, const block_entry* b, int rows) {
    for (int i = 0; i < rows; ++i) {
        if (a[i].start != b[i].start || a[i].end != b[i].end || a[i].status != b[i].status || a[i].next != b[i].next) {
            char text[160];
            std::snprintf(text, sizeof text, "block row %d: {%#x, %#x, %d, %d} against {%#x, %#x, %d, %d}", i,
                          a[i].start, a[i].end, a[i].status, a[i].next, b[i].start, b[i].end, b[i].status, b[i].next);
            return text;
        }
    }
    return "";
}

std::string first_label_difference(const label_entry* a, const label_entry* b, int rows) {
    for (int i = 0; i < rows; ++i) {
        if (a[i].address != b[i].address || a[i].kind != b[i].kind || a[i].next != b[i].next) {
            char text[160];
            std::snprintf(text, sizeof text, "label row %d: {%#x, %d, %d} against {%#x, %d, %d}", i, a[i].address,
                          a[i].kind, a[i].next, b[i].address, b[i].kind, b[i].next);
            return text;
        }
    }
    return "";
}
