/*
 * A small machine monitor for a Z80 board: the benchmark's "real-looking"
 * program. It is never run; it is compiled with sdcc -mz80 so that the
 * disassemblers get code as a C compiler lays it out (calls into a runtime
 * library, jump tables for switch statements, calls through function
 * pointers, string tables and data).
 *
 * Commands, one a line on the serial console:
 *   D addr [len]         dump memory        F addr len byte    fill
 *   M src dst len        move               C a b len          compare
 *   S addr len           checksums          E expr             evaluate
 *   L name = expr        set a variable     V                  list variables
 *   P n                  primes below n     G n                game of life
 *   Z w h                maze               W y m d            weekday
 *   T text               justify text       K words...         stack machine
 *   R n                  random numbers     O n                sort test
 *   H                    help
 */

#include <stdint.h>

/* ---- Hardware: a serial port and a timer port ---- */

__sfr __at 0x10 uart_data;
__sfr __at 0x11 uart_status;
/* The two timer ports are read as the halves of one 16-bit count when cmd_sort takes its timings. */
__sfr __at 0x20 timer_lo;
__sfr __at 0x21 timer_hi;

#define UART_RX_READY 0x01
#define UART_TX_READY 0x02

static void putc_raw(char c) {
    while (!(uart_status & UART_TX_READY)) {
    }
    uart_data = c;
}

static char getc_raw(void) {
    while (!(uart_status & UART_RX_READY)) {
    }
    return uart_data;
}

static void put_char(char c) {
    /* Callers write only '\n'; the carriage return is added here, so text that goes through
       putc_raw directly gets none. */
    if (c == '\n') putc_raw('\r');
    putc_raw(c);
}

static void put_str(const char *s) {
    while (*s) put_char(*s++);
}

static void put_line(const char *s) {
    put_str(s);
    put_char('\n');
}

static const char hex_digits[] = "0123456789ABCDEF";

static void put_hex8(uint8_t v) {
    put_char(hex_digits[v >> 4]);
    put_char(hex_digits[v & 15]);
}

static void put_hex16(uint16_t v) {
    put_hex8(v >> 8);
    put_hex8(v & 0xFF);
}

static void put_hex32(uint32_t v) {
    put_hex16(v >> 16);
    put_hex16(v & 0xFFFF);
}

static void put_udec(uint32_t v) {
    /* Ten digits hold the largest 32-bit value, 4294967295, so the buffer has one place to spare.
       Digits come out lowest first and are printed backwards; testing after the division makes 0
       print as "0". */
    char buf[11];
    int i = 0;
    do {
        buf[i++] = '0' + (char)(v % 10);
        v /= 10;
    } while (v != 0);
    while (i > 0) put_char(buf[--i]);
}

static void put_dec(int32_t v) {
    if (v < 0) {
        put_char('-');
        put_udec((uint32_t)(-v));
    } else {
        put_udec((uint32_t)v);
    }
}

/* Right-aligns by printing blanks until the width has come down to the digit count: 997 in width 6
   gets three blanks. A number wider than the field is printed whole. */
static void put_padded(uint32_t v, uint8_t width) {
    char buf[11];
    uint8_t i = 0;
    do {
        buf[i++] = '0' + (char)(v % 10);
        v /= 10;
    } while (v != 0);
    while (width > i) {
        put_char(' ');
        --width;
    }
    while (i > 0) put_char(buf[--i]);
}

/* ---- String helpers ---- */

static uint8_t str_len(const char *s) {
    /* The count is one byte, so the string must be shorter than 256 characters. */
    uint8_t n = 0;
    while (s[n]) ++n;
    return n;
}

static int8_t str_cmp(const char *a, const char *b) {
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    /* Zero means equal, and that is all callers may rely on: narrowing to eight bits can flip the
       sign, as 200 - 10 = 190 becomes -66. */
    return (int8_t)((uint8_t)*a - (uint8_t)*b);
}

/* The limit includes the terminator, so at most max - 1 characters are copied and the result
   always ends in zero. The limit must be at least 1, since the terminator is written regardless. */
static void str_copy(char *dst, const char *src, uint8_t max) {
    while (max > 1 && *src) {
        *dst++ = *src++;
        --max;
    }
    *dst = 0;
}

static char to_upper(char c) { return (c >= 'a' && c <= 'z') ? (char)(c - 32) : c; }

static uint8_t is_space(char c) { return c == ' ' || c == '\t'; }

static uint8_t is_digit(char c) { return c >= '0' && c <= '9'; }

/* The underscore counts as a letter and may therefore start a variable name. */
static uint8_t is_alpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }

/* Returns -1 for anything but a hex digit, including the terminator, which is what stops scan_hex
   at the end of the line. */
static int8_t hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = to_upper(c);
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

/* ---- The input line and its scanner ---- */

#define LINE_MAX 80
static char line[LINE_MAX];
/* The one read position shared by all scanners, the expression parser and the commands. Each of
   them leaves it at the first character it did not use, so the order of scanner calls is the order
   of the arguments. */
static uint8_t line_pos;

static void read_line(void) {
    uint8_t n = 0;
    for (;;) {
        char c = getc_raw();
        /* Either character ends the line. A terminal that sends both produces an extra empty line,
           which main skips. */
        if (c == '\r' || c == '\n') {
            put_char('\n');
            break;
        }
        if ((c == 8 || c == 127) && n > 0) {
            --n;
            /* Steps back, overwrites the character with a blank and steps back again, so the
               screen matches the shortened buffer. */
            put_str("\b \b");
            continue;
        }
        /* Stops at 79 characters to keep a place for the terminator; further ones are neither
           stored nor echoed. */
        if (c >= ' ' && n < LINE_MAX - 1) {
            line[n++] = c;
            put_char(c);
        }
    }
    line[n] = 0;
    line_pos = 0;
}

static void skip_spaces(void) {
    while (is_space(line[line_pos])) ++line_pos;
}

/* Moves the position past blanks as a side effect, so a scan may follow directly. */
static uint8_t at_end(void) {
    skip_spaces();
    return line[line_pos] == 0;
}

/* Reads as many hex digits as there are and succeeds for one to four of them. A longer number is
   consumed whole but reported as a failure, with only its low 16 bits in the result. With no
   digits the result is 0, so a caller's default survives only if the call is avoided. */
static uint8_t scan_hex(uint16_t *out) {
    uint16_t v = 0;
    uint8_t digits = 0;
    int8_t d;
    skip_spaces();
    while ((d = hex_value(line[line_pos])) >= 0) {
        v = (v << 4) | (uint8_t)d;
        ++line_pos;
        ++digits;
    }
    *out = v;
    return digits > 0 && digits <= 4;
}

/* Fails only when no digit is found; a value too large for 32 bits wraps. Range checks are left to
   the callers. */
static uint8_t scan_dec(uint32_t *out) {
    uint32_t v = 0;
    uint8_t digits = 0;
    skip_spaces();
    while (is_digit(line[line_pos])) {
        v = v * 10 + (uint8_t)(line[line_pos] - '0');
        ++line_pos;
        ++digits;
    }
    *out = v;
    return digits > 0;
}

static uint8_t scan_word(char *buf, uint8_t max) {
    uint8_t n = 0;
    skip_spaces();
    while (line[line_pos] && !is_space(line[line_pos])) {
        /* A word too long for the buffer is cut, yet its remaining characters are still skipped,
           so they are not taken for another word. */
        if (n < max - 1) buf[n++] = line[line_pos];
        ++line_pos;
    }
    buf[n] = 0;
    return n;
}

/* ---- Errors ---- */

enum error_code { ERR_NONE, ERR_SYNTAX, ERR_RANGE, ERR_DIV0, ERR_FULL, ERR_UNKNOWN, ERR_STACK };

/* Indexed by the values of error_code, so both lists must keep the same order. */
static const char *const error_texts[] = {
    "ok", "syntax error", "out of range", "division by zero", "table full", "unknown name", "stack error",
};

/* Holds the outcome of the running command. Code deep in the parser or the stack machine sets it
   and carries on or returns a dummy value; the command tests it afterwards, and report prints it
   and resets it. */
static uint8_t error;

static void report(void) {
    if (error != ERR_NONE) {
        put_str("? ");
        put_line(error_texts[error]);
        error = ERR_NONE;
    }
}

/* ---- Memory commands ---- */

static uint8_t memory[2048];

/* Masking wraps each address into the 2048-byte array, so 0800 is the same cell as 0000. This
   works only while the size is a power of two. */
static uint8_t *mem_at(uint16_t addr) { return &memory[addr & (sizeof memory - 1)]; }

static void cmd_dump(void) {
    uint16_t addr, len = 64, i;
    if (!scan_hex(&addr)) {
        error = ERR_SYNTAX;
        return;
    }
    /* The default of 64 bytes holds when the line ends here; at_end has to be asked first because
       a scan without digits would overwrite it with 0. */
    if (!at_end() && !scan_hex(&len)) {
        error = ERR_SYNTAX;
        return;
    }
    /* Output comes in whole rows: a length of 1 still shows 16 bytes. */
    for (i = 0; i < len; i += 16) {
        uint8_t j;
        put_hex16(addr + i);
        put_str(": ");
        for (j = 0; j < 16; ++j) {
            put_hex8(*mem_at(addr + i + j));
            put_char(j == 7 ? '-' : ' ');
        }
        for (j = 0; j < 16; ++j) {
            uint8_t c = *mem_at(addr + i + j);
            /* Bytes outside printable ASCII appear as dots, so they cannot disturb the terminal. */
            put_char(c >= ' ' && c < 127 ? (char)c : '.');
        }
        put_char('\n');
    }
}

static void cmd_fill(void) {
    uint16_t addr, len, value, i;
    if (!scan_hex(&addr) || !scan_hex(&len) || !scan_hex(&value)) {
        error = ERR_SYNTAX;
        return;
    }
    /* The scanner accepts 16 bits, but a cell holds eight; a larger value is refused, not cut. */
    if (value > 0xFF) {
        error = ERR_RANGE;
        return;
    }
    for (i = 0; i < len; ++i) *mem_at(addr + i) = (uint8_t)value;
}

static void cmd_move(void) {
    uint16_t src, dst, len, i;
    if (!scan_hex(&src) || !scan_hex(&dst) || !scan_hex(&len)) {
        error = ERR_SYNTAX;
        return;
    }
    /* Overlapping blocks need the right direction. Moving 3 bytes from 0 to 1 copies cell 2 first;
       going upwards would overwrite cell 1 before it was read. The downward loop uses i - 1 so
       that the unsigned counter can stop at 0. */
    if (dst > src) {
        for (i = len; i > 0; --i) *mem_at(dst + i - 1) = *mem_at(src + i - 1);
    } else {
        for (i = 0; i < len; ++i) *mem_at(dst + i) = *mem_at(src + i);
    }
}

static void cmd_compare(void) {
    uint16_t a, b, len, i, differences = 0;
    if (!scan_hex(&a) || !scan_hex(&b) || !scan_hex(&len)) {
        error = ERR_SYNTAX;
        return;
    }
    for (i = 0; i < len; ++i) {
        uint8_t x = *mem_at(a + i), y = *mem_at(b + i);
        if (x != y) {
            /* Only the first eight differences are listed, but all are counted for the total. */
            if (differences < 8) {
                put_hex16(a + i);
                put_char(' ');
                put_hex8(x);
                put_str(" <> ");
                put_hex8(y);
                put_char('\n');
            }
            ++differences;
        }
    }
    put_udec(differences);
    put_line(" differences");
}

/* ---- Checksums ---- */

static uint16_t crc16_ccitt(const uint8_t *p, uint16_t len) {
    /* Works bit by bit from the top, dividing by the polynomial 0x1021 and starting from all ones.
       No bytes give FFFF, and the single byte 0x41 gives B915. */
    uint16_t crc = 0xFFFF;
    while (len--) {
        uint8_t i;
        /* The byte enters at the top of the register because bits are shifted out there. */
        crc ^= (uint16_t)(*p++) << 8;
        for (i = 0; i < 8; ++i) crc = (crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1;
    }
    return crc;
}

/* One remainder for each four-bit value, filled by crc32_init, which has to run before
   crc32_nibbles is used. Sixteen entries cost two lookups a byte but take only 64 bytes. */
static uint32_t crc32_table[16];

static void crc32_init(void) {
    uint8_t i, j;
    for (i = 0; i < 16; ++i) {
        /* The four bits start at the top of the word and are shifted out one at a time. For i = 1
           the set bit reaches the top after three shifts, and the fourth leaves exactly the
           polynomial, 04C11DB7. */
        uint32_t c = (uint32_t)i << 28;
        for (j = 0; j < 4; ++j) c = (c & 0x80000000UL) ? (c << 1) ^ 0x04C11DB7UL : c << 1;
        crc32_table[i] = c;
    }
}

static uint32_t crc32_nibbles(const uint8_t *p, uint16_t len) {
    uint32_t crc = 0xFFFFFFFFUL;
    while (len--) {
        uint8_t b = *p++;
        /* The high half of the byte must go first, since this form takes bits from the most
           significant end. Its results therefore differ from the reflected CRC-32 used in zip
           files. With no input the final inversion gives 0. */
        crc = (crc << 4) ^ crc32_table[(uint8_t)(crc >> 28) ^ (b >> 4)];
        crc = (crc << 4) ^ crc32_table[(uint8_t)(crc >> 28) ^ (b & 15)];
    }
    return ~crc;
}

static uint16_t fletcher16(const uint8_t *p, uint16_t len) {
    uint16_t s1 = 0, s2 = 0;
    while (len--) {
        /* The second sum adds up the running first sum, which makes the result depend on byte
           order: bytes 1, 2 give sums 3 and 4, hence 0403, while 2, 1 give 0503. Reducing at each
           step keeps both within 16 bits. */
        s1 = (s1 + *p++) % 255;
        s2 = (s2 + s1) % 255;
    }
    return (s2 << 8) | s1;
}

static void cmd_sums(void) {
    uint16_t addr, len, i;
    uint8_t x = 0, sum = 0;
    if (!scan_hex(&addr) || !scan_hex(&len)) {
        error = ERR_SYNTAX;
        return;
    }
    /* The checksum functions walk a plain pointer and do not wrap as mem_at does, so the whole
       range must lie inside the array. Adding in 32 bits matters: FFFF + 2 would come out as 1 in
       16 bits and pass. */
    if ((uint32_t)addr + len > sizeof memory) {
        error = ERR_RANGE;
        return;
    }
    for (i = 0; i < len; ++i) {
        x ^= memory[addr + i];
        sum += memory[addr + i];
    }
    put_str("sum ");
    put_hex8(sum);
    put_str(" xor ");
    put_hex8(x);
    put_str(" crc16 ");
    put_hex16(crc16_ccitt(&memory[addr], len));
    put_str(" crc32 ");
    put_hex32(crc32_nibbles(&memory[addr], len));
    put_str(" fletcher ");
    put_hex16(fletcher16(&memory[addr], len));
    put_char('\n');
}

/* ---- Variables ---- */

#define VAR_COUNT 26
/* Size of a name with its terminator, so seven characters count. Names are cut to the same length
   when scanned, so COUNTER1 and COUNTER2 both mean COUNTER. */
#define VAR_NAME 8

struct variable {
    char name[VAR_NAME];
    int32_t value;
};

/* The first variable_count entries are in use, in order of creation. Entries are not moved or
   removed one by one, so a pointer to one stays good while it is in use. */
static struct variable variables[VAR_COUNT];
static uint8_t variable_count;

static struct variable *find_variable(const char *name) {
    uint8_t i;
    for (i = 0; i < variable_count; ++i) {
        if (str_cmp(variables[i].name, name) == 0) return &variables[i];
    }
    return 0;
}

/* Returns the existing entry or appends one with value 0. When all 26 are taken it sets the error
   and returns null, which the caller must check. */
static struct variable *make_variable(const char *name) {
    struct variable *v = find_variable(name);
    if (v) return v;
    if (variable_count == VAR_COUNT) {
        error = ERR_FULL;
        return 0;
    }
    v = &variables[variable_count++];
    str_copy(v->name, name, VAR_NAME);
    v->value = 0;
    return v;
}

/* ---- Expressions: recursive descent over 32-bit integers ---- */

static int32_t expression(void);

/* Names are folded to upper case here, so lookups ignore case and the function names in
   call_function are written in capitals. Zero means no name starts at this place. */
static uint8_t scan_name(char *buf) {
    uint8_t n = 0;
    skip_spaces();
    if (!is_alpha(line[line_pos])) return 0;
    while (is_alpha(line[line_pos]) || is_digit(line[line_pos])) {
        if (n < VAR_NAME - 1) buf[n++] = to_upper(line[line_pos]);
        ++line_pos;
    }
    buf[n] = 0;
    return n;
}

/* Finds the root one binary digit at a time, using only shifts, additions and subtractions. For 10
   the first usable power of four is 4: x becomes 6 and r 4; with bit 1, 6 >= 5 holds, so x becomes
   1 and r becomes 3, the root rounded down. */
static int32_t isqrt(int32_t v) {
    uint32_t x = (uint32_t)v, r = 0, bit = 1UL << 30;
    if (v < 0) {
        error = ERR_RANGE;
        return 0;
    }
    while (bit > x) bit >>= 2;
    while (bit) {
        if (x >= r + bit) {
            x -= r + bit;
            r = (r >> 1) + bit;
        } else {
            r >>= 1;
        }
        bit >>= 2;
    }
    return (int32_t)r;
}

/* Euclid's method on absolute values: 12 and 18 go through (18, 12), (12, 6) and (6, 0) to give 6.
   If either argument is 0, the result is the absolute value of the other. */
static int32_t gcd(int32_t a, int32_t b) {
    if (a < 0) a = -a;
    if (b < 0) b = -b;
    while (b) {
        int32_t t = a % b;
        a = b;
        b = t;
    }
    return a;
}

/* Squares the base for each bit of the exponent and multiplies it in where the bit is set: for 3
   to the 5th, r goes 1, 3, 243 while the base goes 3, 9, 81. Exponent 0 gives 1 and negative
   exponents give 0. */
static int32_t power(int32_t base, int32_t exp) {
    int32_t r = 1;
    if (exp < 0) return 0;
    while (exp) {
        if (exp & 1) r *= base;
        base *= base;
        exp >>= 1;
    }
    return r;
}

static int32_t call_function(const char *name) {
    /* The second argument is optional and counts as 0 when left out, so MIN(5) is 0 and GCD(-6) is
       6. */
    int32_t a, b = 0;
    skip_spaces();
    if (line[line_pos] != '(') {
        error = ERR_SYNTAX;
        return 0;
    }
    ++line_pos;
    a = expression();
    skip_spaces();
    if (line[line_pos] == ',') {
        ++line_pos;
        b = expression();
        skip_spaces();
    }
    if (line[line_pos] != ')') {
        error = ERR_SYNTAX;
        return 0;
    }
    ++line_pos;
    /* The name is looked up only after the closing parenthesis, so the arguments have been parsed
       and the position moved on even when the function is unknown. */
    if (str_cmp(name, "ABS") == 0) return a < 0 ? -a : a;
    if (str_cmp(name, "SQR") == 0) return isqrt(a);
    if (str_cmp(name, "GCD") == 0) return gcd(a, b);
    if (str_cmp(name, "POW") == 0) return power(a, b);
    if (str_cmp(name, "MIN") == 0) return a < b ? a : b;
    if (str_cmp(name, "MAX") == 0) return a > b ? a : b;
    if (str_cmp(name, "PEEK") == 0) return *mem_at((uint16_t)a);
    error = ERR_UNKNOWN;
    return 0;
}

/* Reads one operand, the innermost level of the parser. Signs and the other prefixes call it
   again, so they can be stacked and bind tighter than any binary operator. On a bad operand it
   sets the error and returns a value anyway; the outermost caller decides what to do. */
static int32_t primary(void) {
    char name[VAR_NAME];
    int32_t v;
    skip_spaces();
    switch (line[line_pos]) {
    case '(':
        ++line_pos;
        v = expression();
        skip_spaces();
        if (line[line_pos] != ')') error = ERR_SYNTAX;
        else ++line_pos;
        return v;
    case '-':
        ++line_pos;
        return -primary();
    case '~':
        ++line_pos;
        return ~primary();
    case '!':
        ++line_pos;
        return !primary();
    case '$': {
        uint16_t h;
        ++line_pos;
        if (!scan_hex(&h)) error = ERR_SYNTAX;
        return h;
    }
    case '\'':
        /* A quoted character yields its code, so 'A' is 65. The closing quote may be left out: the
           position moves by 3 with it and by 2 without. */
        v = (uint8_t)line[line_pos + 1];
        line_pos += line[line_pos + 2] == '\'' ? 3 : 2;
        return v;
    default:
        break;
    }
    if (is_digit(line[line_pos])) {
        uint32_t u;
        scan_dec(&u);
        /* Decimal input above 2147483647 turns negative: 4294967295 is -1. */
        return (int32_t)u;
    }
    if (scan_name(name)) {
        struct variable *var;
        skip_spaces();
        /* Only the parenthesis tells a call from a variable, so a variable may share its name with
           a function. */
        if (line[line_pos] == '(') return call_function(name);
        var = find_variable(name);
        if (!var) {
            error = ERR_UNKNOWN;
            return 0;
        }
        return var->value;
    }
    error = ERR_SYNTAX;
    return 0;
}

/* Each operator is applied as soon as its right operand is known, which makes equal levels group
   from the left: 7 / 2 * 2 is 6. */
static int32_t term(void) {
    int32_t v = primary();
    for (;;) {
        char op;
        int32_t r;
        skip_spaces();
        op = line[line_pos];
        if (op != '*' && op != '/' && op != '%') return v;
        ++line_pos;
        r = primary();
        if (op == '*') {
            /* Multiplication is handled before the zero test, since a right operand of 0 is an
               error only for division and remainder. */
            v *= r;
        } else if (r == 0) {
            error = ERR_DIV0;
            return 0;
        } else if (op == '/') {
            v /= r;
        } else {
            v %= r;
        }
    }
}

static int32_t sum(void) {
    int32_t v = term();
    for (;;) {
        char op;
        skip_spaces();
        op = line[line_pos];
        if (op == '+') {
            ++line_pos;
            v += term();
        } else if (op == '-') {
            ++line_pos;
            v -= term();
        } else {
            return v;
        }
    }
}

/* Binds looser than addition, as in C: 1 << 2 + 1 is 8. The count is cut to eight bits. */
static int32_t shift(void) {
    int32_t v = sum();
    for (;;) {
        skip_spaces();
        if (line[line_pos] == '<' && line[line_pos + 1] == '<') {
            line_pos += 2;
            v <<= (uint8_t)sum();
        } else if (line[line_pos] == '>' && line[line_pos + 1] == '>') {
            line_pos += 2;
            v >>= (uint8_t)sum();
        } else {
            return v;
        }
    }
}

static int32_t comparison(void) {
    int32_t v = shift();
    for (;;) {
        char c0, c1;
        skip_spaces();
        c0 = line[line_pos];
        c1 = line[line_pos + 1];
        /* Two-character operators come before the single ones; otherwise "<=" would be read as "<"
           followed by a stray "=". Each comparison yields 1 or 0, and chains group from the left,
           so 3 > 2 > 1 compares 1 with 1 and gives 0. */
        if (c0 == '=' && c1 == '=') {
            line_pos += 2;
            v = v == shift();
        } else if (c0 == '!' && c1 == '=') {
            line_pos += 2;
            v = v != shift();
        } else if (c0 == '<' && c1 == '=') {
            line_pos += 2;
            v = v <= shift();
        } else if (c0 == '>' && c1 == '=') {
            line_pos += 2;
            v = v >= shift();
        } else if (c0 == '<' && c1 != '<') {
            ++line_pos;
            v = v < shift();
        } else if (c0 == '>' && c1 != '>') {
            ++line_pos;
            v = v > shift();
        } else {
            return v;
        }
    }
}

/* The outermost level; below it come comparison, shift, sum, term and primary, each binding
   tighter than the one before. Unlike in C, the three bit operators share one level: 1 | 2 & 2 is
   (1 | 2) & 2 = 2, where C gives 3. Parsing stops at the first character that fits no operator and
   leaves it to the caller. */
static int32_t expression(void) {
    int32_t v = comparison();
    for (;;) {
        skip_spaces();
        switch (line[line_pos]) {
        case '&':
            ++line_pos;
            v &= comparison();
            break;
        case '|':
            ++line_pos;
            v |= comparison();
            break;
        case '^':
            ++line_pos;
            v ^= comparison();
            break;
        default:
            return v;
        }
    }
}

static void cmd_eval(void) {
    int32_t v = expression();
    if (error) return;
    /* The parser simply stops at what it cannot use, so leftovers such as the second number in "1
       2" have to be caught here. */
    if (!at_end()) {
        error = ERR_SYNTAX;
        return;
    }
    put_dec(v);
    put_str("  $");
    put_hex32((uint32_t)v);
    put_char('\n');
}

static void cmd_let(void) {
    char name[VAR_NAME];
    struct variable *v;
    int32_t value;
    if (!scan_name(name)) {
        error = ERR_SYNTAX;
        return;
    }
    skip_spaces();
    if (line[line_pos] != '=') {
        error = ERR_SYNTAX;
        return;
    }
    ++line_pos;
    value = expression();
    if (error) return;
    /* The entry is made only once the value is known to be good, so a failed expression leaves no
       new variable behind. It also means that X = X + 1 fails while X does not exist. */
    v = make_variable(name);
    if (v) v->value = value;
}

static void cmd_vars(void) {
    uint8_t i;
    for (i = 0; i < variable_count; ++i) {
        put_str(variables[i].name);
        put_str(" = ");
        put_dec(variables[i].value);
        put_char('\n');
    }
}

/* ---- Primes ---- */

static uint8_t sieve[256];

static void cmd_primes(void) {
    uint32_t n;
    uint16_t i, j, limit, count = 0;
    /* The sieve keeps one bit a number in 256 bytes, which sets the limit of 2048. A missing
       number is reported as a range error too. */
    if (!scan_dec(&n) || n > 2048) {
        error = ERR_RANGE;
        return;
    }
    limit = (uint16_t)n;
    for (i = 0; i < sizeof sieve; ++i) sieve[i] = 0xFF;
    /* A composite below the limit has a factor whose square is below it as well, so larger i need
       no crossing out. */
    for (i = 2; (uint32_t)i * i < limit; ++i) {
        if (sieve[i >> 3] & (1 << (i & 7))) {
            /* Number j is bit j & 7 of byte j >> 3: 29 is bit 5 of byte 3. Crossing out can start
               at i * i because smaller multiples have a smaller prime factor and are already gone. */
            for (j = i * i; j < limit; j += i) sieve[j >> 3] &= ~(1 << (j & 7));
        }
    }
    for (i = 2; i < limit; ++i) {
        if (sieve[i >> 3] & (1 << (i & 7))) {
            put_padded(i, 6);
            if (++count % 10 == 0) put_char('\n');
        }
    }
    put_char('\n');
}

/* ---- Game of life on a small torus ---- */

#define LIFE_W 32
#define LIFE_H 16
static uint8_t life[LIFE_H][LIFE_W];
/* The next generation is built here in full, because every cell's neighbours must still be read
   from the old one. */
static uint8_t life_next[LIFE_H][LIFE_W];
/* Shared by the life, maze, random and sort commands, so each run changes what the next one gets.
   The fixed start makes the sequence repeatable. It must not be set to 0, since the shifts and
   exclusive ors would then yield 0 for ever. */
static uint32_t rng_state = 0x12345678UL;

static uint16_t random16(void) {
    rng_state ^= rng_state << 13;
    rng_state ^= rng_state >> 17;
    rng_state ^= rng_state << 5;
    /* Takes bits 8 to 23 of the new state. */
    return (uint16_t)(rng_state >> 8);
}

static uint8_t life_neighbours(uint8_t y, uint8_t x) {
    uint8_t n = 0;
    int8_t dy, dx;
    for (dy = -1; dy <= 1; ++dy) {
        for (dx = -1; dx <= 1; ++dx) {
            /* Opposite edges touch. Adding the size before the remainder keeps the index from
               going negative: row 0 with dy = -1 becomes 15 % 16 = 15. The cell itself is left
               out. */
            if (dx || dy) n += life[(y + dy + LIFE_H) % LIFE_H][(x + dx + LIFE_W) % LIFE_W];
        }
    }
    return n;
}

static void life_step(void) {
    uint8_t y, x;
    for (y = 0; y < LIFE_H; ++y) {
        for (x = 0; x < LIFE_W; ++x) {
            uint8_t n = life_neighbours(y, x);
            life_next[y][x] = n == 3 || (n == 2 && life[y][x]);
        }
    }
    for (y = 0; y < LIFE_H; ++y) {
        for (x = 0; x < LIFE_W; ++x) life[y][x] = life_next[y][x];
    }
}

static void life_show(void) {
    uint8_t y, x;
    for (y = 0; y < LIFE_H; ++y) {
        for (x = 0; x < LIFE_W; ++x) put_char(life[y][x] ? '#' : '.');
        put_char('\n');
    }
}

static void cmd_life(void) {
    uint32_t n;
    uint8_t y, x;
    if (!scan_dec(&n)) n = 1;
    for (y = 0; y < LIFE_H; ++y) {
        /* About one cell in four starts alive. With a count of 0 this random start is shown
           unchanged. */
        for (x = 0; x < LIFE_W; ++x) life[y][x] = (random16() & 3) == 0;
    }
    while (n--) life_step();
    life_show();
}

/* ---- Maze by randomised depth-first search ---- */

#define MAZE_MAX 15
static uint8_t maze[MAZE_MAX][MAZE_MAX];
/* Coordinates of the path from the first cell to the current one. A path cannot be longer than the
   number of cells, so 225 places are enough and the depth fits in a byte. */
static uint8_t maze_stack_x[MAZE_MAX * MAZE_MAX];
static uint8_t maze_stack_y[MAZE_MAX * MAZE_MAX];

enum { WALL_N = 1, WALL_E = 2, WALL_S = 4, WALL_W = 8, VISITED = 16 };

/* These four tables share one index, in the order north, east, south, west, and must be changed
   together. */
static const int8_t step_x[4] = {0, 1, 0, -1};
static const int8_t step_y[4] = {-1, 0, 1, 0};
static const uint8_t wall_of[4] = {WALL_N, WALL_E, WALL_S, WALL_W};
static const uint8_t opposite[4] = {WALL_S, WALL_W, WALL_N, WALL_E};

static void cmd_maze(void) {
    uint32_t w32, h32;
    /* The maze is carved from a grid with all walls up, starting in the top left corner. */
    uint8_t w, h, x, y, sp = 0;
    if (!scan_dec(&w32) || !scan_dec(&h32) || w32 < 2 || h32 < 2 || w32 > MAZE_MAX || h32 > MAZE_MAX) {
        error = ERR_RANGE;
        return;
    }
    w = (uint8_t)w32;
    h = (uint8_t)h32;
    for (y = 0; y < h; ++y) {
        for (x = 0; x < w; ++x) maze[y][x] = WALL_N | WALL_E | WALL_S | WALL_W;
    }
    x = y = 0;
    maze[0][0] |= VISITED;
    for (;;) {
        uint8_t options[4], count = 0, d;
        for (d = 0; d < 4; ++d) {
            /* Signed values are needed so that a step off the top or left edge shows as -1. The
               bounds are tested before the visited flag so that no cell outside the grid is read. */
            int8_t nx = (int8_t)x + step_x[d], ny = (int8_t)y + step_y[d];
            if (nx >= 0 && ny >= 0 && nx < (int8_t)w && ny < (int8_t)h && !(maze[ny][nx] & VISITED)) options[count++] = d;
        }
        if (count) {
            d = options[random16() % count];
            /* A wall is recorded in both cells beside it, so it has to be removed on both sides:
               going east clears WALL_E here and WALL_W in the next cell. */
            maze[y][x] &= ~wall_of[d];
            maze_stack_x[sp] = x;
            maze_stack_y[sp] = y;
            ++sp;
            x += step_x[d];
            y += step_y[d];
            maze[y][x] &= ~opposite[d];
            maze[y][x] |= VISITED;
        } else if (sp) {
            --sp;
            x = maze_stack_x[sp];
            y = maze_stack_y[sp];
        } else {
            break;
        }
    }
    /* The top and left borders are drawn as fixed text; after that each cell needs only its east
       and south walls, as its north and west walls belong to its neighbours. */
    for (x = 0; x < w; ++x) put_str("+--");
    put_line("+");
    for (y = 0; y < h; ++y) {
        put_char('|');
        for (x = 0; x < w; ++x) put_str(maze[y][x] & WALL_E ? "  |" : "   ");
        put_char('\n');
        put_char('+');
        for (x = 0; x < w; ++x) put_str(maze[y][x] & WALL_S ? "--+" : "  +");
        put_char('\n');
    }
}

/* ---- Calendar ---- */

static const char *const day_names[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
static const char *const month_names[] = {"January", "February", "March",     "April",   "May",      "June",
                                          "July",    "August",   "September", "October", "November", "December"};
static const uint8_t month_days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

/* Century years count only when divisible by 400: 2000 is a leap year, 1900 is not. */
static uint8_t leap_year(uint16_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

static uint8_t weekday(uint16_t y, uint8_t m, uint8_t d) {
    static const uint8_t t[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    /* January and February count as part of the year before, so a leap day affects only the dates
       after it. For 1 January 2000: 1999 + 499 - 19 + 4 + 0 + 1 = 2484, and 2484 % 7 = 6,
       Saturday. */
    if (m < 3) y -= 1;
    return (uint8_t)((y + y / 4 - y / 100 + y / 400 + t[m - 1] + d) % 7);
}

static uint16_t day_of_year(uint16_t y, uint8_t m, uint8_t d) {
    uint16_t n = d;
    uint8_t i;
    /* Adds the full months before m, with the leap day going to February: 1 March 2000 is 1 + 31 +
       29 = 61. */
    for (i = 1; i < m; ++i) n += month_days[i - 1] + (i == 2 && leap_year(y));
    return n;
}

static void cmd_weekday(void) {
    uint32_t y, m, d;
    /* The order of these tests matters: the month must be known to be 1 to 12 before month_days is
       indexed with it. The first year allowed, 1583, is the first full year of the Gregorian
       calendar. */
    if (!scan_dec(&y) || !scan_dec(&m) || !scan_dec(&d) || y < 1583 || y > 9999 || m < 1 || m > 12 || d < 1 ||
        d > month_days[m - 1] + (m == 2 && leap_year((uint16_t)y))) {
        error = ERR_RANGE;
        return;
    }
    put_str(day_names[weekday((uint16_t)y, (uint8_t)m, (uint8_t)d)]);
    put_str(", ");
    put_udec(d);
    put_char(' ');
    put_str(month_names[m - 1]);
    put_char(' ');
    put_udec(y);
    put_str(", day ");
    put_udec(day_of_year((uint16_t)y, (uint8_t)m, (uint8_t)d));
    put_char('\n');
}

/* ---- Text justification ---- */

#define JUSTIFY_WIDTH 40

/* Prints one line; count must be at least 1, and letters is the total length of the words without
   blanks. */
static void emit_justified(const char *words[], uint8_t count, uint8_t letters, uint8_t last) {
    uint8_t gaps = count - 1, spaces = JUSTIFY_WIDTH - letters, i, j;
    for (i = 0; i < count; ++i) {
        put_str(words[i]);
        if (i < gaps) {
            /* The blanks left over go one each to the first gaps: 10 blanks in 3 gaps become 4, 3,
               3. The last line gets single blanks. With one word there are no gaps, so the
               division is not reached. */
            uint8_t n = last ? 1 : spaces / gaps + (i < spaces % gaps);
            for (j = 0; j < n; ++j) put_char(' ');
        }
    }
    put_char('\n');
}

static void cmd_justify(void) {
    static char text[LINE_MAX];
    /* Twenty places are enough for 40 columns: twenty one-letter words with single blanks take 39,
       and one more would need 41. */
    const char *words[20];
    uint8_t count = 0, letters = 0, i = 0;
    skip_spaces();
    str_copy(text, &line[line_pos], sizeof text);
    while (text[i]) {
        uint8_t start, len;
        while (text[i] == ' ') ++i;
        if (!text[i]) break;
        start = i;
        while (text[i] && text[i] != ' ') ++i;
        len = i - start;
        /* Words are cut apart in place and then used as strings, which is why the text is first
           copied out of the input line. The test keeps the index from passing the final
           terminator. */
        if (text[i]) text[i++] = 0;
        /* Adding a word to count others needs count blanks, so this is the narrowest width of the
           new line; exactly 40 still fits. An overlong word ends up on a line of its own. */
        if (count && letters + count + len > JUSTIFY_WIDTH) {
            emit_justified(words, count, letters, 0);
            count = letters = 0;
        }
        if (count < 20) {
            words[count++] = &text[start];
            letters += len;
        }
    }
    if (count) emit_justified(words, count, letters, 1);
}

/* ---- A little stack machine ---- */

#define STACK_DEPTH 16
static int32_t stack[STACK_DEPTH];
/* Number of values in use and index of the next free place. It is kept between commands, so a
   later K line can go on with what an earlier one left. */
static uint8_t depth;

static void push(int32_t v) {
    /* On a full stack the new value is dropped and the old ones stay as they are. */
    if (depth == STACK_DEPTH) error = ERR_STACK;
    else stack[depth++] = v;
}

static int32_t pop(void) {
    if (depth == 0) {
        error = ERR_STACK;
        return 0;
    }
    return stack[--depth];
}

static void op_add(void) { push(pop() + pop()); }
static void op_mul(void) { push(pop() * pop()); }
static void op_sub(void) {
    /* The right operand is on top and must be popped first, in a statement of its own: 7 2 - gives
       5. Addition and multiplication can pop in either order. */
    int32_t b = pop();
    push(pop() - b);
}
static void op_div(void) {
    int32_t b = pop(), a = pop();
    /* Both operands have been taken off by now, so a division by zero leaves the stack two values
       shorter. */
    if (b == 0) error = ERR_DIV0;
    else push(a / b);
}
static void op_dup(void) {
    int32_t a = pop();
    push(a);
    push(a);
}
static void op_swap(void) {
    int32_t b = pop(), a = pop();
    push(b);
    push(a);
}
static void op_drop(void) { (void)pop(); }
/* Copies the second value to the top: a b becomes a b a. */
static void op_over(void) {
    int32_t b = pop(), a = pop();
    push(a);
    push(b);
    push(a);
}
static void op_print(void) {
    put_dec(pop());
    put_char(' ');
}
static void op_emit(void) { put_char((char)pop()); }
static void op_cr(void) { put_char('\n'); }
/* Lists the stack from the bottom up without removing anything. */
static void op_stack(void) {
    uint8_t i;
    for (i = 0; i < depth; ++i) {
        put_dec(stack[i]);
        put_char(' ');
    }
    put_char('\n');
}

struct word_entry {
    const char *name;
    void (*run)(void);
};

/* Names are in capitals because typed words are folded before the search. */
static const struct word_entry words[] = {
    {"+", op_add},     {"-", op_sub},   {"*", op_mul},   {"/", op_div},   {"DUP", op_dup},
    {"SWAP", op_swap}, {"DROP", op_drop}, {"OVER", op_over}, {".", op_print}, {"EMIT", op_emit},
    {"CR", op_cr},     {".S", op_stack},
};

static void cmd_stack_machine(void) {
    /* Eleven characters and a terminator, just enough for -2147483648. */
    char word[12];
    /* Stops at the first error; words before it have already taken effect and are not undone. */
    while (!error && scan_word(word, sizeof word)) {
        uint8_t i, found = 0;
        for (i = 0; i < str_len(word); ++i) word[i] = to_upper(word[i]);
        for (i = 0; i < sizeof words / sizeof words[0]; ++i) {
            if (str_cmp(word, words[i].name) == 0) {
                words[i].run();
                found = 1;
                break;
            }
        }
        if (!found) {
            /* Words from the table are tried before numbers, so a lone minus sign has already run
               as subtraction. Here a leading minus followed by something more makes a negative
               number. */
            uint8_t k = 0, negative = word[0] == '-' && word[1];
            int32_t v = 0;
            if (negative) k = 1;
            for (; word[k]; ++k) {
                if (!is_digit(word[k])) {
                    error = ERR_UNKNOWN;
                    return;
                }
                v = v * 10 + (word[k] - '0');
            }
            push(negative ? -v : v);
        }
    }
}

/* ---- Random numbers and sorting ---- */

static uint16_t values[64];

static void cmd_random(void) {
    uint32_t n;
    uint8_t i;
    if (!scan_dec(&n) || n > 64) {
        error = ERR_RANGE;
        return;
    }
    for (i = 0; i < n; ++i) {
        put_padded(random16() % 1000, 5);
        if ((i & 7) == 7) put_char('\n');
    }
    put_char('\n');
}

static void shell_sort(uint16_t *a, uint8_t n) {
    /* The last gap must be 1: that pass is a plain insertion sort and guarantees the order, while
       the wider ones only bring values near their places first. */
    static const uint8_t gaps[] = {23, 10, 4, 1};
    uint8_t g, i, j;
    for (g = 0; g < sizeof gaps; ++g) {
        uint8_t gap = gaps[g];
        for (i = gap; i < n; ++i) {
            uint16_t t = a[i];
            /* Testing j >= gap first keeps the unsigned index j - gap from wrapping below zero. */
            for (j = i; j >= gap && a[j - gap] > t; j -= gap) a[j] = a[j - gap];
            a[j] = t;
        }
    }
}

/* Moves the value at start down until no child is larger, swapping with the larger child each
   time. The children of i are 2i + 1 and 2i + 2, end is the last index included, and both subtrees
   must already be heaps. */
static void heap_sift(uint16_t *a, uint8_t start, uint8_t end) {
    uint8_t root = start;
    while ((uint8_t)(root * 2 + 1) <= end) {
        uint8_t child = root * 2 + 1, swap = root;
        if (a[swap] < a[child]) swap = child;
        if (child + 1 <= end && a[swap] < a[child + 1]) swap = child + 1;
        if (swap == root) return;
        {
            uint16_t t = a[root];
            a[root] = a[swap];
            a[swap] = t;
        }
        root = swap;
    }
}

static void heap_sort(uint16_t *a, uint8_t n) {
    int16_t start;
    uint8_t end;
    /* With n = 0 the unsigned n - 1 would become 255, so short arrays have to leave here. */
    if (n < 2) return;
    /* Builds the heap from the last parent back to the root, so that subtrees are ready before
       their parent. The counter is signed because it ends at -1; for n = 64 it starts at 31. */
    for (start = (n - 2) / 2; start >= 0; --start) heap_sift(a, (uint8_t)start, n - 1);
    for (end = n - 1; end > 0; --end) {
        uint16_t t = a[end];
        a[end] = a[0];
        a[0] = t;
        /* The largest value has just moved behind the heap, so the range shrinks by one and only
           the new root is out of place. */
        heap_sift(a, 0, end - 1);
    }
}

static uint8_t sorted(const uint16_t *a, uint8_t n) {
    uint8_t i;
    for (i = 1; i < n; ++i) {
        if (a[i - 1] > a[i]) return 0;
    }
    return 1;
}

static void cmd_sort(void) {
    uint32_t n;
    uint8_t i, pass;
    uint16_t before, after;
    if (!scan_dec(&n) || n < 1 || n > 64) {
        error = ERR_RANGE;
        return;
    }
    for (pass = 0; pass < 2; ++pass) {
        /* Each pass draws new numbers, since the array is already in order after the first sort.
           The two timings are therefore for different data. */
        for (i = 0; i < n; ++i) values[i] = random16();
        before = timer_lo | (timer_hi << 8);
        if (pass == 0) shell_sort(values, (uint8_t)n);
        else heap_sort(values, (uint8_t)n);
        after = timer_lo | (timer_hi << 8);
        put_str(pass == 0 ? "shell " : "heap  ");
        put_str(sorted(values, (uint8_t)n) ? "sorted" : "NOT sorted");
        put_str(", ticks ");
        /* Subtracting in 16 bits stays right when the timer wraps once: from FFF0 to 0010 is 32
           ticks. */
        put_udec((uint16_t)(after - before));
        put_char('\n');
    }
}

/* ---- Command dispatch ---- */

static void cmd_help(void);

struct command {
    char letter;
    const char *usage;
    void (*run)(void);
};

/* Letters are in capitals to match the folded input, and the first match wins. The help command
   prints this same table, so a new row documents itself. */
static const struct command commands[] = {
    {'D', "D addr [len]      dump", cmd_dump},
    {'F', "F addr len byte   fill", cmd_fill},
    {'M', "M src dst len     move", cmd_move},
    {'C', "C a b len         compare", cmd_compare},
    {'S', "S addr len        checksums", cmd_sums},
    {'E', "E expr            evaluate", cmd_eval},
    {'L', "L name = expr     set variable", cmd_let},
    {'V', "V                 variables", cmd_vars},
    {'P', "P n               primes", cmd_primes},
    {'G', "G n               life", cmd_life},
    {'Z', "Z w h             maze", cmd_maze},
    {'W', "W y m d           weekday", cmd_weekday},
    {'T', "T text            justify", cmd_justify},
    {'K', "K words...        stack machine", cmd_stack_machine},
    {'R', "R n               random", cmd_random},
    {'O', "O n               sort", cmd_sort},
    {'H', "H                 help", cmd_help},
};

static void cmd_help(void) {
    uint8_t i;
    for (i = 0; i < sizeof commands / sizeof commands[0]; ++i) put_line(commands[i].usage);
}

static void dispatch(char letter) {
    uint8_t i;
    for (i = 0; i < sizeof commands / sizeof commands[0]; ++i) {
        if (commands[i].letter == letter) {
            commands[i].run();
            return;
        }
    }
    error = ERR_UNKNOWN;
}

/* The same commands once more through a switch, which the compiler turns
 * into a jump table: kept for the single-key shortcuts. */
static void shortcut(char key) {
    switch (key) {
    case '1': put_line("monitor 1.3"); break;
    case '2': cmd_vars(); break;
    case '3': cmd_help(); break;
    /* Resetting the count is enough to empty the stack or the variable table; the old values stay
       in memory but are no longer reached. */
    case '4': depth = 0; break;
    case '5': variable_count = 0; break;
    case '6': crc32_init(); break;
    case '7': rng_state = 0x12345678UL; break;
    case '8': put_udec(rng_state); put_char('\n'); break;
    case '9': life_show(); break;
    default: error = ERR_UNKNOWN; break;
    }
}

void main(void) {
    /* Has to come before the first S command, which reads the table built here. */
    crc32_init();
    put_line("\nZ80 monitor 1.3 -- H for help");
    for (;;) {
        char letter;
        put_str("> ");
        read_line();
        skip_spaces();
        letter = to_upper(line[line_pos]);
        if (letter == 0) continue;
        /* Commands start scanning right after the letter, so a blank is not needed: D100 works
           like D 100. */
        ++line_pos;
        if (is_digit(letter)) shortcut(letter);
        else dispatch(letter);
        /* Runs after each command so that the next one starts without an error; otherwise an old
           one would make E give up at once. */
        report();
    }
}
