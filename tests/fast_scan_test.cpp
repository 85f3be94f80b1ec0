// The indexed look-ups of the analysis and listing passes must give exactly
// what the plain scans give: the same console bytes and the same listing,
// on random images and on random programs that fill the tables.

#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "console.h"
#include "decode.h"
#include "run.h"
#include "run_state.h"
#include "test_support.h"

namespace {

struct RunOutput {
    int status;
    std::string console;
    std::string listing;
};

// One whole run in-process in `dir`, with the console captured.
RunOutput run_in_process(const std::string& dir, std::vector<std::string> args, bool plain) {
    char* buf = nullptr;
    size_t size = 0;
    FILE* captured = open_memstream(&buf, &size);
    std::string cwd = std::filesystem::current_path().string();
    EXPECT_EQ(chdir(dir.c_str()), 0);
    std::filesystem::remove("IMAGE.lst");

    args.insert(args.begin(), "tamarind");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    use_plain_scans = plain;
    console_out = captured;
    int status = tamarind_main(static_cast<int>(args.size()), argv.data());
    console_out = stdout;
    use_plain_scans = false;

    std::fclose(captured);
    RunOutput out{status, std::string(buf, size), ""};
    std::free(buf);
    if (file_exists("IMAGE.lst")) out.listing = read_file("IMAGE.lst");
    EXPECT_EQ(chdir(cwd.c_str()), 0);
    return out;
}

// A random program: instructions of the table with random operands, whose
// jumps and data addresses point into the image, so that the trace finds
// many blocks and labels.
Bytes random_program(std::mt19937& rng, size_t size, uint16_t origin) {
    Bytes out;
    std::uniform_int_distribution<int> row_of(0, OPCODE_COUNT - 1);
    std::uniform_int_distribution<int> byte_of(0, 255);
    std::uniform_int_distribution<int> addr_of(origin, origin + static_cast<int>(size) - 1);
    while (out.size() < size) {
        const opcode_entry& row = opcode_table[row_of(rng)];
        int operand_bytes = row.length - row.match_count;
        if (row.match_count == 3) {
            // DD CB d op: the displacement stands in front of the last match byte.
            out.insert(out.end(), {row.match[0], row.match[1], static_cast<uint8_t>(byte_of(rng)), row.match[2]});
            operand_bytes = 0;
        } else {
            out.insert(out.end(), row.match, row.match + row.match_count);
        }
        if (operand_bytes == 2) {
            int a = addr_of(rng);
            out.push_back(static_cast<uint8_t>(a & 0xFF));
            out.push_back(static_cast<uint8_t>(a >> 8));
        } else if (operand_bytes == 1) {
            out.push_back(static_cast<uint8_t>(byte_of(rng)));
        }
    }
    out.resize(size);
    return out;
}

Bytes random_image(std::mt19937& rng, size_t size) {
    Bytes out(size);
    for (auto& b : out) b = static_cast<uint8_t>(rng());
    return out;
}

void expect_same_runs(const Bytes& image, const std::vector<std::string>& args, const std::string& what) {
    TempDir dir;
    write_file(dir.file("IMAGE.bin"), image);
    std::vector<std::string> full = args;
    full.push_back("IMAGE.bin");
    RunOutput plain = run_in_process(dir.path(), full, true);
    RunOutput fast = run_in_process(dir.path(), full, false);
    EXPECT_EQ(plain.status, fast.status) << what;
    EXPECT_TRUE(plain.console == fast.console) << what << ": console differs";
    EXPECT_TRUE(plain.listing == fast.listing) << what << ": listing differs";
    EXPECT_FALSE(plain.console.empty()) << what;
}

const std::vector<std::vector<std::string>> OPTION_SETS = {
    {"/o100"}, {"/d", "/o100"}, {"/o100", "/s180"}, {"/d", "/o100", "/e900"}, {}, {"/d"},
};

TEST(FastScans, SameOutputOnRandomPrograms) {
    std::mt19937 rng(20261220);
    for (int round = 0; round < 6; ++round) {
        Bytes program = random_program(rng, 1024u << (round % 4), 0x100);
        for (const auto& options : OPTION_SETS) {
            expect_same_runs(program, options, "program round " + std::to_string(round));
        }
    }
}

TEST(FastScans, SameOutputOnRandomImages) {
    std::mt19937 rng(7);
    for (int round = 0; round < 4; ++round) {
        Bytes image = random_image(rng, 4096u << round);
        for (const auto& options : OPTION_SETS) {
            expect_same_runs(image, options, "image round " + std::to_string(round));
        }
    }
}

TEST(FastScans, SameOutputOnTheFuzzCorpus) {
    std::filesystem::path corpus = std::filesystem::path(TAMARIND_SOURCE_DIR) / "fuzz" / "corpus";
    if (!std::filesystem::exists(corpus)) GTEST_SKIP() << "no fuzz corpus";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        std::string data = read_file(entry.path().string());
        Bytes image(data.begin(), data.end());
        for (const auto& options : OPTION_SETS) expect_same_runs(image, options, entry.path().filename().string());
        ++files;
    }
    EXPECT_GT(files, 0);
}

}  // namespace
