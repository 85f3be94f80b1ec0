// Runs of the Windows program under wine against runs of the Linux program,
// on generated images: each image plain and with /d, and the console, the
// listing and the exit status must agree byte for byte (run_tamarind makes
// the comparison when the suite is given the Windows program). These tests
// run only then: tests/CMakeLists.txt leaves them out of the ordinary list.
//
// The images are of four kinds, from a fixed seed: random bytes; programs
// of jumps, calls, relative branches and returns with data between them;
// code of prefixed instructions (CB, DD, ED, FD); text and tables. Each
// group of eight is one test, so that ctest can run the groups side by side.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "test_support.h"
#include "xorshift.h"

namespace {

constexpr int GROUPS = 64;
constexpr int IMAGES_PER_GROUP = 8;

Bytes random_bytes(xorshift& r, size_t size) {
    Bytes out(size);
    for (uint8_t& b : out) b = r.byte();
    return out;
}

// Instructions that steer the flow, aimed at addresses inside the image
// (loaded at `base`), with loads and data between them.
Bytes flow_program(xorshift& r, size_t size, uint16_t base) {
    Bytes out;
    auto target = [&] { return static_cast<uint16_t>(base + r.below(static_cast<uint32_t>(size))); };
    while (out.size() + 3 < size) {
        switch (r.below(10)) {
        case 0:
        case 1: {  // JP nn, CALL nn, JP cc,nn, CALL cc,nn
            static const uint8_t OPS[] = {0xC3, 0xCD, 0xC2, 0xCA, 0xD4, 0xDC};
            uint16_t t = target();
            out.insert(out.end(), {OPS[r.below(6)], static_cast<uint8_t>(t), static_cast<uint8_t>(t >> 8)});
            break;
        }
        case 2: {  // JR e, JR cc,e, DJNZ e
            static const uint8_t OPS[] = {0x18, 0x20, 0x28, 0x30, 0x38, 0x10};
            out.insert(out.end(), {OPS[r.below(6)], static_cast<uint8_t>(r.below(64) - 32)});
            break;
        }
        case 3:  // RET, RET cc, JP (HL)
            out.push_back(r.below(3) == 0 ? 0xE9 : r.below(2) == 0 ? 0xC9 : 0xC0);
            break;
        case 4: {  // LD rr,nn (an address a data label may come from)
            uint16_t t = target();
            out.insert(out.end(), {static_cast<uint8_t>(0x01 + 0x10 * r.below(4)), static_cast<uint8_t>(t),
                                   static_cast<uint8_t>(t >> 8)});
            break;
        }
        case 5: {  // a few data bytes
            size_t n = 1 + r.below(12);
            for (size_t i = 0; i < n; ++i) out.push_back(r.byte());
            break;
        }
        default:  // one-byte instructions: loads between registers, INC, DEC, ALU
            out.push_back(static_cast<uint8_t>(0x40 + r.below(0x3F)));
            break;
        }
    }
    out.resize(size, 0xC9);
    return out;
}

Bytes prefixed_code(xorshift& r, size_t size) {
    static const uint8_t PREFIXES[] = {0xCB, 0xDD, 0xED, 0xFD};
    Bytes out;
    while (out.size() < size) {
        out.push_back(PREFIXES[r.below(4)]);
        if (r.below(4) == 0) out.push_back(0xCB);
        for (uint32_t i = 0, n = r.below(3) + 1; i < n; ++i) out.push_back(r.byte());
    }
    out.resize(size);
    return out;
}

Bytes text_and_tables(xorshift& r, size_t size) {
    Bytes out;
    while (out.size() < size) {
        if (r.below(3) == 0) {
            for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(r.below(4) == 0 ? 0xC3 : r.byte()));
        } else {
            for (uint32_t i = 0, n = 4 + r.below(40); i < n; ++i) out.push_back(static_cast<uint8_t>(0x20 + r.below(0x5F)));
            out.push_back(r.below(2) == 0 ? 0x0D : 0x00);
        }
    }
    out.resize(size);
    return out;
}

struct generated_case {
    std::string file;           // the input's name
    std::vector<std::string> options;  // in front of the name
    Bytes image;
};

generated_case generate(int index) {
    xorshift r{0x9E3779B9u ^ static_cast<uint32_t>(index * 2654435761u)};
    for (int i = 0; i < 4; ++i) r.next();
    size_t size = 1 + r.below(r.below(4) == 0 ? 20000 : 3000);
    generated_case c;
    char name[16];
    std::snprintf(name, sizeof name, "T%04d.COM", index);
    c.file = name;
    uint16_t base = 0;
    if (r.below(3) != 0) {
        c.options.push_back("/o100");
        base = 0x100;
    }
    if (r.below(6) == 0) {
        char start[16];
        std::snprintf(start, sizeof start, "/s%x", base + r.below(static_cast<uint32_t>(size)));
        c.options.push_back(start);
    }
    if (r.below(8) == 0) {
        char end[16];
        std::snprintf(end, sizeof end, "/e%x", base + 1 + r.below(static_cast<uint32_t>(size) + 16));
        c.options.push_back(end);
    }
    switch (index % 4) {
    case 0:
        c.image = random_bytes(r, size);
        break;
    case 1:
        c.image = flow_program(r, size, base);
        break;
    case 2:
        c.image = prefixed_code(r, size);
        break;
    default:
        c.image = text_and_tables(r, size);
        break;
    }
    return c;
}

class WindowsGeneratedImages : public ::testing::TestWithParam<int> {};

TEST_P(WindowsGeneratedImages, PlainAndDetailedRunsAgree) {
    ASSERT_TRUE(comparing_with_windows()) << "no Windows program to compare with (TAMARIND_WINDOWS_EXE)";
    long before = windows_runs_compared();
    for (int i = 0; i < IMAGES_PER_GROUP; ++i) {
        generated_case c = generate(GetParam() * IMAGES_PER_GROUP + i);
        for (bool detail : {false, true}) {
            std::vector<std::string> args = c.options;
            if (detail) args.insert(args.begin(), "/d");
            args.push_back(c.file);
            SCOPED_TRACE("tamarind " + testing::PrintToString(args));
            TempDir dir;
            write_file(dir.file(c.file), c.image);
            ProcessResult r = run_tamarind(dir.path(), args);
            EXPECT_TRUE(r.exit_status == 0 || r.exit_status == 1) << r.exit_status;
        }
    }
    EXPECT_EQ(windows_runs_compared() - before, 2 * IMAGES_PER_GROUP);
}

INSTANTIATE_TEST_SUITE_P(Groups, WindowsGeneratedImages, ::testing::Range(0, GROUPS));

// A small program: a call, a relative loop and a return, loaded at 100h.
const Bytes GAME = {0xCD, 0x06, 0x01, 0x18, 0xFB, 0xC9, 0x3E, 0x41, 0xC9};

// Names on Windows are the same whatever the case of their letters: a /w
// that names the input in another case names the input, and the listing is
// refused as on Linux for the same name spelt alike, with the same console,
// and the input is left as it was.
TEST(WindowsNames, OutputNamingTheInputInAnotherCaseIsRefused) {
    ASSERT_TRUE(comparing_with_windows()) << "no Windows program to run (TAMARIND_WINDOWS_EXE)";
    TempDir same;
    write_file(same.file("GAME.COM"), GAME);
    ProcessResult spelt_alike = run_tamarind(same.path(), {"/o100", "/wGAME.COM", "GAME.COM"});
    ASSERT_EQ(spelt_alike.exit_status, 1);
    for (const char* option : {"/wgame.com", "/wGame.Com", "/wGAME.cOM"}) {
        SCOPED_TRACE(option);
        TempDir dir;
        write_file(dir.file("GAME.COM"), GAME);
        ProcessResult r = run_windows_tamarind(dir.path(), {"/o100", option, "GAME.COM"});
        EXPECT_EQ(r.exit_status, 1);
        EXPECT_EQ(escaped(r.console), escaped(spelt_alike.console));
        EXPECT_EQ(read_file(dir.file("GAME.COM")), std::string(GAME.begin(), GAME.end())) << "the input is unchanged";
        size_t entries = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++entries;
        EXPECT_EQ(entries, 1u) << "no other file is made";
    }
}

// Standard output as the shell leaves it: a file, the null device, a device
// that fails every write; and a listing that cannot be opened. The Windows
// program under wine and the Linux program give the same exit status,
// standard error, console file and listing. (A closed descriptor cannot be
// tried this way: wine gives the Windows program a standard handle for it
// all the same, which then writes to whatever file takes the descriptor.)
TEST(WindowsNames, StandardStreamsAndListingFaultsAsOnLinux) {
    ASSERT_TRUE(comparing_with_windows()) << "no Windows program to run (TAMARIND_WINDOWS_EXE)";
    struct shell_case {
        const char* what;
        const char* args;
        const char* redirection;
    };
    const shell_case cases[] = {
        {"standard output to a file", "/d /o100 GAME.COM", ">console.txt"},
        {"standard output to the null device", "/o100 GAME.COM", ">/dev/null"},
        {"standard output that fails", "/o100 GAME.COM", ">/dev/full"},
        {"a listing that cannot be opened", "/o100 /wLISTING GAME.COM", ">console.txt"},
    };
    for (const shell_case& c : cases) {
        SCOPED_TRACE(c.what);
        std::map<std::string, std::string> files[2];
        std::string outcome[2];
        for (int side = 0; side < 2; ++side) {
            TempDir dir;
            write_file(dir.file("GAME.COM"), GAME);
            std::filesystem::create_directory(dir.file("LISTING"));
            std::string program = side == 0 ? std::string("'") + TAMARIND_EXE + "'"
                                            : std::string("'") + std::getenv("TAMARIND_WINE") + "' '" +
                                                  std::getenv("TAMARIND_WINDOWS_EXE") + "'";
            ProcessResult r = run_shell("cd '" + dir.path() + "' && { " + program + " " + c.args + " " +
                                        c.redirection + "; echo \"status $?\" >status.txt; }");
            outcome[side] = r.console + "|" + r.errors + "|" + read_file(dir.file("status.txt"));
            for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
                if (entry.is_regular_file()) files[side][entry.path().filename().string()] = read_file(entry.path().string());
            }
        }
        EXPECT_EQ(escaped(outcome[1]), escaped(outcome[0]));
        EXPECT_EQ(files[1].size(), files[0].size());
        for (const auto& [name, bytes] : files[0]) {
            EXPECT_EQ(escaped(files[1][name]), escaped(bytes)) << name;
        }
    }
}

// Says at the end how many runs were compared, for the record of the run.
class WindowsRunCount : public ::testing::Environment {
public:
    void TearDown() override {
        if (comparing_with_windows()) {
            std::printf("[ windows  ] %ld runs compared with the Windows program under wine (%ld made again)\n",
                        windows_runs_compared(), windows_runs_restarted());
        }
    }
};
[[maybe_unused]] const auto* const windows_run_count = ::testing::AddGlobalTestEnvironment(new WindowsRunCount);

}  // namespace
