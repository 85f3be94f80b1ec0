/* A small command interpreter for the accuracy benchmark, compiled with
 * sdcc -mz80: a dense switch (which sdcc compiles to a jump table), a table
 * of handlers called through pointers, a CRC table and strings in ROM. */
#include <stdint.h>

/* Each pass of the endless loop in main prompts, collects bytes up to a carriage return into one
   shared buffer, and lets the first byte choose the action. A letter found in the command table
   runs a handler, a digit prints a code in hex, and other first bytes print the help list.
   Handlers take no arguments: they work on the buffer and its length, so a line must be read
   before one is called. The command letter stays in the buffer and counts as data, so the line "s"
   prints 0073. */
__sfr __at 0x10 port_data;
__sfr __at 0x11 port_status;

static void out_char(char c) {
    /* Bit 1 of the status port has to be set before the data port may be written; the wait has no
       timeout. */
    while (!(port_status & 2)) {
    }
    port_data = c;
}

static char in_char(void) {
    /* Bit 0 of the status port signals a received byte, and input blocks here until one arrives. */
    while (!(port_status & 1)) {
    }
    return port_data;
}

static void out_text(const char *s) {
    while (*s) out_char(*s++);
}

static const uint16_t crc_table[256] = {
    0x0000, 0x1021, 0x2042, 0x3063, 0x4084, 0x50a5, 0x60c6, 0x70e7, 0x8108, 0x9129, 0xa14a, 0xb16b, 0xc18c,
    0xd1ad, 0xe1ce, 0xf1ef, 0x1231, 0x0210, 0x3273, 0x2252, 0x52b5, 0x4294, 0x72f7, 0x62d6, 0x9339, 0x8318,
    0xb37b, 0xa35a, 0xd3bd, 0xc39c, 0xf3ff, 0xe3de, 0x2462, 0x3443, 0x0420, 0x1401, 0x64e6, 0x74c7, 0x44a4,
    0x5485, 0xa56a, 0xb54b, 0x8528, 0x9509, 0xe5ee, 0xf5cf, 0xc5ac, 0xd58d, 0x3653, 0x2672, 0x1611, 0x0630,
    0x76d7, 0x66f6, 0x5695, 0x46b4, 0xb75b, 0xa77a, 0x9719, 0x8738, 0xf7df, 0xe7fe, 0xd79d, 0xc7bc, 0x48c4,
    0x58e5, 0x6886, 0x78a7, 0x0840, 0x1861, 0x2802, 0x3823, 0xc9cc, 0xd9ed, 0xe98e, 0xf9af, 0x8948, 0x9969,
    0xa90a, 0xb92b, 0x5af5, 0x4ad4, 0x7ab7, 0x6a96, 0x1a71, 0x0a50, 0x3a33, 0x2a12, 0xdbfd, 0xcbdc, 0xfbbf,
    0xeb9e, 0x9b79, 0x8b58, 0xbb3b, 0xab1a, 0x6ca6, 0x7c87, 0x4ce4, 0x5cc5, 0x2c22, 0x3c03, 0x0c60, 0x1c41,
    0xedae, 0xfd8f, 0xcdec, 0xddcd, 0xad2a, 0xbd0b, 0x8d68, 0x9d49, 0x7e97, 0x6eb6, 0x5ed5, 0x4ef4, 0x3e13,
    0x2e32, 0x1e51, 0x0e70, 0xff9f, 0xefbe, 0xdfdd, 0xcffc, 0xbf1b, 0xaf3a, 0x9f59, 0x8f78, 0x9188, 0x81a9,
    0xb1ca, 0xa1eb, 0xd10c, 0xc12d, 0xf14e, 0xe16f, 0x1080, 0x00a1, 0x30c2, 0x20e3, 0x5004, 0x4025, 0x7046,
    0x6067, 0x83b9, 0x9398, 0xa3fb, 0xb3da, 0xc33d, 0xd31c, 0xe37f, 0xf35e, 0x02b1, 0x1290, 0x22f3, 0x32d2,
    0x4235, 0x5214, 0x6277, 0x7256, 0xb5ea, 0xa5cb, 0x95a8, 0x8589, 0xf56e, 0xe54f, 0xd52c, 0xc50d, 0x34e2,
    0x24c3, 0x14a0, 0x0481, 0x7466, 0x6447, 0x5424, 0x4405, 0xa7db, 0xb7fa, 0x8799, 0x97b8, 0xe75f, 0xf77e,
    0xc71d, 0xd73c, 0x26d3, 0x36f2, 0x0691, 0x16b0, 0x6657, 0x7676, 0x4615, 0x5634, 0xd94c, 0xc96d, 0xf90e,
    0xe92f, 0x99c8, 0x89e9, 0xb98a, 0xa9ab, 0x5844, 0x4865, 0x7806, 0x6827, 0x18c0, 0x08e1, 0x3882, 0x28a3,
    0xcb7d, 0xdb5c, 0xeb3f, 0xfb1e, 0x8bf9, 0x9bd8, 0xabbb, 0xbb9a, 0x4a75, 0x5a54, 0x6a37, 0x7a16, 0x0af1,
    0x1ad0, 0x2ab3, 0x3a92, 0xfd2e, 0xed0f, 0xdd6c, 0xcd4d, 0xbdaa, 0xad8b, 0x9de8, 0x8dc9, 0x7c26, 0x6c07,
    0x5c64, 0x4c45, 0x3ca2, 0x2c83, 0x1ce0, 0x0cc1, 0xef1f, 0xff3e, 0xcf5d, 0xdf7c, 0xaf9b, 0xbfba, 0x8fd9,
    0x9ff8, 0x6e17, 0x7e36, 0x4e55, 0x5e74, 0x2e93, 0x3eb2, 0x0ed1, 0x1ef0,
};

static uint8_t buffer[64];
/* Count of valid bytes in the buffer, 0 to 64; bytes beyond it are left over from earlier lines. */
static uint8_t length;

static uint16_t crc16(const uint8_t *p, uint8_t n) {
    /* The register starts at all ones, so an empty input gives FFFF. Each byte is combined with
       the high half to pick a table entry: for the single byte 0x41 the index is 0xFF ^ 0x41 =
       0xBE, and 0xFF00 ^ 0x4615 gives B915. */
    uint16_t crc = 0xffff;
    while (n--) crc = (crc << 8) ^ crc_table[(uint8_t)(crc >> 8) ^ *p++];
    return crc;
}

static void out_hex(uint16_t v) {
    static const char digits[] = "0123456789ABCDEF";
    /* The shift runs 12, 8, 4, 0 and then -4, so it must be signed for the loop to end. */
    for (int8_t shift = 12; shift >= 0; shift -= 4) out_char(digits[(v >> shift) & 15]);
}

static void read_line(void) {
    length = 0;
    for (;;) {
        char c = in_char();
        if (c == '\r') break;
        /* Bytes past the 64th are still consumed but dropped, so a long line cannot spill into the
           next one. */
        if (length < sizeof buffer) buffer[length++] = (uint8_t)c;
    }
}

static void do_crc(void) { out_hex(crc16(buffer, length)); }
static void do_echo(void) {
    for (uint8_t i = 0; i < length; ++i) out_char((char)buffer[i]);
}
static void do_sum(void) {
    /* Sixteen bits are enough: 64 bytes of 255 add up to 16320. */
    uint16_t sum = 0;
    for (uint8_t i = 0; i < length; ++i) sum += buffer[i];
    out_hex(sum);
}
static void do_clear(void) { length = 0; }

struct command {
    char name;
    void (*run)(void);
    const char *help;
};

/* Names must be distinct, because main runs every entry that matches. Both loops there take their
   bound from the table's size, so a new row needs no other change. */
static const struct command commands[] = {
    {'c', do_crc, "crc of the line"},
    {'e', do_echo, "echo the line"},
    {'s', do_sum, "sum of the line"},
    {'x', do_clear, "clear the line"},
};

/* Zero is kept for "not a digit", which is why the digit codes start at 10; '7' gives 17, printed
   as 0011. */
static uint8_t classify(char c) {
    switch (c) {
        case '0': return 10;
        case '1': return 11;
        case '2': return 12;
        case '3': return 13;
        case '4': return 14;
        case '5': return 15;
        case '6': return 16;
        case '7': return 17;
        case '8': return 18;
        case '9': return 19;
        default: return 0;
    }
}

void main(void) {
    out_text("dispatch 1.0\r\n");
    for (;;) {
        out_text("> ");
        read_line();
        /* Without this check an empty line would act on the first byte of an earlier one. */
        if (length == 0) continue;
        uint8_t found = 0;
        for (uint8_t i = 0; i < sizeof commands / sizeof commands[0]; ++i) {
            if (commands[i].name == (char)buffer[0]) {
                commands[i].run();
                found = 1;
            }
        }
        if (!found) {
            uint8_t k = classify((char)buffer[0]);
            if (k != 0) {
                out_hex(k);
            } else {
                for (uint8_t i = 0; i < sizeof commands / sizeof commands[0]; ++i) {
                    out_char(commands[i].name);
                    out_char(' ');
                    out_text(commands[i].help);
                    out_text("\r\n");
                }
            }
        }
        out_text("\r\n");
    }
}
