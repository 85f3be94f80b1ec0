// Console output and the message texts.
//
// Each text is stored as its code page 932 bytes; the comment above it is the
// same text in UTF-8. Hex escapes keep trail bytes such as 0x5C (a backslash
// in ASCII) from being read as escapes.

#include "console.h"

#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <cstdlib>

#include "platform.h"
#include "stream_io.h"

FILE* console_out = stdout;
FILE* error_out = stderr;

namespace {

// Console bytes are gathered here and written in large pieces. A line that
// ends in a newline goes out at once, unless the console is a file (see
// choose_console_flushing); progress counters, which end in a carriage
// return, go out when the buffer fills and at least every FLUSH_INTERVAL_MS,
// so that a terminal shows them moving.
constexpr unsigned COUNTERS_PER_CLOCK_LOOK = 256;
constexpr long FLUSH_INTERVAL_MS = 25;

// The console of a run; reset_console gives it its start values, except
// the encoding and the flushing, which the driver chooses for the process
// before the run (choose_console_encoding, choose_console_flushing).
struct console_state {
    // A counter's text goes in as one copy of CONSOLE_COUNTER_SLACK bytes
    // (console_put_counter), also at the end of the buffer.
    char console_buf[CONSOLE_BUF_SIZE + CONSOLE_COUNTER_SLACK];
    size_t console_used;
    bool write_failed;               // a console write or flush failed
    int failure_errno;               // errno of the first failed write or flush
    bool silenced;                   // console_silence: nothing is written any more
    bool errors_dropped;             // console_drop_errors: standard error is not written either
    const char* unknown_console_value;  // a TAMARIND_CONSOLE value to warn about, or nullptr
    unsigned counters_to_look = COUNTERS_PER_CLOCK_LOOK;  // counters to come before the clock is read again
    long last_flush_ms;

    console_encoding encoding = console_encoding::CP932;
    console_flushing flushing = console_flushing::EVERY_LINE;
    int look_errno;  // errno of the first look at the console's kind that failed
};
console_state con;

// The kind of the console's stream. A look that fails is kept for
// console_look_error and taken for a stream that is neither a terminal nor
// a file: the console's bytes are then those of a pipe.
stream_kind console_kind() {
    int kind;
    if (io_stream_kind(console_out, kind) != 0 && con.look_errno == 0) con.look_errno = errno != 0 ? errno : EIO;
    return static_cast<stream_kind>(kind);
}

// Ends a line: out at once when every line is flushed.
void line_ended() {
    if (con.flushing == console_flushing::EVERY_LINE) console_flush();
}

// The text as the console shows it: its UTF-8 twin when the console is in
// UTF-8 and the text has one.
const char* shown_text(const char* text) {
    if (con.encoding != console_encoding::UTF8) return text;
    const char* twin = utf8_twin(text);
    return twin != nullptr ? twin : text;
}

long now_ms() { return platform_now_ms(); }

// Remembers the first failure; after it the console is not written again,
// so that a pipe whose reader went away costs the run nothing more.
void note_failure() {
    if (!con.write_failed) con.failure_errno = errno;
    con.write_failed = true;
}

void write_out(const char* bytes, size_t n) {
    if (con.write_failed || con.silenced) return;
    if (n == 0) return;
    size_t written = con.encoding == console_encoding::CONVERTED ? platform_write_converted(console_out, bytes, n)
                                                             : io_write(console_out, bytes, n);
    if (written != n) note_failure();
}

void append(const char* bytes, size_t n) {
    if (con.console_used + n > CONSOLE_BUF_SIZE) {
        console_flush();
        if (n > CONSOLE_BUF_SIZE) {
            write_out(bytes, n);
            return;
        }
    }
    std::memcpy(con.console_buf + con.console_used, bytes, n);
    con.console_used += n;
}

[[gnu::noinline]] void look_at_clock() {
    con.counters_to_look = COUNTERS_PER_CLOCK_LOOK;
    if (now_ms() - con.last_flush_ms >= FLUSH_INTERVAL_MS) console_flush();
}

// Every counter counts towards the next look at the clock; the look itself
// is kept out of line.
inline void counter_written() {
    if (--con.counters_to_look == 0) look_at_clock();
}

}  // namespace

int console_flush() {
    write_out(con.console_buf, con.console_used);
    con.console_used = 0;
    if (!con.write_failed && !con.silenced && io_flush(console_out) != 0) note_failure();
    con.last_flush_ms = now_ms();
    return con.write_failed ? 0 : 1;
}

bool console_failed() { return con.write_failed; }

void console_give_up() {
    note_failure();
    con.console_used = 0;
}

void console_silence() {
    con.silenced = true;
    con.console_used = 0;
}

void console_drop_errors() { con.errors_dropped = true; }

bool errors_wanted() { return !con.errors_dropped && error_out != nullptr; }

void report_console_failure() {
    if (!con.write_failed || !errors_wanted()) return;
    // One try: when standard error fails too, there is nowhere left to say it.
    std::fprintf(error_out, "tamarind: console: %s\n", std::strerror(con.failure_errno));
    std::fflush(error_out);
}

void set_console_encoding(console_encoding chosen) { con.encoding = chosen; }

void set_console_flushing(console_flushing chosen) { con.flushing = chosen; }

console_flushing choose_console_flushing() {
    stream_kind kind = console_kind();
    bool file_like = kind == stream_kind::REGULAR_FILE || kind == stream_kind::DEVICE;
    return file_like ? console_flushing::GATHERED : console_flushing::EVERY_LINE;
}

namespace {

bool same_ignoring_case(const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) {
            return false;
        }
    }
    return *a == *b;
}

// Whether a character set name, the whole of it or the part of a locale
// name from its dot up to an '@' or its end, is UTF-8 ("UTF-8" or "utf8"
// in any case).
bool names_utf8(const char* name, size_t length) {
    char text[8] = {};
    if (length >= sizeof text) return false;
    std::memcpy(text, name, length);
    return same_ignoring_case(text, "UTF-8") || same_ignoring_case(text, "utf8");
}

// The character set of the locale that the variables name, for a locale
// that is not installed: the first of LC_ALL, LC_CTYPE and LANG that is set
// and not empty decides, as it would for setlocale.
bool locale_variables_name_utf8() {
    static const char* const VARIABLES[] = {"LC_ALL", "LC_CTYPE", "LANG"};
    for (const char* variable : VARIABLES) {
        const char* value = std::getenv(variable);
        if (value == nullptr || *value == '\0') continue;
        const char* dot = std::strchr(value, '.');
        if (dot == nullptr) return false;
        const char* codeset = dot + 1;
        const char* modifier = std::strchr(codeset, '@');
        size_t length = modifier != nullptr ? static_cast<size_t>(modifier - codeset) : std::strlen(codeset);
        return names_utf8(codeset, length);
    }
    return false;
}

// One line on standard error for a TAMARIND_CONSOLE value that is not known.
void warn_unknown_console_value(const char* value) {
    std::fprintf(error_out, "tamarind: TAMARIND_CONSOLE=%.64s is not cp932, utf-8 or utf8; ignored\n", value);
    std::fflush(error_out);
}

}  // namespace

console_encoding choose_console_encoding() {
    const char* forced = std::getenv("TAMARIND_CONSOLE");
    if (forced != nullptr && *forced != '\0') {
        if (same_ignoring_case(forced, "cp932")) return console_encoding::CP932;
        if (names_utf8(forced, std::strlen(forced))) return console_encoding::UTF8;
        // Said at the end of the run, when it is known whether standard
        // error may be written (it may be the input file).
        con.unknown_console_value = forced;
    }
    if (console_kind() != stream_kind::TERMINAL) return console_encoding::CP932;
    switch (platform_terminal_text(console_out)) {
    case terminal_text::UTF8:
        return console_encoding::UTF8;
    case terminal_text::OTHER:
        return console_encoding::CONVERTED;
    case terminal_text::UNNAMED:
        // A locale that is not installed still names its character set: the
        // terminal shows what the variables say.
        return locale_variables_name_utf8() ? console_encoding::UTF8 : console_encoding::CP932;
    case terminal_text::CP932:
        break;
    }
    return console_encoding::CP932;
}

void report_console_setting() {
    if (con.unknown_console_value != nullptr && errors_wanted()) warn_unknown_console_value(con.unknown_console_value);
}

int console_look_error() { return con.look_errno; }

void reset_console() {
    con.console_used = 0;
    con.look_errno = 0;
    con.errors_dropped = false;
    con.unknown_console_value = nullptr;
    con.write_failed = false;
    con.failure_errno = 0;
    con.silenced = false;
    con.counters_to_look = COUNTERS_PER_CLOCK_LOOK;
    con.last_flush_ms = now_ms();
}

void console_line(const char* text) {
    text = shown_text(text);
    append(text, std::strlen(text));
    append("\n", 1);
    line_ended();
}

void console_printf(const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(text, sizeof text, shown_text(format), args);
    va_end(args);
    if (n < 0) return;
    size_t length = static_cast<size_t>(n) < sizeof text ? static_cast<size_t>(n) : sizeof text - 1;
    append(text, length);
    if (length > 0 && text[length - 1] == '\n') line_ended();
}

void console_put_counter(const char* text, size_t n) {
    if (con.console_used + n > CONSOLE_BUF_SIZE) console_flush();
    std::memcpy(con.console_buf + con.console_used, text, CONSOLE_COUNTER_SLACK);
    con.console_used += n;
    counter_written();
}

// ｄオプションが重複しています！
extern const char MSG_DUP_D[] = "\x82\x84\x83I\x83v\x83V\x83\x87\x83\x93\x82\xAA\x8F""d\x95\xA1\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81I";
// ｅオプションが重複しています！
extern const char MSG_DUP_E[] = "\x82\x85\x83I\x83v\x83V\x83\x87\x83\x93\x82\xAA\x8F""d\x95\xA1\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81I";
// ｏオプションが重複しています！
extern const char MSG_DUP_O[] = "\x82\x8F\x83I\x83v\x83V\x83\x87\x83\x93\x82\xAA\x8F""d\x95\xA1\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81I";
// ｓオプションが重複しています！
extern const char MSG_DUP_S[] = "\x82\x93\x83I\x83v\x83V\x83\x87\x83\x93\x82\xAA\x8F""d\x95\xA1\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81I";
// ｗオプションが重複しています！
extern const char MSG_DUP_W[] = "\x82\x97\x83I\x83v\x83V\x83\x87\x83\x93\x82\xAA\x8F""d\x95\xA1\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81I";
// 無効なオプションが有ります！
extern const char MSG_BAD_OPTION[] = "\x96\xB3\x8C\xF8\x82\xC8\x83I\x83v\x83V\x83\x87\x83\x93\x82\xAA\x97L\x82\xE8\x82\xDC\x82\xB7\x81I";
// オプションの桁数が大きすぎます。
extern const char MSG_TOO_MANY_DIGITS[] = "\x83I\x83v\x83V\x83\x87\x83\x93\x82\xCC\x8C\x85\x90\x94\x82\xAA\x91\xE5\x82\xAB\x82\xB7\x82\xAC\x82\xDC\x82\xB7\x81""B";
// ファイル名に誤りが有ります！
extern const char MSG_BAD_FILE_NAME[] = "\x83t\x83@\x83""C\x83\x8B\x96\xBC\x82\xC9\x8C\xEB\x82\xE8\x82\xAA\x97L\x82\xE8\x82\xDC\x82\xB7\x81I";
// エンドアドレスがスタートアドレスと同じか前です！
extern const char MSG_END_NOT_AFTER_START[] = "\x83G\x83\x93\x83h\x83""A\x83h\x83\x8C\x83X\x82\xAA\x83X\x83^\x81[\x83g\x83""A\x83h\x83\x8C\x83X\x82\xC6\x93\xAF\x82\xB6\x82\xA9\x91O\x82\xC5\x82\xB7\x81I";
// スタートアドレスがオフセットアドレスの前です！
extern const char MSG_START_BEFORE_OFFSET[] = "\x83X\x83^\x81[\x83g\x83""A\x83h\x83\x8C\x83X\x82\xAA\x83I\x83t\x83Z\x83""b\x83g\x83""A\x83h\x83\x8C\x83X\x82\xCC\x91O\x82\xC5\x82\xB7\x81I";
// 入力ファイルがオープンできません！
extern const char MSG_INPUT_OPEN[] = "\x93\xFC\x97\xCD\x83t\x83@\x83""C\x83\x8B\x82\xAA\x83I\x81[\x83v\x83\x93\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x81I";
// Ｚ８０逆アセンブラ　    Ｖｒ１．０１
extern const char MSG_TITLE[] = "\x82y\x82W\x82O\x8Bt\x83""A\x83Z\x83\x93\x83u\x83\x89\x81@    \x82u\x82\x92\x82P\x81""D\x82O\x82P";
// The credit line ends with a newline of its own, so an empty line follows it.
extern const char MSG_CREDIT[] = "(c) 2026 tamarind\n";
// ファイルシークエラー！
extern const char MSG_SEEK_ERROR[] = "\x83t\x83@\x83""C\x83\x8B\x83V\x81[\x83N\x83G\x83\x89\x81[\x81I";
// ファイルリードエラー！
extern const char MSG_READ_ERROR[] = "\x83t\x83@\x83""C\x83\x8B\x83\x8A\x81[\x83h\x83G\x83\x89\x81[\x81I";
// ファイルライトエラー！
extern const char MSG_WRITE_ERROR[] = "\x83t\x83@\x83""C\x83\x8B\x83\x89\x83""C\x83g\x83G\x83\x89\x81[\x81I";
// 容量が０Ｂｙｔのファイルです！
extern const char MSG_EMPTY_INPUT[] = "\x97""e\x97\xCA\x82\xAA\x82O\x82""a\x82\x99\x82\x94\x82\xCC\x83t\x83@\x83""C\x83\x8B\x82\xC5\x82\xB7\x81I";
// ＢＬテーブルオーバー！
extern const char MSG_BLOCK_TABLE_FULL[] = "\x82""a\x82k\x83""e\x81[\x83u\x83\x8B\x83I\x81[\x83o\x81[\x81I";
// Ｍテーブルオーバー！
extern const char MSG_LABEL_TABLE_FULL[] = "\x82l\x83""e\x81[\x83u\x83\x8B\x83I\x81[\x83o\x81[\x81I";
// [%s]のデータ解析ができませんでした！\n
extern const char MSG_NOT_ANALYSED_FMT[] = "[%s]\x82\xCC\x83""f\x81[\x83^\x89\xF0\x90\xCD\x82\xAA\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD\x81I\n";
// スタートアドレスを探して下さい。
extern const char MSG_FIND_START[] = "\x83X\x83^\x81[\x83g\x83""A\x83h\x83\x8C\x83X\x82\xF0\x92T\x82\xB5\x82\xC4\x89\xBA\x82\xB3\x82\xA2\x81""B";
// 出力ファイルがオープンできません！
extern const char MSG_OUTPUT_OPEN[] = "\x8Fo\x97\xCD\x83t\x83@\x83""C\x83\x8B\x82\xAA\x83I\x81[\x83v\x83\x93\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x81I";

namespace {
const char USAGE_RULE[] = "--------------------------------------------------";  // 50 hyphens
// C:>tamarind [ｵﾌﾟｼｮﾝ] filename
const char MSG_USAGE_4[] = "C:>tamarind [\xB5\xCC\xDF\xBC\xAE\xDD] filename";
// （デホルトの入力ファイル名は [XXXXXXXX.bin] です）
const char MSG_USAGE_6[] = "\x81i\x83""f\x83z\x83\x8B\x83g\x82\xCC\x93\xFC\x97\xCD\x83t\x83@\x83""C\x83\x8B\x96\xBC\x82\xCD [XXXXXXXX.bin] \x82\xC5\x82\xB7\x81j";
// （デホルトの出力ファイル名は [XXXXXXXX.lst] です）
const char MSG_USAGE_7[] = "\x81i\x83""f\x83z\x83\x8B\x83g\x82\xCC\x8Fo\x97\xCD\x83t\x83@\x83""C\x83\x8B\x96\xBC\x82\xCD [XXXXXXXX.lst] \x82\xC5\x82\xB7\x81j";
// （！ファイルは カレントディレクトリ 内のみです！）
const char MSG_USAGE_8[] = "\x81i\x81I\x83t\x83@\x83""C\x83\x8B\x82\xCD \x83J\x83\x8C\x83\x93\x83g\x83""f\x83""B\x83\x8C\x83N\x83g\x83\x8A \x93\xE0\x82\xCC\x82\xDD\x82\xC5\x82\xB7\x81I\x81j";
//   　------[ ｵﾌﾟｼｮﾝ ]------
const char MSG_USAGE_9[] = "  \x81@------[ \xB5\xCC\xDF\xBC\xAE\xDD ]------";
//   /wfilename   出力ファイル名 [XXXXXXXX.XXX]
const char MSG_USAGE_10[] = "  /wfilename   \x8Fo\x97\xCD\x83t\x83@\x83""C\x83\x8B\x96\xBC [XXXXXXXX.XXX]";
//   /d           精細モード　ＯＮ
const char MSG_USAGE_11[] = "  /d           \x90\xB8\x8D\xD7\x83\x82\x81[\x83h\x81@\x82n\x82m";
//   /s1a0        スタートアドレス１６進数
const char MSG_USAGE_12[] = "  /s1a0        \x83X\x83^\x81[\x83g\x83""A\x83h\x83\x8C\x83X\x82P\x82U\x90i\x90\x94";
//   /ef00        エンドアドレス１６進数
const char MSG_USAGE_13[] = "  /ef00        \x83G\x83\x93\x83h\x83""A\x83h\x83\x8C\x83X\x82P\x82U\x90i\x90\x94";
//   /o100        オフセットアドレス１６進数
const char MSG_USAGE_14[] = "  /o100        \x83I\x83t\x83Z\x83""b\x83g\x83""A\x83h\x83\x8C\x83X\x82P\x82U\x90i\x90\x94";
// （[XXXXXXXX.com]ファイルはオフセットが 100h です）
const char MSG_USAGE_15[] = "\x81i[XXXXXXXX.com]\x83t\x83@\x83""C\x83\x8B\x82\xCD\x83I\x83t\x83Z\x83""b\x83g\x82\xAA 100h \x82\xC5\x82\xB7\x81j";
// \n ******* 書式 ******* \n
const char MSG_USAGE_HEADING[] = "\n ******* \x8F\x91\x8E\xAE ******* \n";
}  // namespace

extern const char* const USAGE_LINES[16] = {
    MSG_TITLE,
    MSG_CREDIT,
    MSG_USAGE_HEADING,
    MSG_USAGE_4,
    USAGE_RULE,
    MSG_USAGE_6,
    MSG_USAGE_7,
    MSG_USAGE_8,
    MSG_USAGE_9,
    MSG_USAGE_10,
    MSG_USAGE_11,
    MSG_USAGE_12,
    MSG_USAGE_13,
    MSG_USAGE_14,
    MSG_USAGE_15,
    USAGE_RULE,
};

// ---- Formats of the formatted output ----

extern const char FMT_PASS[] = "* pass%1d *\n";
extern const char FMT_CHECK_BLOCK[] = " Check block ---- [%4d/%4d]\n";
extern const char FMT_PROGRAM_BLOCK[] = " Program block -- [%4d/%4d]\n";
extern const char FMT_ADDRESS_DATA[] = " Address data --- [%4d/%4d]\n";
extern const char FMT_FILE_OUT_LINE[] = " File out line -- [%6d]\n";

// ---- The texts in UTF-8 ----

namespace {

struct console_twin {
    const char* cp932;
    const char* utf8;
};

// Every text that is not plain ASCII, beside the same characters in UTF-8.
const console_twin UTF8_TWINS[] = {
    {MSG_DUP_D, "ｄオプションが重複しています！"},
    {MSG_DUP_E, "ｅオプションが重複しています！"},
    {MSG_DUP_O, "ｏオプションが重複しています！"},
    {MSG_DUP_S, "ｓオプションが重複しています！"},
    {MSG_DUP_W, "ｗオプションが重複しています！"},
    {MSG_BAD_OPTION, "無効なオプションが有ります！"},
    {MSG_TOO_MANY_DIGITS, "オプションの桁数が大きすぎます。"},
    {MSG_BAD_FILE_NAME, "ファイル名に誤りが有ります！"},
    {MSG_END_NOT_AFTER_START, "エンドアドレスがスタートアドレスと同じか前です！"},
    {MSG_START_BEFORE_OFFSET, "スタートアドレスがオフセットアドレスの前です！"},
    {MSG_INPUT_OPEN, "入力ファイルがオープンできません！"},
    {MSG_TITLE, "Ｚ８０逆アセンブラ　    Ｖｒ１．０１"},
    {MSG_SEEK_ERROR, "ファイルシークエラー！"},
    {MSG_READ_ERROR, "ファイルリードエラー！"},
    {MSG_WRITE_ERROR, "ファイルライトエラー！"},
    {MSG_EMPTY_INPUT, "容量が０Ｂｙｔのファイルです！"},
    {MSG_BLOCK_TABLE_FULL, "ＢＬテーブルオーバー！"},
    {MSG_LABEL_TABLE_FULL, "Ｍテーブルオーバー！"},
    {MSG_NOT_ANALYSED_FMT, "[%s]のデータ解析ができませんでした！\n"},
    {MSG_FIND_START, "スタートアドレスを探して下さい。"},
    {MSG_OUTPUT_OPEN, "出力ファイルがオープンできません！"},
    {MSG_USAGE_4, "C:>tamarind [ｵﾌﾟｼｮﾝ] filename"},
    {MSG_USAGE_6, "（デホルトの入力ファイル名は [XXXXXXXX.bin] です）"},
    {MSG_USAGE_7, "（デホルトの出力ファイル名は [XXXXXXXX.lst] です）"},
    {MSG_USAGE_8, "（！ファイルは カレントディレクトリ 内のみです！）"},
    {MSG_USAGE_9, "  　------[ ｵﾌﾟｼｮﾝ ]------"},
    {MSG_USAGE_10, "  /wfilename   出力ファイル名 [XXXXXXXX.XXX]"},
    {MSG_USAGE_11, "  /d           精細モード　ＯＮ"},
    {MSG_USAGE_12, "  /s1a0        スタートアドレス１６進数"},
    {MSG_USAGE_13, "  /ef00        エンドアドレス１６進数"},
    {MSG_USAGE_14, "  /o100        オフセットアドレス１６進数"},
    {MSG_USAGE_15, "（[XXXXXXXX.com]ファイルはオフセットが 100h です）"},
    {MSG_USAGE_HEADING, "\n ******* 書式 ******* \n"},
};

}  // namespace

const char* utf8_twin(const char* text) {
    for (const console_twin& twin : UTF8_TWINS) {
        if (twin.cp932 == text) return twin.utf8;
    }
    return nullptr;
}
