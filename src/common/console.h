// The console: every text the program shows goes out through these
// functions, to one stream (standard output unless a test points it
// elsewhere), gathered in a buffer that console_flush empties. The texts are
// code page 932 byte strings.
#pragma once

#include <cstddef>
#include <cstdio>

extern FILE* console_out;
// Where the few English lines go that cannot go to the console: standard
// error unless a test points it elsewhere.
extern FILE* error_out;

// Writes a message line: the text and a newline.
void console_line(const char* text);

// Writes formatted output: pass announcements, progress counters, summaries.
void console_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Progress counters, the hot forms of formatted output, written without the
// cost of a format string (console_counters.cpp): console_count writes what
// "%c[%04d]\r" gives, console_spaced_count what "%c[%4d]\r" gives and
// console_hex_count what "%c[%4x]\r" gives.
void console_count(char letter, int value);
void console_spaced_count(char letter, int value);
void console_hex_count(char letter, unsigned value);

// The console buffer: it is written out when a text no longer fits.
constexpr size_t CONSOLE_BUF_SIZE = 1 << 16;
// The counters' way into the buffer: appends a counter's text of n bytes
// (n <= CONSOLE_COUNTER_SLACK) from `text`, which can be read
// CONSOLE_COUNTER_SLACK bytes far, in one copy of that size, and counts the
// counter towards the next look at the clock.
constexpr size_t CONSOLE_COUNTER_SLACK = 16;
void console_put_counter(const char* text, size_t n);

// Writes out what the buffer holds and flushes the stream: 1 on success, 0
// when this or any earlier console write failed.
int console_flush();
// True when a console write or flush has failed since reset_console. After
// the first failure the console is not written again.
bool console_failed();
// Takes the console for one that failed, with errno as the reason: nothing
// more is written to it, and console_failed() is true.
void console_give_up();
// Drops what the buffer holds and writes nothing more until reset_console:
// for a console that must not be written at all (it is the input file).
void console_silence();
// Standard error is not to be written at all (it is the input file): the
// lines below are dropped.
void console_drop_errors();
// False after console_drop_errors (or with no error_out).
bool errors_wanted();
// Writes the warning about a TAMARIND_CONSOLE value that choose_console_encoding
// did not know, if there was one and standard error may be written.
void report_console_setting();
// When the console failed, says so on error_out in one line with the
// system's reason ("tamarind: console: Broken pipe").
void report_console_failure();
// Drops what the buffer holds and forgets earlier failures: a new run.
void reset_console();

// What the console writes its texts in. Code page 932 is what the texts
// are; UTF-8, the same characters, is for a terminal that shows UTF-8.
// CONVERTED is for a Windows console of any other code page: the code page
// 932 texts go to the console as the characters they stand for
// (platform_write_converted).
enum class console_encoding { CP932, UTF8, CONVERTED };
void set_console_encoding(console_encoding chosen);
// TAMARIND_CONSOLE=cp932, =utf-8 or =utf8 (in any case) in the environment
// decides; another value that is not empty is ignored with a warning line on
// standard error. Without it, UTF-8 when the console is a terminal that
// shows UTF-8 (POSIX: the locale's character set is UTF-8, or for a locale
// that is not installed, the character set its name gives in LC_ALL,
// LC_CTYPE or LANG; Windows: the console's code page is 65001), CONVERTED on
// a Windows console of a code page other than 932 and 65001, code page 932
// in every other case (a file, a pipe, a device).
console_encoding choose_console_encoding();
// When the console's lines go out. EVERY_LINE: each line that ends in a
// newline at once, for a terminal or a pipe that someone may be watching.
// GATHERED: with the counters, when the buffer fills, at least every few tens
// of milliseconds and at the end, for a file or a device that is not a
// terminal (/dev/null), where nobody watches the lines come.
enum class console_flushing { EVERY_LINE, GATHERED };
void set_console_flushing(console_flushing chosen);
// GATHERED when the console is a regular file or a character device that is
// not a terminal, EVERY_LINE in every other case.
console_flushing choose_console_flushing();
// The errno of the first look at the console's stream in the two choices
// above that failed, 0 when none did.
int console_look_error();
// The UTF-8 form of one of the texts below, or nullptr for a text that is
// plain ASCII.
const char* utf8_twin(const char* text);

// Formats of the formatted output.
extern const char FMT_PASS[];
extern const char FMT_CHECK_BLOCK[];
extern const char FMT_PROGRAM_BLOCK[];
extern const char FMT_ADDRESS_DATA[];
extern const char FMT_FILE_OUT_LINE[];

// The message texts, as code page 932 bytes (the UTF-8 text stands beside
// each definition in console.cpp).
extern const char MSG_DUP_D[];
extern const char MSG_DUP_E[];
extern const char MSG_DUP_O[];
extern const char MSG_DUP_S[];
extern const char MSG_DUP_W[];
extern const char MSG_BAD_OPTION[];
extern const char MSG_TOO_MANY_DIGITS[];
extern const char MSG_BAD_FILE_NAME[];
extern const char MSG_END_NOT_AFTER_START[];
extern const char MSG_START_BEFORE_OFFSET[];
extern const char MSG_INPUT_OPEN[];
extern const char MSG_TITLE[];
extern const char MSG_CREDIT[];
extern const char* const USAGE_LINES[16];
extern const char MSG_SEEK_ERROR[];
extern const char MSG_READ_ERROR[];
extern const char MSG_WRITE_ERROR[];
extern const char MSG_EMPTY_INPUT[];
extern const char MSG_BLOCK_TABLE_FULL[];
extern const char MSG_LABEL_TABLE_FULL[];
extern const char MSG_NOT_ANALYSED_FMT[];
extern const char MSG_FIND_START[];
extern const char MSG_OUTPUT_OPEN[];
