// The program's fast look-ups (decoder index, table indexes, stretch
// records, sorted orders, listing cursors) must give exactly what the plain
// forms of the reference library give: whole runs, side by side in this
// process, with the same exit status, console bytes and listing, on random
// images, on random programs that fill the tables, and on the fuzz corpus.

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "decode.h"
#include "differential.h"
#include "run_state.h"
#include "test_support.h"

namespace {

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
