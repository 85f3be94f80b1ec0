// The plain form of the progress counters, which proves the fast one
// (src/common/console_counters.cpp): each counter is the printf format it
// stands for, through console_printf.

#include "console.h"

void console_count(char letter, int value) { console_printf("%c[%04d]\r", letter, value); }

void console_spaced_count(char letter, int value) { console_printf("%c[%4d]\r", letter, value); }

void console_hex_count(char letter, unsigned value) { console_printf("%c[%4x]\r", letter, value); }
