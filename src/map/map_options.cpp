// The command line of tamarind-map.
//
// An option is one row of LONG_OPTIONS (with its letter in SHORT_OPTIONS
// when it has one) and one case of take_option; its text in the usage goes
// into USAGE_TEXT.

#include "map_options.h"

#include <getopt.h>

#include <cstring>

#include "hex_reader.h"

namespace {

// Goes in front of the error messages and into the version line. USAGE_TEXT spells the name out by
// itself, so a change here has to be made there too.
constexpr char PROGRAM[] = "tamarind-map";

// Options without a short letter take values above every character.
enum long_only : int {
    // The rows below count up from 0x100. report_bad_option relies on this bound: an optopt under
    // 0x100 is a letter it can print with %c, anything above belongs to an option that has only a
    // long name.
    OPT_OUTPUT = 0x100,
    OPT_SYMBOLS,
    OPT_CHECK,
    OPT_ASSEMBLER,
    OPT_CONTROL,
    OPT_ASSEMBLER_SYNTAX,
    OPT_ENTRY,
    OPT_PLATFORM,
};

// The leading colon: a missing value comes back as ':', so that the
// message is this program's own, on the stream it was given.
constexpr char SHORT_OPTIONS[] = ":o:s:e:dDf:hV";

// With nullptr in the flag column getopt_long returns the last column, which is what take_option
// switches on; a long name that shares its letter with a short option therefore lands in the same
// case. The row of zeros ends the table and must stay last. getopt_long also accepts an
// unambiguous beginning of a name, so --off=100 is --offset, and a new row can make a beginning
// ambiguous that worked before.
const option LONG_OPTIONS[] = {
    {"offset", required_argument, nullptr, 'o'},
    {"start", required_argument, nullptr, 's'},
    {"end", required_argument, nullptr, 'e'},
    {"detail", no_argument, nullptr, 'd'},
    {"format", required_argument, nullptr, 'f'},
    {"output", required_argument, nullptr, OPT_OUTPUT},
    {"symbols", required_argument, nullptr, OPT_SYMBOLS},
    {"check", required_argument, nullptr, OPT_CHECK},
    {"assembler", required_argument, nullptr, OPT_ASSEMBLER},
    {"control", required_argument, nullptr, OPT_CONTROL},
    {"assembler-syntax", required_argument, nullptr, OPT_ASSEMBLER_SYNTAX},
    {"deep", no_argument, nullptr, 'D'},
    {"entry", required_argument, nullptr, OPT_ENTRY},
    {"platform", required_argument, nullptr, OPT_PLATFORM},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

// Written with fputs, not as a printf format, so a percent sign in it needs no doubling. The names
// of formats, platforms and assemblers appear here, in the tables or comparisons that accept them,
// and in the messages that refuse a value; a new name has to go into all of these.
constexpr char USAGE_TEXT[] =
    "Usage: tamarind-map [OPTION]... IMAGE\n"
    "Trace the Z80 code of a raw memory image as tamarind does and write what\n"
    "the analysis found: the code and data regions and the labels.\n"
    "\n"
    "  -o, --offset=ADDR    address of the image's first byte (default 0)\n"
    "  -s, --start=ADDR     where tracing begins (default: the offset)\n"
    "  -e, --end=ADDR       last address taken into account (default: none)\n"
    "  -d, --detail         also decode the gaps between the traced blocks\n"
    "  -D, --deep           the deep analysis instead: code reached from every entry,\n"
    "                       vector and table, inline data, text, fill, with the\n"
    "                       evidence and confidence of each region\n"
    "      --entry=ADDR     with --deep: one more entry point (repeatable)\n"
    "      --platform=NAME  with --deep: auto (default), none, cpm, msx or rom\n"
    "  -f, --format=FORMAT  json (default), tsv, z80dasm (a block file) or sym;\n"
    "                       of the deep analysis also ctl (a control file),\n"
    "                       asm (an annotated listing that reassembles) and html\n"
    "                       (one page: the memory map, the listing, an index)\n"
    "      --output=FILE    write the map to FILE instead of standard output\n"
    "      --symbols=FILE   also write a z80dasm symbol file of the labels\n"
    "      --check=LISTING  instead of a map: encode LISTING, which tamarind wrote\n"
    "                       from IMAGE with the same offset, start and end, again\n"
    "                       and compare it with IMAGE\n"
    "      --assembler=NAME with --check: also assemble LISTING with NAME (pasmo\n"
    "                       or z80asm) and compare its bytes\n"
    "      --control=FILE   the deep analysis takes FILE's regions, entries, names\n"
    "                       and comments as the user's word (see the manual)\n"
    "      --assembler-syntax=NAME  with --format=asm: write for pasmo (default) or\n"
    "                       z80asm where the two differ\n"
    "  -h, --help           show this text and exit\n"
    "  -V, --version        show the version and exit\n"
    "\n"
    "ADDR is hexadecimal, 0 to FFFFF: 100, 0x100 or 100h.\n"
    "Exit status: 0 on success, 1 when a check finds a difference, 2 for a\n"
    "usage or I/O error.\n";

struct format_name {
    const char* name;
    map_format format;
};
constexpr format_name FORMAT_NAMES[] = {
    {"json", map_format::JSON},
    {"tsv", map_format::TSV},
    {"z80dasm", map_format::Z80DASM},
    {"sym", map_format::SYM},
    {"ctl", map_format::CTL},
    {"asm", map_format::ASM},
    {"html", map_format::HTML},
};

// `name` is only the wording for the message. On failure `value` keeps what it held, since
// parse_map_address stores nothing before its last check has passed.
bool take_address(const char* name, const char* text, int32_t& value, FILE* err) {
    if (parse_map_address(text, value)) return true;
    std::fprintf(err, "%s: the %s '%s' is not a hexadecimal address from 0 to FFFFF (100, 0x100 or 100h)\n",
                 PROGRAM, name, text);
    return false;
}

struct platform_name {
    const char* name;
    deep_platform platform;
};
constexpr platform_name PLATFORM_NAMES[] = {
    {"auto", deep_platform::AUTO}, {"none", deep_platform::NONE}, {"cpm", deep_platform::CPM},
    {"msx", deep_platform::MSX},   {"rom", deep_platform::ROM},
};

bool take_platform(const char* text, map_options& options, FILE* err) {
    // Recorded apart from the value, because --platform=auto gives the same value as the default
    // and must still be refused without --deep.
    options.platform_given = true;
    for (const platform_name& p : PLATFORM_NAMES) {
        if (std::strcmp(text, p.name) == 0) {
            options.platform = p.platform;
            return true;
        }
    }
    std::fprintf(err, "%s: unknown platform '%s' (auto, none, cpm, msx or rom)\n", PROGRAM, text);
    return false;
}

bool take_entry(const char* text, map_options& options, FILE* err) {
    int32_t entry = 0;
    if (!take_address("entry", text, entry, err)) return false;
    // Repeated --entry options add up, whereas a repeated address or format replaces the earlier
    // one. Duplicates are kept here.
    options.entries.push_back(entry);
    return true;
}

// The comparison is exact and minds the case: JSON is refused, json is taken. An unknown name
// leaves `format` as it was.
bool take_format(const char* text, map_format& format, FILE* err) {
    for (const format_name& f : FORMAT_NAMES) {
        if (std::strcmp(text, f.name) == 0) {
            format = f.format;
            return true;
        }
    }
    std::fprintf(err, "%s: unknown format '%s' (json, tsv, z80dasm, sym, ctl, asm or html)\n", PROGRAM, text);
    return false;
}

// An option that getopt_long did not know ('?') or that lacks its value
// (':'); `arg` is the argument it stood in, when getopt_long has moved on
// behind it. An unknown letter inside a group (-xd) leaves getopt_long on
// that argument, so `arg` is the one before; the letter itself is in
// optopt then, and is not one of SHORT_OPTIONS, whereas a long option
// given a value it takes none of sets optopt to a known letter.
void report_bad_option(int letter, const char* arg, FILE* err) {
    // Separates -o from --offset, which both leave 'o' in optopt: with the argument "-o" the
    // message names the letter, with "--offset" the second dash makes this false and the whole
    // argument is named. An unknown long option leaves optopt at 0 and so is also named by its
    // argument.
    bool short_letter = optopt > 0 && optopt < 0x100 && arg[0] == '-' && arg[1] != '-';
    // The + 1 skips only the leading colon of SHORT_OPTIONS. The colons behind letters remain and
    // strchr would find them, so an option "-:" needs the test of its own. The test for optopt > 0
    // also keeps strchr from matching the terminating zero.
    bool unknown_letter =
        optopt > 0 && optopt < 0x100 && (optopt == ':' || std::strchr(SHORT_OPTIONS + 1, optopt) == nullptr);
    // Must come before the tests that use `arg`: for an unknown letter inside a group, `arg` is
    // the argument before it, and only optopt names the culprit.
    if (letter == '?' && unknown_letter) {
        std::fprintf(err, "%s: unknown option '-%c'\n", PROGRAM, optopt);
    } else if (letter == ':') {
        if (short_letter) std::fprintf(err, "%s: option '-%c' needs a value\n", PROGRAM, optopt);
        else std::fprintf(err, "%s: option '%s' needs a value\n", PROGRAM, arg);
    } else if (short_letter) {
        std::fprintf(err, "%s: unknown option '-%c'\n", PROGRAM, optopt);
    } else {
        std::fprintf(err, "%s: unknown option '%s'\n", PROGRAM, arg);
    }
}

// Takes one option that getopt_long returned; false on an error, which it
// has reported.
bool take_option(int letter, const char* value, map_options& options, FILE* err) {
    // `value` is getopt_long's optarg, which is set only for the rows with required_argument; the
    // cases without a value must not read it. The paths are kept as pointers into argv, not
    // copied, so argv has to outlive the options.
    switch (letter) {
    case 'o':
        return take_address("offset", value, options.offset, err);
    case 's':
        // Set before the value is read. A bad address still leaves the flag set, but
        // read_map_options then stops before the checks that look at it.
        options.start_given = true;
        return take_address("start address", value, options.start, err);
    case 'e':
        options.end_given = true;
        return take_address("end address", value, options.end, err);
    case 'd':
        options.detail = true;
        return true;
    case 'D':
        options.deep = true;
        return true;
    case OPT_ENTRY:
        return take_entry(value, options, err);
    case OPT_PLATFORM:
        return take_platform(value, options, err);
    case 'f':
        return take_format(value, options.format, err);
    case OPT_OUTPUT:
        options.output_path = value;
        return true;
    case OPT_SYMBOLS:
        options.symbols_path = value;
        return true;
    case OPT_CHECK:
        options.check_path = value;
        return true;
    case OPT_ASSEMBLER:
        if (std::strcmp(value, "pasmo") != 0 && std::strcmp(value, "z80asm") != 0) {
            std::fprintf(err, "%s: unknown assembler '%s' (pasmo or z80asm)\n", PROGRAM, value);
            return false;
        }
        options.assembler = value;
        return true;
    case OPT_CONTROL:
        options.control_path = value;
        return true;
    case OPT_ASSEMBLER_SYNTAX:
        if (std::strcmp(value, "pasmo") != 0 && std::strcmp(value, "z80asm") != 0) {
            std::fprintf(err, "%s: unknown assembler syntax '%s' (pasmo or z80asm)\n", PROGRAM, value);
            return false;
        }
        // Only the two names accepted above can get here, so whatever is not z80asm is pasmo.
        options.assembler_syntax = std::strcmp(value, "z80asm") == 0 ? asm_dialect::Z80ASM : asm_dialect::PASMO;
        // Lets the rules refuse --assembler-syntax=pasmo without --format=asm, although pasmo is
        // the default value.
        options.syntax_given = true;
        return true;
    case 'h':
        options.help = true;
        return true;
    case 'V':
        options.version = true;
        return true;
    default:
        // Each value in the option tables has a case above. A row added without one would end
        // here, and the user would see the hint to --help but no reason.
        return false;
    }
}

// An option that goes only with another, or not with another: broken()
// tells a set of options that breaks the rule, `message` what the user is
// told.
struct option_rule {
    bool (*broken)(const map_options& options);
    const char* message;
};

// The lambdas capture nothing, which is what lets them be stored as plain function pointers. The
// rules are independent and their order is only the order of the messages. One command line can
// break several: --check=L --symbols=S with the default format breaks both the --check rule and
// the --symbols rule, and gets two lines.
constexpr option_rule OPTION_RULES[] = {
    {[](const map_options& o) { return o.assembler != nullptr && o.check_path == nullptr; },
     "--assembler goes with --check"},
    {[](const map_options& o) { return o.check_path != nullptr && (o.output_path != nullptr || o.symbols_path != nullptr); },
     "--check writes no map; --output and --symbols do not go with it"},
    {[](const map_options& o) { return !o.deep && (!o.entries.empty() || o.platform_given); },
     "--entry and --platform go with --deep"},
    {[](const map_options& o) { return !o.deep && o.format == map_format::HTML; }, "--format=html goes with --deep"},
    {[](const map_options& o) {
         bool deep_format = o.format == map_format::CTL || o.format == map_format::ASM;
         return !o.deep && (deep_format || o.control_path != nullptr);
     },
     "--format=ctl, --format=asm and --control go with --deep"},
    {[](const map_options& o) { return o.syntax_given && o.format != map_format::ASM; },
     "--assembler-syntax goes with --format=asm"},
    {[](const map_options& o) { return o.deep && (o.detail || o.check_path != nullptr); },
     "--deep is an analysis of its own; --detail and --check do not go with it"},
    {[](const map_options& o) { return o.symbols_path != nullptr && o.format != map_format::Z80DASM; },
     "--symbols goes with --format=z80dasm"},
};

// The three addresses in the order offset <= start < end.
bool addresses_in_order(const map_options& options, FILE* err) {
    // Both comparisons run even when the first one fails, so that one run tells of both.
    bool good = true;
    if (options.offset > options.start) {
        std::fprintf(err, "%s: the offset %X lies above the start address %X\n", PROGRAM,
                     static_cast<unsigned>(options.offset), static_cast<unsigned>(options.start));
        good = false;
    }
    // The end must lie strictly behind the start: -s 100 -e 100 is refused, -s 100 -e 101 passes.
    // Without --end, `end` holds NO_ADDRESS, which is no address to compare.
    if (options.end_given && options.end <= options.start) {
        std::fprintf(err, "%s: the end address %X is not behind the start address %X\n", PROGRAM,
                     static_cast<unsigned>(options.end), static_cast<unsigned>(options.start));
        good = false;
    }
    return good;
}

// The checks that need all options: the addresses in order, and every
// option with the ones it goes with. Each broken rule is told.
bool options_are_consistent(map_options& options, FILE* err) {
    // Has to come before the order check. With -o 100 alone, start would still be 0 and the offset
    // 100 would seem to lie above it.
    if (!options.start_given) options.start = options.offset;
    bool good = addresses_in_order(options, err);
    for (const option_rule& rule : OPTION_RULES) {
        if (!rule.broken(options)) continue;
        std::fprintf(err, "%s: %s\n", PROGRAM, rule.message);
        good = false;
    }
    return good;
}

}  // namespace

bool parse_map_address(const char* text, int32_t& value) {
    const char* digits = text;
    size_t length = std::strlen(text);
    // The prefix is tried first and excludes the suffix: in 0x100h only the 0x is taken off, and
    // the h left behind makes the text fail. 0h is no prefix, so it loses its h and reads as 0.
    if (length >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        digits += 2;
        length -= 2;
    } else if (length >= 1 && (text[length - 1] == 'h' || text[length - 1] == 'H')) {
        --length;
    }
    // Refuses the empty text, and also 0x and h, where nothing is left once the mark is gone.
    if (length == 0) return false;
    hex_run run = read_hex_digits(digits, digits + length, INT32_MAX, MAP_ADDRESS_MAX, hex_letters::EITHER_CASE);
    // The run must cover the whole text. 10G0 stops at the G after two digits of four and is
    // refused, not read as 10.
    if (static_cast<size_t>(run.digits) != length) return false;
    value = static_cast<int32_t>(run.value);
    return true;
}

// Works in two stages: the loop takes the options one at a time, then options_are_consistent looks
// at them together. The second stage runs only when the first found no error, because an option
// that failed may have left its default behind, and a rule applied to that would mislead.
bool read_map_options(int argc, char** argv, map_options& options, FILE* err) {
    // Clears what an earlier call left, the list of entries included.
    options = map_options{};
    // Silences getopt_long's own messages on standard error; report_bad_option writes them to
    // `err` instead.
    opterr = 0;
    optind = 0;  // 0: getopt_long starts afresh, as for a new program
    bool good = true;
    for (;;) {
        int letter = getopt_long(argc, argv, SHORT_OPTIONS, LONG_OPTIONS, nullptr);
        if (letter == -1) break;
        if (letter == '?' || letter == ':') {
            report_bad_option(letter, argv[optind - 1], err);
            // The loop goes on after an error, so that one run reports the bad options together.
            good = false;
        } else if (!take_option(letter, optarg, options, err)) {
            good = false;
        }
    }
    // Help and version need no IMAGE and skip the rules between options. A bad option beside them
    // still makes the result false, and `start` has not yet been set to the offset.
    if (options.help || options.version) return good;
    // By default getopt_long moves the operands behind the options, so IMAGE may stand in front of
    // them, as in IMAGE -d; optind is then the first operand.
    int images = argc - optind;
    if (images != 1) {
        std::fprintf(err, images == 0 ? "%s: no IMAGE given\n" : "%s: more than one IMAGE given\n", PROGRAM);
        good = false;
    } else {
        options.image_path = argv[optind];
    }
    if (!good) {
        // The hint follows only errors in reading the command line. Broken rules and addresses out
        // of order return below with just their own messages.
        std::fprintf(err, "Try '%s --help' for more information.\n", PROGRAM);
        return false;
    }
    return options_are_consistent(options, err);
}

void write_map_usage(FILE* out) { std::fputs(USAGE_TEXT, out); }

void write_map_version(FILE* out) { std::fprintf(out, "%s %s\n", PROGRAM, TAMARIND_VERSION); }
