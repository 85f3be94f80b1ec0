// --check on listings as people write and edit them: every edit of a table,
// and random edits of the same kinds, is judged by the check as pasmo judges
// it. pasmo gives back the image exactly when the check says 0; where pasmo
// gives other bytes or refuses, the check says 1 or 2. The annotated
// listings of --format asm are read as they stand.

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <regex>

#include "asm_listing_fixture.h"
#include "listing_check_runner.h"

namespace {

// Holds two judges of an edited listing against each other: pasmo, which really assembles it, and
// the check, which reads it beside the image. Edits come from a fixed table and from a seeded
// random generator, both working on plain text; each listing then goes to pasmo_gives_back and to
// check_text, and the check must return 0 exactly when pasmo rebuilds the image. One further test
// hands the check an assembler to fall back on, and the last runs the check alone on generated
// listings. The helpers share no state but the random engine that the caller passes along, and
// every check works in a temporary folder of its own.
check_result check_text(const std::string& listing, const Bytes& image, int32_t offset,
                        const char* assembler = nullptr) {
    TempDir dir;
    write_file(dir.file("EDIT.lst"), listing);
    write_file(dir.file("GAME.COM"), image);
    return check_files(dir.file("EDIT.lst"), dir.file("GAME.COM"), offset, offset, 0x7FFFFFFF, assembler);
}

// Exit status and bytes must both be right. When pasmo writes no output file, the bytes stay empty
// and differ from any image that has bytes. The messages are handed out whatever the verdict, so
// that a failing case can show them.
bool pasmo_gives_back(const std::string& listing, const Bytes& image, std::string* messages = nullptr) {
    assembled out = assemble_with("pasmo", listing);
    if (messages != nullptr) *messages = out.messages;
    return out.status == 0 && out.bytes == image;
}

Bytes golden_bin(const char* name) {
    std::string bin = read_file(std::string(TAMARIND_SOURCE_DIR) + "/tests/golden/" + name + ".bin");
    // The char values are converted to unsigned bytes one by one, so bytes from 80H up keep their
    // bit pattern.
    return Bytes(bin.begin(), bin.end());
}
std::string golden_lst(const char* name) {
    return read_file(std::string(TAMARIND_SOURCE_DIR) + "/tests/golden/" + name + ".lst");
}

// The search goes on behind the inserted text, so a replacement that contains `from` is not
// replaced again and the loop ends. `from` must not be empty: an empty string is found at every
// position, and the loop would never end.
std::string replace_all(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

std::string replace_one(const std::string& text, const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    // A pattern that is not there fails the test; otherwise the case would silently judge the
    // unedited listing. Only the first occurrence is replaced, and the failure does not stop the
    // test.
    EXPECT_NE(at, std::string::npos) << from;
    std::string out = text;
    if (at != std::string::npos) out.replace(at, from.size(), to);
    return out;
}

// The edits, each with pasmo's verdict as the table expects it: the check
// must agree with pasmo, and pasmo with the table.
struct edit_case {
    const char* what;
    std::string listing;
    // What pasmo is expected to do, not the check: true when the edited listing still assembles to
    // the golden image.
    bool pasmo_gives_back;
};

std::vector<edit_case> edit_table() {
    const std::string game = golden_lst("game");
    // The game: 0100 LD A,41H / CALL L0108 / RET / M0106 DB 48H,49H /
    // L0108 LD HL,M0106 / RET.
    auto at_end = [&](const std::string& lines) { return replace_one(game, "\tEND", lines + "\tEND"); };
    // Worked values for the cases that keep the bytes: (2*20+1)*2-17 is 82-17 = 65 = 41H; 130/2 is
    // 65 as well. `here` stands right before L0108, so $ is 0108H and here-2 is 0106H, the address
    // of M0106, as is L0100+6. DW 4948H stores its low byte first, giving 48H,49H. Lines put in by
    // at_end stand before END, so an EQU there that is used further up is a forward reference.
    return {
        {"the listing as tamarind wrote it", game, true},
        {"a label renamed", replace_all(game, "L0108", "PrintIt"), true},
        {"a label in lower case", replace_all(game, "M0106", "message"), true},
        {"a long label", replace_all(game, "L0100", "the_start_of_the_program_with_a_long_name_0123456789"), true},
        {"a decimal number", replace_one(game, "A,41H", "A,65"), true},
        {"a character constant", replace_one(game, "A,41H", "A,'A'"), true},
        {"0x hexadecimal", replace_one(game, "A,41H", "A,0x41"), true},
        {"$ hexadecimal", replace_one(game, "A,41H", "A,$41"), true},
        {"h in lower case", replace_one(game, "A,41H", "A,41h"), true},
        {"a binary number", replace_one(game, "A,41H", "A,01000001B"), true},
        {"lower-case mnemonic and registers", replace_one(game, "LD   A,41H", "ld   a,41h"), true},
        {"blanks in place of TABs", replace_all(game, "\t", "    "), true},
        {"one blank only", replace_all(replace_all(game, "\t\t\t", " "), "\t", " "), true},
        {"a label without its colon", replace_one(game, "L0100:", "L0100"), true},
        {"a label on a line of its own", replace_one(game, "L0108:\t", "L0108:\r\n\t"), true},
        {"DB with a string", replace_one(game, "DB   48H,49H", "DB   'HI'"), true},
        {"DB with a string in double quotes", replace_one(game, "DB   48H,49H", "DB   \"HI\""), true},
        {"DB mixing a character and a number", replace_one(game, "DB   48H,49H", "DB   'H',73"), true},
        {"DEFB and DEFM", replace_one(game, "DB   48H,49H", "DEFM 'H'\r\n\tDEFB 49H"), true},
        {"DW for two bytes", replace_one(game, "DB   48H,49H", "DW   4948H"), true},
        {"DS with a value", replace_one(game, "DB   48H,49H", "DS   1,48H\r\n\tDB   49H"), true},
        {"EQU 5, unused", at_end("BDOS\tEQU  5\r\n"), true},
        {"EQU with an expression", at_end("value:\tEQU  (2*20+1)*2-17\r\n") , true},
        {"an operand from that EQU", replace_one(at_end("value:\tEQU  (2*20+1)*2-17\r\n"), "A,41H", "A,value"), true},
        {"EQU with $", replace_one(replace_one(game, "L0108:", "here\tEQU  $\r\nL0108:"), "HL,M0106", "HL,here-2"),
         true},
        {"an EQU behind its use", replace_one(at_end("later\tEQU  L0108+0\r\n"), "CALL L0108", "CALL later"), true},
        {"an address as a label and a sum", replace_one(game, "HL,M0106", "HL,L0100+6"), true},
        {"a division", replace_one(game, "A,41H", "A,130/2"), true},
        // Edits that change the bytes: the check finds the difference.
        {"another number", replace_one(game, "A,41H", "A,66"), false},
        {"another character", replace_one(game, "DB   48H,49H", "DB   'HJ'"), false},
        {"another expression", replace_one(game, "HL,M0106", "HL,M0106+1"), false},
        // pasmo takes a sign in front over the whole sum: -(1+42H), not 41H.
        {"a sign over the sum behind it", replace_one(game, "A,41H", "A,-1+42H"), false},
        {"a sign over a parenthesis", replace_one(game, "HL,M0106", "HL,-(-M0106)"), true},
        // Edits that pasmo refuses: the check never says 0.
        {"a sign behind an operator", replace_one(game, "A,41H", "A,42H+-1"), false},
        {"a name in another case", replace_one(game, "CALL L0108", "CALL l0108"), false},
        {"a name defined twice", replace_one(game, "L0108:", "M0106:"), false},
        {"an undefined EQU", at_end("bad\tEQU  nowhere+1\r\n"), false},
    };
}

// Two separate comparisons show who is off: pasmo against the table, then the check against
// pasmo's actual verdict, not against the table. Neither stops the loop, so one run reports every
// case that disagrees.
TEST(AsmListingCheck, EditsAreJudgedAsPasmoJudgesThem) {
    const Bytes image = golden_bin("game");
    int agreed = 0;
    for (const edit_case& c : edit_table()) {
        SCOPED_TRACE(c.what);
        std::string messages;
        bool pasmo = pasmo_gives_back(c.listing, image, &messages);
        EXPECT_EQ(pasmo, c.pasmo_gives_back) << "pasmo's verdict is not the table's: " << messages;
        check_result check = check_text(c.listing, image, 0x100);
        // Only 0 or not 0 counts here; whether the check says 1 or 2 for a listing that pasmo does
        // not turn into the image is left open.
        EXPECT_EQ(check.status == 0, pasmo) << check.out << check.err << c.listing;
        // A status of -1 is not 0 either, so for a listing that pasmo refuses it would pass the
        // comparison above. It has to be ruled out by itself.
        EXPECT_NE(check.status, -1);
        if ((check.status == 0) == pasmo) ++agreed;
    }
    std::printf("edit table: %d of %zu cases judged as pasmo judges them\n", agreed, edit_table().size());
}

// With --assembler, a line that the check cannot read still gets a verdict:
// the assembler's.
TEST(AsmListingCheck, TheAssemblersVerdictStandsWhereTheCheckCannotRead) {
    const Bytes image = golden_bin("game");
    // pasmo reads an expression with a shift that the check does not.
    std::string listing = replace_one(golden_lst("game"), "A,41H", "A,41H AND 0FFH");
    // 41H AND 0FFH is still 41H, so the bytes do not change and the 2 can only come from the check
    // not reading the line. The edit adds no line break, so the line number in the message is that
    // of the golden listing.
    check_result alone = check_text(listing, image, 0x100);
    EXPECT_EQ(alone.status, 2);
    EXPECT_NE(alone.err.find("EDIT.lst:9: expected"), std::string::npos) << alone.err;
    // The precondition for what follows: if pasmo did not rebuild the image from this listing,
    // expecting 0 from the check with pasmo would have no basis.
    ASSERT_TRUE(pasmo_gives_back(listing, image));
    check_result with_pasmo = check_text(listing, image, 0x100, "pasmo");
    EXPECT_EQ(with_pasmo.status, 0) << with_pasmo.out << with_pasmo.err;
    // The 12 bytes are LD A (2), CALL (3), RET (1), DB (2), LD HL (3) and RET (1).
    EXPECT_NE(with_pasmo.out.find("EDIT.lst: pasmo: 12 bytes from 0100H on agree"), std::string::npos) << with_pasmo.out;
    // The assembler finds a difference behind such a line too.
    std::string differs = replace_one(listing, "CALL L0108", "CALL L0100");
    // The CALL stands at 0102H, behind the two bytes of LD A. Its opcode is the same, and its
    // operand goes from 0108H to 0100H, low byte first, so the first byte to differ is the 08H at
    // 0103H.
    check_result refused = check_text(differs, image, 0x100, "pasmo");
    EXPECT_EQ(refused.status, 1) << refused.out << refused.err;
    EXPECT_NE(refused.out.find("first difference at 0103H"), std::string::npos) << refused.out;
}

// ---- Random edits ---------------------------------------------------------------

// The code part of a line (before its comment), where the edits work.
size_t code_end(const std::string& line) {
    // The first semicolon counts even inside a string. The edits then stop there and carry the
    // rest of the line over as it is.
    size_t semicolon = line.find(';');
    return semicolon == std::string::npos ? line.size() : semicolon;
}

// Splits at LF only, so the CR of a CR LF line end stays the last character of its line and comes
// back through joined. A final LF gives no empty line behind it.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    size_t begin = 0;
    while (begin < text.size()) {
        size_t end = text.find('\n', begin);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    return lines;
}

// Every line gets an LF, so a text that ended in one comes back unchanged from lines_of, and one
// that did not gains it.
std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// A number in another form, or (when `off` is set) another number in some
// form.
std::string number_form(int64_t value, bool off, std::mt19937& random) {
    // Adds 1 to 3, never 0, so a changed number is always another value. Whether it still fits its
    // operand is left to pasmo's verdict.
    if (off) value += 1 + static_cast<int64_t>(random() % 3);
    char text[48];
    switch (random() % 7) {
    case 0:
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
        break;
    case 1:
        std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
        break;
    case 2:
        std::snprintf(text, sizeof text, "$%llX", static_cast<unsigned long long>(value));
        break;
    case 3:
        // The leading 0 is needed for numbers that begin with a letter: 255 becomes 0ffh, where
        // ffh would read as a name.
        std::snprintf(text, sizeof text, "0%llxh", static_cast<unsigned long long>(value));
        break;
    case 4:
        // Only printable characters can stand between quotes, and the quote and the backslash are
        // kept out because they may need an escape. The other values get the form with +0, as 10
        // becomes 10+0.
        if (value >= 0x20 && value < 0x7F && value != '\'' && value != '\\') {
            std::snprintf(text, sizeof text, "'%c'", static_cast<char>(value));
        } else {
            std::snprintf(text, sizeof text, "%lld+0", static_cast<long long>(value));
        }
        break;
    case 5: {
        // The part can be greater than the value: 3 with a part of 10 gives (-7 + 10). With the
        // sign taken over the whole sum, as the edit table notes for pasmo, that is -17 and not 3.
        // So a number that was not meant to change can still change the bytes, and the check has
        // to follow the same reading.
        int64_t part = static_cast<int64_t>(random() % 16);
        std::snprintf(text, sizeof text, "(%lld + %lld)", static_cast<long long>(value - part),
                      static_cast<long long>(part));
        break;
    }
    default:
        std::snprintf(text, sizeof text, "%lld*2/2", static_cast<long long>(value));
        break;
    }
    return text;
}

// A name of random case and length that no assembler reads as anything else.
std::string random_name(std::mt19937& random) {
    static const char CHARS[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_";
    // The q in front keeps the name clear of Z80 registers and mnemonics, none of which begins
    // with it. Since zero more characters may follow, two edits of one listing can both pick plain
    // "q"; a name defined twice is then one more case for both judges.
    std::string name = random() % 2 == 0 ? "q" : "Qx";
    size_t length = random() % 40;
    // The size of CHARS counts its terminating NUL, which must not get into a name.
    for (size_t k = 0; k < length; ++k) name += CHARS[random() % (sizeof CHARS - 1)];
    return name;
}

// One random edit of `listing`: a label renamed everywhere, a number
// written in another form (or changed), TABs turned into blanks, a line in
// lower case, or an operand label given by an EQU alias.
std::string random_edit(const std::string& listing, std::mt19937& random, std::string& what) {
    // Each attempt picks a line and a kind of edit. Where the two do not fit, `break` leaves the
    // switch only and the next attempt draws again. The listing must have at least one line, as
    // the draw is taken modulo the number of lines.
    std::vector<std::string> lines = lines_of(listing);
    static const std::regex LABEL_DEFINITION("^([A-Za-z_][A-Za-z0-9_]*):");
    // Upper-case digits and H only, beginning with a decimal digit, so a number that an earlier
    // edit wrote as 041h, 0x41 or $41 is not taken up again.
    static const std::regex HEX_NUMBER("\\b0?[0-9][0-9A-F]*H\\b");
    for (int attempt = 0; attempt < 100; ++attempt) {
        size_t pick = random() % lines.size();
        // A reference into `lines`: assigning to it edits the list that joined then puts together.
        std::string& line = lines[pick];
        std::string code = line.substr(0, code_end(line));
        bool quoted = code.find('\'') != std::string::npos || code.find('"') != std::string::npos;
        // Keeps number edits off the lines that set addresses, names or the length of a gap. The
        // words are looked for anywhere in the code part, so a label that contains one of them
        // also rules its line out, which costs no more than an attempt.
        bool framing = code.find("ORG") != std::string::npos || code.find("EQU") != std::string::npos ||
                       code.find("DS ") != std::string::npos;
        switch (random() % 5) {
        case 0: {
            std::smatch match;
            if (!std::regex_search(code, match, LABEL_DEFINITION)) break;
            std::string name = match[1];
            std::string renamed = random_name(random);
            what = "rename " + name + " to " + renamed;
            // The word boundaries keep M0106 from matching inside a longer name. Names hold
            // letters, digits and underscores only, so neither the pattern nor the replacement
            // needs escaping. The whole listing is searched, comments and strings included.
            std::regex word("\\b" + name + "\\b");
            return std::regex_replace(listing, word, renamed);
        }
        case 1: {
            if (quoted || framing) break;
            std::vector<std::smatch> numbers;
            // The matches point into `code`, which therefore has to outlive them.
            for (auto it = std::sregex_iterator(code.begin(), code.end(), HEX_NUMBER); it != std::sregex_iterator();
                 ++it) {
                numbers.push_back(*it);
            }
            if (numbers.empty()) break;
            const std::smatch& number = numbers[random() % numbers.size()];
            std::string digits = number.str();
            // Drops the H and reads the rest as hexadecimal: 0FFH gives 255.
            int64_t value = std::strtoll(digits.substr(0, digits.size() - 1).c_str(), nullptr, 16);
            bool off = random() % 5 == 0;
            std::string form = number_form(value, off, random);
            what = "number " + digits + " as " + form + " in: " + line;
            // `code` is the beginning of `line`, so a position in one holds in the other. The tail
            // comes from `line`, which keeps the comment.
            line = code.substr(0, static_cast<size_t>(number.position())) + form +
                   line.substr(static_cast<size_t>(number.position() + number.length()));
            return joined(lines);
        }
        case 2:
            if (line.find('\t') == std::string::npos) break;
            what = "blanks for the TABs of: " + line;
            // The right side is worked out in full before the assignment, so both calls of
            // code_end see the old line. The TABs of one line all become the same number of
            // blanks, 1 to 4.
            line = replace_all(line.substr(0, code_end(line)), "\t", std::string(1 + random() % 4, ' ')) +
                   line.substr(code_end(line));
            return joined(lines);
        case 3: {
            // An EQU line may begin with a name without a colon, as the alias edit writes it, and
            // the pattern below could take such a name in upper case for the mnemonic.
            if (quoted || code.find("EQU") != std::string::npos) break;
            // The mnemonic and registers only: labels keep their case.
            static const std::regex MNEMONIC("^(\\s*)([A-Z]+)(\\s|$)");
            std::smatch match;
            // A line that begins with a label such as L0108: does not match, since a digit follows
            // the letters. On the others only the first word changes: LD A,41H becomes ld A,41H,
            // with the operands as they were.
            if (!std::regex_search(code, match, MNEMONIC)) break;
            std::string lower = match[2];
            for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            what = "lower-case mnemonic of: " + line;
            line = match[1].str() + lower + line.substr(static_cast<size_t>(match.position(3)));
            return joined(lines);
        }
        default: {
            std::smatch match;
            if (!std::regex_search(code, match, LABEL_DEFINITION)) break;
            std::string name = match[1];
            std::string alias = random_name(random);
            what = "alias " + alias + " for the uses of " + name;
            // Every use, not the definition, goes through the alias.
            std::string edited;
            for (const std::string& each : lines) {
                std::string copy = each;
                // On the line that defines the name, the name and its colon are stepped over, so
                // the definition stays and the EQU has something to refer to. Comments are not
                // touched either.
                size_t skip = copy.compare(0, name.size() + 1, name + ":") == 0 ? name.size() + 1 : 0;
                std::string rest = std::regex_replace(copy.substr(skip, code_end(copy) - skip),
                                                      std::regex("\\b" + name + "\\b"), alias);
                edited += copy.substr(0, skip) + rest + copy.substr(code_end(copy)) + "\n";
            }
            // The EQU goes in before the first END line, behind the uses of the alias. If an
            // earlier edit has put END in lower case, nothing matches and the alias stays
            // undefined, which both judges must then turn down wherever it is used.
            return std::regex_replace(edited, std::regex("\n([ \t]+END)"), "\n" + alias + "\tEQU  " + name + "\n$1",
                                      std::regex_constants::format_first_only);
        }
        }
    }
    // After 100 attempts without a fit, the listing goes back unedited and is judged as it is.
    what = "none";
    return listing;
}

// Listings to edit: the golden game, and annotated listings of random maps.
struct edit_subject {
    std::string listing;
    Bytes image;
    // The address of the first image byte. It must be the one the listing was made for, since the
    // check is given it along with the image.
    int32_t offset;
};

TEST(AsmListingCheck, RandomEditsAreJudgedAsPasmoJudgesThem) {
    std::vector<edit_subject> subjects;
    subjects.push_back({golden_lst("game"), golden_bin("game"), 0x100});
    for (uint32_t seed = 1; seed <= 4; ++seed) {
        // 200 bytes are C8H, so the image runs from 4000H to 40C7H, and the four regions below
        // cover it without a gap or an overlap.
        Bytes image(200);
        std::mt19937 random(seed);
        for (uint8_t& b : image) b = static_cast<uint8_t>(random());
        deep_map_builder builder(0x4000, image);
        builder.code(0x4000, 0x4063).region(deep_kind::TEXT, 0x4064, 0x407F).region(deep_kind::WORDS, 0x4080, 0x408F);
        builder.region(deep_kind::BYTES, 0x4090, 0x40C7);
        // Reads the instructions that code() decoded, so it has to come after it.
        builder.flow_xrefs();
        for (int32_t at = 0x4080; at < 0x4090; at += 2) {
            // The target is the word in the table, low byte first: at - 3FFFH is the index of the
            // byte behind `at`. The image is random, so targets may lie outside it.
            builder.xref(at, image[static_cast<size_t>(at - 0x4000)] | (image[static_cast<size_t>(at - 0x3FFF)] << 8),
                         deep_xref_kind::TABLE);
        }
        builder.xref(0x4000, 0x4090, deep_xref_kind::READ).xref(0x4001, 0x4064, deep_xref_kind::READ);
        subjects.push_back({listing_text(builder.build(), asm_syntax::PASMO), image, 0x4000});
    }
    // The seed is fixed, so every run makes the same edits and the number of a failing edit can be
    // looked up again.
    std::mt19937 random(2027);
    int cases = 0, agreed = 0, accepted = 0, differing = 0, unread = 0, pasmo_rebuilt = 0;
    // Five subjects take turns, 60 edits each. Every third edit is a double one, and as 3 and 5
    // share no factor, each subject gets 20 of those.
    for (int k = 0; k < 300; ++k) {
        const edit_subject& subject = subjects[static_cast<size_t>(k) % subjects.size()];
        std::string what;
        std::string listing = random_edit(subject.listing, random, what);
        // Two edits at a time now and then.
        if (k % 3 == 0) {
            std::string second;
            listing = random_edit(listing, random, second);
            what += "; " + second;
        }
        std::string messages;
        bool pasmo = pasmo_gives_back(listing, subject.image, &messages);
        check_result check = check_text(listing, subject.image, subject.offset);
        ++cases;
        pasmo_rebuilt += pasmo ? 1 : 0;
        accepted += check.status == 0 ? 1 : 0;
        differing += check.status == 1 ? 1 : 0;
        unread += check.status == 2 ? 1 : 0;
        if ((check.status == 0) == pasmo) {
            ++agreed;
        } else {
            // Reports and goes on, so one run shows all disagreements, each with its edit, both
            // verdicts and the listing.
            ADD_FAILURE() << "edit " << k << ": " << what << "\npasmo " << (pasmo ? "gives back the image" : "does not")
                          << ", the check says " << check.status << "\n"
                          << messages << check.out << check.err << listing;
        }
    }
    std::printf("random edits: %d of %d judged as pasmo judges them; pasmo rebuilt %d; the check said 0 for %d, "
                "1 for %d, 2 for %d\n",
                agreed, cases, pasmo_rebuilt, accepted, differing, unread);
    // Most edits keep the bytes: the test would show little if they did not.
    EXPECT_GT(pasmo_rebuilt, 150);
}

// The listings of --format asm are read by the check as they stand.
TEST(AsmListingCheck, AnnotatedListingsPassTheCheck) {
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        std::mt19937 random(seed);
        Bytes image(300 + random() % 300);
        for (uint8_t& b : image) b = static_cast<uint8_t>(random());
        // The offset stays below 8000H and the image below 600 bytes, so the last address stays
        // well within 16 bits.
        int32_t offset = static_cast<int32_t>(random() % 0x8000);
        int32_t last = offset + static_cast<int32_t>(image.size()) - 1;
        deep_map_builder builder(offset, image);
        const deep_kind kinds[] = {deep_kind::CODE, deep_kind::TEXT, deep_kind::WORDS, deep_kind::FILL,
                                   deep_kind::BYTES};
        for (int32_t at = offset; at <= last;) {
            // Regions of 1 to 60 bytes, the last one cut at the end of the image. The next starts
            // right behind, so together they cover every byte once, and the loop always moves on.
            int32_t region_last = std::min(last, at + static_cast<int32_t>(random() % 60));
            deep_kind kind = kinds[random() % 5];
            // code() adds the region itself besides decoding its instructions, so region() must
            // not be called for it as well.
            if (kind == deep_kind::CODE) builder.code(at, region_last);
            else builder.region(kind, at, region_last);
            at = region_last + 1;
        }
        builder.flow_xrefs().label(0x0005, "Outside_Name", deep_label_class::ROUTINE);
        // Gives the name at 0005H a reference from the first byte of the image, so that the
        // listing has a use for a label that the image does not hold when it starts above that
        // address.
        builder.xref(offset, 0x0005, deep_xref_kind::CALL);
        for (const syntax_case& c : SYNTAXES) {
            std::string listing = listing_text(builder.build(), c.syntax);
            // The check is not told which syntax the listing is in; it has to accept both as they
            // are.
            check_result check = check_text(listing, image, offset);
            EXPECT_EQ(check.status, 0) << c.assembler << " seed " << seed << "\n" << check.out << check.err << listing;
        }
    }
}

}  // namespace
