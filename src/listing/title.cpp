// The title box that names the input file, the rule line, and the preamble
// that places the code (an ORG line or the start-address comment).

#include "listing.h"
#include "run_state.h"

namespace {

constexpr int RULE_HYPHENS = 70;
constexpr char START_LINE_TEXT[] = ";start_addles\t\t";

int write_semicolon_line() {
    put_char(';');
    return end_line();
}

int write_name_line() {
    put_text(";\t\t\t**  ");
    for (int i = 0; i <= NAME_MAX_CHARS && in_name[i] != '\0'; ++i) put_char(in_name[i]);
    put_text("  **");
    return end_line();
}

}  // namespace

int write_rule() {
    static constexpr char RULE[] = ";----------------------------------------------------------------------";
    static_assert(sizeof RULE == RULE_HYPHENS + 2, "a semicolon and the hyphens");
    put_chars(RULE, RULE_HYPHENS + 1);
    return end_line();
}

int write_title() {
    return write_rule() && write_semicolon_line() && write_name_line() && write_semicolon_line() &&
           write_rule() && end_line();
}

int write_preamble() {
    if (offset_addr == start_addr && offset_addr > 0) {
        put_text("\tORG  ");
        put_word('0', static_cast<uint16_t>(offset_addr), 'H');
        if (!end_line()) return 0;
    }
    if (start_addr > offset_addr && start_addr > 0) {
        put_text(START_LINE_TEXT);
        put_word('0', static_cast<uint16_t>(start_addr), 'H');
        if (!end_line()) return 0;
    }
    return end_line();
}
