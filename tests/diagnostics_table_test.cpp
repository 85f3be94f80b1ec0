// The table of messages, man/diagnostics.tsv, from which the DIAGNOSTICS
// sections of the README and the manual page are written: every text the
// program can show is in it, as the program writes it, and it holds nothing
// the program does not write.
// - Each console text that console.h declares has a row under its name, and
//   the row shows that text as a UTF-8 terminal does (a format with an
//   example of its values, a text of several lines with one of them).
// - Each English line that the sources write to error_out has a row keyed
//   stderr that its format matches, and each such row has its line.
// - Each message of tamarind-map (every format it writes to standard error,
//   and the verdict lines of the check) has a row keyed map that its format
//   matches, and each such row has its format.

#include <cctype>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "console.h"
#include "test_support.h"

namespace {

struct Row {
    int line = 0;
    std::string key, text, exit, meaning, action;
};

std::vector<std::string> split_tabs(const std::string& line) {
    std::vector<std::string> fields;
    size_t from = 0;
    for (size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1) {
        fields.push_back(line.substr(from, tab - from));
    }
    fields.push_back(line.substr(from));
    return fields;
}

std::vector<Row> read_table() {
    std::istringstream lines(read_file(std::string(TAMARIND_SOURCE_DIR) + "/man/diagnostics.tsv"));
    std::vector<Row> rows;
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        ++number;
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> f = split_tabs(line);
        EXPECT_EQ(f.size(), 5u) << "line " << number << ": " << line;
        if (f.size() != 5) continue;
        rows.push_back({number, f[0], f[1], f[2], f[3], f[4]});
    }
    return rows;
}

std::string trimmed(std::string text) {
    size_t begin = text.find_first_not_of(" \n\r");
    size_t end = text.find_last_not_of(" \n\r");
    return begin == std::string::npos ? "" : text.substr(begin, end - begin + 1);
}

// The text as a UTF-8 terminal shows it, without the spaces and newlines
// around it.
std::string shown(const char* text) {
    const char* twin = utf8_twin(text);
    return trimmed(twin != nullptr ? twin : text);
}

// Whether `text` is what the printf format `format` can write: %d (with
// any flags and width) as optional spaces, an optional minus and digits, %s
// as one character or more, %c as one character, %% as itself.
bool written_by(const char* text, const char* format) {
    if (*format == '\0') return *text == '\0';
    if (format[0] == '%' && format[1] == '%') return *text == '%' && written_by(text + 1, format + 2);
    if (*format != '%') return *text == *format && written_by(text + 1, format + 1);
    const char* conversion = format + 1;
    while (*conversion != '\0' && std::strchr("dscXu", *conversion) == nullptr) ++conversion;
    if (*conversion == '\0') return false;
    const char* rest = conversion + 1;
    if (*conversion == 'c') return *text != '\0' && written_by(text + 1, rest);
    if (*conversion == 's') {
        for (const char* end = text + 1; end <= text + std::strlen(text); ++end) {
            if (*text != '\0' && written_by(end, rest)) return true;
        }
        return false;
    }
    while (*text == ' ') ++text;
    if (*conversion == 'X') {
        if (!std::isxdigit(static_cast<unsigned char>(*text))) return false;
        while (std::isdigit(static_cast<unsigned char>(*text)) || (*text >= 'A' && *text <= 'F')) ++text;
        return written_by(text, rest);
    }
    if (*text == '-' && *conversion == 'd') ++text;
    if (!std::isdigit(static_cast<unsigned char>(*text))) return false;
    while (std::isdigit(static_cast<unsigned char>(*text))) ++text;
    return written_by(text, rest);
}

bool shows(const Row& row, const char* text) { return written_by(row.text.c_str(), shown(text).c_str()); }

// The names console.h declares as texts: "extern const char NAME[];" and
// "extern const char* const NAME[COUNT];".
std::set<std::string> declared_texts() {
    std::istringstream lines(read_file(std::string(TAMARIND_SOURCE_DIR) + "/src/common/console.h"));
    std::set<std::string> names;
    for (std::string line; std::getline(lines, line);) {
        for (const std::string start : {"extern const char ", "extern const char* const "}) {
            if (line.rfind(start, 0) != 0) continue;
            size_t open = line.find('[', start.size());
            if (open != std::string::npos) names.insert(line.substr(start.size(), open - start.size()));
        }
    }
    return names;
}

// Each text of console.h by its name; the lines of an array together.
const std::map<std::string, std::vector<const char*>>& texts_by_name() {
    static const std::map<std::string, std::vector<const char*>> texts = [] {
        std::map<std::string, std::vector<const char*>> t = {
            {"FMT_PASS", {FMT_PASS}},
            {"FMT_CHECK_BLOCK", {FMT_CHECK_BLOCK}},
            {"FMT_PROGRAM_BLOCK", {FMT_PROGRAM_BLOCK}},
            {"FMT_ADDRESS_DATA", {FMT_ADDRESS_DATA}},
            {"FMT_FILE_OUT_LINE", {FMT_FILE_OUT_LINE}},
            {"MSG_DUP_D", {MSG_DUP_D}},
            {"MSG_DUP_E", {MSG_DUP_E}},
            {"MSG_DUP_O", {MSG_DUP_O}},
            {"MSG_DUP_S", {MSG_DUP_S}},
            {"MSG_DUP_W", {MSG_DUP_W}},
            {"MSG_BAD_OPTION", {MSG_BAD_OPTION}},
            {"MSG_TOO_MANY_DIGITS", {MSG_TOO_MANY_DIGITS}},
            {"MSG_BAD_FILE_NAME", {MSG_BAD_FILE_NAME}},
            {"MSG_END_NOT_AFTER_START", {MSG_END_NOT_AFTER_START}},
            {"MSG_START_BEFORE_OFFSET", {MSG_START_BEFORE_OFFSET}},
            {"MSG_INPUT_OPEN", {MSG_INPUT_OPEN}},
            {"MSG_TITLE", {MSG_TITLE}},
            {"MSG_CREDIT", {MSG_CREDIT}},
            {"MSG_SEEK_ERROR", {MSG_SEEK_ERROR}},
            {"MSG_READ_ERROR", {MSG_READ_ERROR}},
            {"MSG_WRITE_ERROR", {MSG_WRITE_ERROR}},
            {"MSG_EMPTY_INPUT", {MSG_EMPTY_INPUT}},
            {"MSG_BLOCK_TABLE_FULL", {MSG_BLOCK_TABLE_FULL}},
            {"MSG_LABEL_TABLE_FULL", {MSG_LABEL_TABLE_FULL}},
            {"MSG_NOT_ANALYSED_FMT", {MSG_NOT_ANALYSED_FMT}},
            {"MSG_FIND_START", {MSG_FIND_START}},
            {"MSG_OUTPUT_OPEN", {MSG_OUTPUT_OPEN}},
        };
        t["USAGE_LINES"] = std::vector<const char*>(std::begin(USAGE_LINES), std::end(USAGE_LINES));
        return t;
    }();
    return texts;
}

// The formats of the English lines: the string literal of every
// fprintf(error_out, "...") in src/.
std::vector<std::string> error_line_formats() {
    std::vector<std::string> formats;
    const std::string call = "fprintf(error_out, \"";
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(std::string(TAMARIND_SOURCE_DIR) + "/src")) {
        if (entry.path().extension() != ".cpp") continue;
        std::string source = read_file(entry.path().string());
        for (size_t at = source.find(call); at != std::string::npos; at = source.find(call, at + 1)) {
            // The literal up to its closing quote, its escapes kept as written.
            std::string literal;
            for (size_t i = at + call.size(); i < source.size() && source[i] != '"'; ++i) {
                if (source[i] == '\\' && i + 1 < source.size()) literal += source[i++];
                literal += source[i];
            }
            if (literal.size() >= 2 && literal.compare(literal.size() - 2, 2, "\\n") == 0) {
                literal.resize(literal.size() - 2);
            }
            formats.push_back(literal);
        }
    }
    return formats;
}

TEST(DiagnosticsTable, EveryRowIsComplete) {
    std::vector<Row> rows = read_table();
    ASSERT_GT(rows.size(), 25u);
    for (const Row& r : rows) {
        SCOPED_TRACE("line " + std::to_string(r.line) + ": " + r.key);
        bool known = r.key == "stderr" || r.key == "counter" || r.key == "map" || texts_by_name().count(r.key) == 1;
        EXPECT_TRUE(known) << "the key names no text of the program";
        if (r.key == "map") {
            EXPECT_TRUE(r.exit == "0" || r.exit == "1" || r.exit == "2" || r.exit == "-") << "exit '" << r.exit << "'";
        } else {
            EXPECT_TRUE(r.exit == "1" || r.exit == "-") << "exit '" << r.exit << "' is neither 1 nor -";
        }
        EXPECT_FALSE(trimmed(r.text).empty());
        EXPECT_FALSE(r.meaning.empty());
        EXPECT_FALSE(r.action.empty());
    }
}

TEST(DiagnosticsTable, EveryConsoleTextHasItsRow) {
    std::set<std::string> declared = declared_texts();
    ASSERT_GT(declared.size(), 25u) << "the declarations of console.h were not recognised";
    for (const std::string& name : declared) {
        EXPECT_EQ(texts_by_name().count(name), 1u) << name << " is declared in console.h but not checked here";
    }
    std::vector<Row> rows = read_table();
    for (const auto& [name, texts] : texts_by_name()) {
        SCOPED_TRACE(name);
        EXPECT_EQ(declared.count(name), 1u) << "checked here, but console.h does not declare it";
        int rows_of_name = 0;
        for (const Row& r : rows) {
            if (r.key != name) continue;
            ++rows_of_name;
            bool matched = false;
            for (const char* text : texts) matched = matched || shows(r, text);
            EXPECT_TRUE(matched) << "the row shows '" << r.text << "', the program '" << shown(texts.front()) << "'";
        }
        EXPECT_EQ(rows_of_name, 1) << "the table needs one row for it";
    }
}

TEST(DiagnosticsTable, EveryLineOnStandardErrorHasItsRow) {
    std::vector<std::string> formats = error_line_formats();
    // The console failure, the console that is the input, the unknown
    // TAMARIND_CONSOLE value.
    ASSERT_GE(formats.size(), 3u);
    std::vector<Row> rows;
    for (const Row& r : read_table()) {
        if (r.key == "stderr") rows.push_back(r);
    }
    std::vector<bool> row_used(rows.size());
    for (const std::string& format : formats) {
        SCOPED_TRACE(format);
        bool found = false;
        for (size_t i = 0; i < rows.size(); ++i) {
            if (!written_by(rows[i].text.c_str(), format.c_str())) continue;
            found = true;
            row_used[i] = true;
        }
        EXPECT_TRUE(found) << "no stderr row of the table shows this line";
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_TRUE(row_used[i]) << "line " << rows[i].line << ": the program writes no line '" << rows[i].text << "'";
    }
}


// The string literals of `source` from `at` to the end of the statement,
// their escapes kept as written.
std::vector<std::string> literals_of_call(const std::string& source, size_t at) {
    std::vector<std::string> found;
    for (size_t i = at; i < source.size() && source[i] != ';'; ++i) {
        if (source[i] == '\'' && i + 2 < source.size()) {
            i += source[i + 1] == '\\' ? 3 : 2;  // a character literal such as ';' or '"'
            continue;
        }
        if (source[i] != '"') continue;
        std::string literal;
        for (++i; i < source.size() && source[i] != '"'; ++i) {
            // A quote as itself; every other escape as written.
            if (source[i] == '\\' && i + 1 < source.size() && source[i + 1] != '"') literal += source[i];
            if (source[i] == '\\' && i + 1 < source.size()) ++i;
            literal += source[i];
        }
        if (literal.size() >= 2 && literal.compare(literal.size() - 2, 2, "\\n") == 0) literal.resize(literal.size() - 2);
        // A message has words; a literal of letters alone ("LM"[letter])
        // is a value.
        if (literal.find_first_of(" %") != std::string::npos) found.push_back(literal);
    }
    return found;
}

// The formats of tamarind-map's messages: every literal of an fprintf to
// err or stderr in src/map, and of the check's verdict (to out) in
// listing_check.cpp; the name of the program stands in them as %s or
// as itself.
std::vector<std::string> map_message_formats() {
    std::vector<std::string> formats;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(TAMARIND_SOURCE_DIR) + "/src/map")) {
        if (entry.path().extension() != ".cpp") continue;
        const bool verdicts = entry.path().filename() == "listing_check.cpp";
        std::string source = read_file(entry.path().string());
        const std::string call = "fprintf(";
        for (size_t at = source.find(call); at != std::string::npos; at = source.find(call, at + 1)) {
            size_t stream_at = at + call.size();
            size_t comma = source.find(',', stream_at);
            const std::string stream = source.substr(stream_at, comma - stream_at);
            if (stream != "err" && stream != "stderr" && !(verdicts && stream == "out")) continue;
            for (const std::string& literal : literals_of_call(source, comma)) formats.push_back(literal);
        }
    }
    return formats;
}

// Whether the row shows what `format` writes: a format that begins a line
// from the row's beginning, one that goes on a line anywhere in it.
bool row_shows_format(const std::string& text, const std::string& format) {
    const bool begins_line = format.rfind("%s", 0) == 0 || format.rfind("tamarind-map", 0) == 0 ||
                             format.rfind("Try", 0) == 0;
    for (size_t from = 0; from < (begins_line ? 1 : text.size()); ++from) {
        for (size_t to = text.size(); to > from; --to) {
            if (written_by(text.substr(from, to - from).c_str(), format.c_str())) return true;
        }
    }
    return false;
}

TEST(DiagnosticsTable, EveryMessageOfTheMapHasItsRow) {
    std::vector<std::string> formats = map_message_formats();
    ASSERT_GT(formats.size(), 50u) << "the messages of src/map were not recognised";
    std::vector<Row> rows;
    for (const Row& r : read_table()) {
        if (r.key == "map") rows.push_back(r);
    }
    std::vector<bool> row_used(rows.size());
    for (const std::string& format : formats) {
        SCOPED_TRACE(format);
        bool found = false;
        for (size_t i = 0; i < rows.size(); ++i) {
            if (!row_shows_format(rows[i].text, format)) continue;
            found = true;
            row_used[i] = true;
        }
        EXPECT_TRUE(found) << "no map row of the table shows this message";
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_TRUE(row_used[i]) << "line " << rows[i].line << ": tamarind-map writes no message '" << rows[i].text << "'";
    }
}

}  // namespace
