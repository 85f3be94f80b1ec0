// Whole runs of the built program compared with the golden files of
// tests/golden: one test per case, named after the case. Each case runs the
// program in a fresh directory and compares the listing file, the console
// and the exit status byte for byte with the files of the case; a mismatch
// prints a unified diff. tests/golden/README.md describes the files of a
// case and how to rewrite the expected ones (TAMARIND_REBASE=1).

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

namespace fs = std::filesystem;

const std::string GOLDEN_DIR = std::string(TAMARIND_SOURCE_DIR) + "/tests/golden";

// A source line that asks for the listing to be assembled back to the input.
const std::string REASSEMBLE_MARK = "; golden: the listing reassembles";

// The suffixes of the files of a case; every file of the folder but the
// README and .gitattributes carries one of them.
const std::set<std::string> CASE_SUFFIXES{".args", ".bin", ".lst", ".out", ".status", ".asm"};

bool rebasing() {
    const char* v = std::getenv("TAMARIND_REBASE");
    return v != nullptr && *v != '\0' && std::string(v) != "0";
}

// A source of the program (under src/ or include/, or CMakeLists.txt) that
// was changed after the program was built, or "" when there is none. A
// rebase from such a program would write the old program's output and
// report it as current.
std::string source_newer_than_program() {
    std::error_code ec;
    const fs::file_time_type built = fs::last_write_time(TAMARIND_EXE, ec);
    if (ec) return TAMARIND_EXE;
    const fs::path root(TAMARIND_SOURCE_DIR);
    std::vector<fs::path> sources{root / "CMakeLists.txt"};
    for (const char* folder : {"src", "include"}) {
        for (const auto& entry : fs::recursive_directory_iterator(root / folder, ec)) {
            if (entry.is_regular_file()) sources.push_back(entry.path());
        }
    }
    for (const fs::path& source : sources) {
        if (fs::last_write_time(source, ec) > built && !ec) return fs::relative(source, root).string();
    }
    return "";
}

// Every NAME with a NAME.args, in name order.
std::vector<std::string> case_names() {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(GOLDEN_DIR, ec)) {
        if (entry.path().extension() == ".args") names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string case_file(const std::string& name, const std::string& suffix) {
    return GOLDEN_DIR + "/" + name + suffix;
}

std::vector<std::string> split_words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// Bytes as diff lines: each byte as escaped() shows it (TAB as \t, CR as \r,
// other control and non-ASCII bytes as \xNN), a line break behind every LF
// and behind every CR that no LF follows, so that CR LF and LF endings, and
// the progress counters that end in CR alone, show as lines of their own.
std::string diff_lines(const std::string& bytes) {
    std::string out;
    for (size_t i = 0; i < bytes.size(); ++i) {
        char c = bytes[i];
        if (c == '\n') {
            out += '\n';
        } else if (c == '\r') {
            out += "\\r";
            if (i + 1 == bytes.size() || bytes[i + 1] != '\n') out += '\n';
        } else {
            out += escaped(std::string(1, c));
        }
    }
    return out;
}

// `diff -u` of the expected and the actual bytes, shown as diff_lines.
std::string unified_diff(const std::string& label, const std::string& expected, const std::string& actual) {
    TempDir dir;
    write_file(dir.file("expected"), diff_lines(expected));
    write_file(dir.file("actual"), diff_lines(actual));
    ProcessResult r = run_shell("cd '" + dir.path() + "' && diff -u --label 'expected " + label +
                                "' --label 'actual " + label + "' expected actual");
    if (r.exit_status != 1) return "(diff failed with status " + std::to_string(r.exit_status) + ")\n" + r.errors;
    const size_t limit = 20000;
    if (r.console.size() > limit) r.console = r.console.substr(0, limit) + "\n... (diff cut)\n";
    return r.console;
}

void expect_same(const std::string& label, const std::string& expected, const std::string& actual) {
    if (expected == actual) return;
    ADD_FAILURE() << label << " differs from the golden file:\n"
                  << unified_diff(label, expected, actual)
                  << "(if the change is intended: bash scripts/golden-rebase.sh BUILD, then review git diff)";
}

// In a rebase, writes `data` to the case file (or removes the file when
// `data` is null) and says what it did.
void rebase_file(const std::string& name, const std::string& suffix, const std::string* data) {
    const std::string path = case_file(name, suffix);
    const bool had = file_exists(path);
    std::string what;
    if (data == nullptr) {
        if (!had) return;
        fs::remove(path);
        what = "removed";
    } else {
        if (had && read_file(path) == *data) {
            what = "unchanged";
        } else {
            write_file(path, *data);
            what = had ? "rewritten" : "written";
        }
    }
    std::cout << "[ rebase   ] tests/golden/" << name << suffix << ": " << what << std::endl;
}

class GoldenCase : public ::testing::TestWithParam<std::string> {};

TEST_P(GoldenCase, ListingConsoleAndStatus) {
    const std::string name = GetParam();
    const bool rebase = rebasing();
    if (rebase) {
        const std::string newer = source_newer_than_program();
        ASSERT_EQ(newer, "") << "not rebased: " << newer << " is newer than the program " << TAMARIND_EXE
                             << ", which has not been built since; build first (bash scripts/golden-rebase.sh "
                                "BUILD builds and then rebases)";
    }

    // The command line, and the name under which the input is put beside
    // the program: its one word that is not an option, with ".bin" added
    // when the word has no '.', as the program itself opens it.
    const std::string args_text = read_file(case_file(name, ".args"));
    ASSERT_EQ(std::count(args_text.begin(), args_text.end(), '\n'), args_text.ends_with("\n") ? 1 : 0)
        << name << ".args holds more than one line";
    const std::vector<std::string> args = split_words(args_text);
    std::vector<std::string> names;
    for (const std::string& a : args) {
        if (a[0] != '/') names.push_back(a);
    }
    ASSERT_EQ(names.size(), 1u) << name << ".args must name exactly one input file";
    const std::string input_name = names[0].find('.') == std::string::npos ? names[0] + ".bin" : names[0];

    // The input, and the source it was assembled from.
    std::string input;
    bool reassemble = false;
    if (file_exists(case_file(name, ".asm"))) {
        const std::string source = read_file(case_file(name, ".asm"));
        reassemble = source.find(REASSEMBLE_MARK) != std::string::npos;
        Bytes assembled = assemble_with_pasmo(source);
        const std::string from_source(assembled.begin(), assembled.end());
        if (rebase) {
            rebase_file(name, ".bin", &from_source);
        } else {
            ASSERT_TRUE(file_exists(case_file(name, ".bin"))) << name << ".bin is missing";
            EXPECT_TRUE(read_file(case_file(name, ".bin")) == from_source)
                << name << ".bin is not the assembled " << name << ".asm";
        }
        input = from_source;
    } else {
        ASSERT_TRUE(file_exists(case_file(name, ".bin"))) << name << ".bin is missing";
        input = read_file(case_file(name, ".bin"));
    }

    TempDir dir;
    write_file(dir.file(input_name), input);
    ProcessResult run = run_tamarind(dir.path(), args);
    EXPECT_EQ(run.errors, "") << "nothing goes to standard error";
    EXPECT_EQ(read_file(dir.file(input_name)), input) << "the input is left as it was";

    // The listing: the one file that the run adds, if any.
    std::vector<std::string> made;
    for (const auto& f : fs::directory_iterator(dir.path())) {
        if (f.path().filename() != input_name) made.push_back(f.path().filename().string());
    }
    ASSERT_LE(made.size(), 1u) << "the run left more than one new file";
    const bool listed = !made.empty();
    const std::string listing = listed ? read_file(dir.file(made[0])) : "";

    if (rebase) {
        rebase_file(name, ".lst", listed ? &listing : nullptr);
        rebase_file(name, ".out", &run.console);
        const std::string status = std::to_string(run.exit_status) + "\n";
        rebase_file(name, ".status", run.exit_status != 0 ? &status : nullptr);
    } else {
        int expected_status = 0;
        if (file_exists(case_file(name, ".status"))) {
            expected_status = std::atoi(read_file(case_file(name, ".status")).c_str());
        }
        EXPECT_EQ(run.exit_status, expected_status) << "exit status";

        if (file_exists(case_file(name, ".lst"))) {
            if (listed) {
                expect_same(name + ".lst", read_file(case_file(name, ".lst")), listing);
            } else {
                ADD_FAILURE() << "the run wrote no listing; " << name << ".lst expects one";
            }
        } else {
            EXPECT_FALSE(listed) << "the run wrote " << made[0] << ", but the case has no " << name << ".lst:\n"
                                 << diff_lines(listing);
        }

        if (file_exists(case_file(name, ".out"))) {
            expect_same(name + ".out", read_file(case_file(name, ".out")), run.console);
        } else {
            ADD_FAILURE() << name << ".out is missing; write it with TAMARIND_REBASE=1";
        }
    }

    // The listing is source for the assembler again: the same bytes.
    if (reassemble) {
        ASSERT_TRUE(listed) << name << ".asm asks for the listing to reassemble, but there is none";
        Bytes again = assemble_with_pasmo(listing);
        EXPECT_TRUE(again == Bytes(input.begin(), input.end()))
            << "the listing assembles to " << again.size() << " bytes that are not the input's " << input.size();
    }
}

std::string readable_name(const ::testing::TestParamInfo<std::string>& info) {
    std::string out;
    for (char c : info.param) out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return out;
}

INSTANTIATE_TEST_SUITE_P(Golden, GoldenCase, ::testing::ValuesIn(case_names()), readable_name);

// A file that belongs to no case, or a case without its input, would
// otherwise be skipped without a word.
TEST(GoldenFiles, EveryFileBelongsToACase) {
    const std::vector<std::string> cases = case_names();
    EXPECT_GE(cases.size(), 5u) << "cases found in " << GOLDEN_DIR;
    const std::set<std::string> known(cases.begin(), cases.end());
    for (const auto& entry : fs::directory_iterator(GOLDEN_DIR)) {
        const std::string file = entry.path().filename().string();
        if (file == "README.md" || file == ".gitattributes") continue;
        EXPECT_TRUE(entry.is_regular_file()) << file;
        EXPECT_TRUE(CASE_SUFFIXES.count(entry.path().extension().string()) == 1)
            << file << ": not a file of a golden case";
        EXPECT_TRUE(known.count(entry.path().stem().string()) == 1) << file << ": no " << entry.path().stem().string()
                                                                     << ".args for it";
    }
    for (const std::string& name : cases) {
        EXPECT_TRUE(file_exists(case_file(name, ".bin")) || file_exists(case_file(name, ".asm")))
            << name << " has no input";
    }
}

}  // namespace
