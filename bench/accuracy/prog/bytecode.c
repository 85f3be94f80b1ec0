/* A byte-code machine for a controller ROM, compiled with sdcc -mz80: the
 * program it runs sits in ROM as bytes, and one dense switch on the
 * operation (which sdcc compiles to a table of JP) runs it. Around it: a
 * stack of words, a table of built-in functions called through pointers,
 * and the texts of its errors. */
#include <stdint.h>

/* Interprets a stack-machine program held in ROM, which drives relays and prints through a polled
   output port. main empties both stacks and calls run, which fetches an operation, takes its
   operand bytes from behind it and works on the shared data stack through push and pop. Calls keep
   their return positions on a second stack, so a routine finds its arguments on the data stack.
   When run comes back, main starts the program again from its first byte. */
__sfr __at 0x10 port_data;
__sfr __at 0x11 port_status;
__sfr __at 0x20 port_relays;
__sfr __at 0x21 port_sensors;

/* These values are the bytes of the program. Operands follow their operation: two bytes, low one
   first, for OP_PUSH, OP_JMP, OP_JZ and OP_CALL; one byte for OP_PUSH8, OP_LOAD, OP_STORE and
   OP_BUILTIN. Program and run must agree on these sizes, or operands would be executed as
   operations. */
enum op {
    OP_HALT, OP_PUSH, OP_PUSH8, OP_DUP, OP_DROP, OP_SWAP, OP_ADD, OP_SUB,
    OP_MUL, OP_DIV, OP_AND, OP_OR, OP_XOR, OP_NOT, OP_EQ, OP_LT,
    OP_JMP, OP_JZ, OP_CALL, OP_RET, OP_LOAD, OP_STORE, OP_IN, OP_OUT,
    OP_PRINT, OP_EMIT, OP_BUILTIN, OP_WAIT,
};

static void out_char(char c) {
    while (!(port_status & 2)) {
    }
    port_data = c;
}

static void out_text(const char *s) {
    while (*s) out_char(*s++);
}

static void out_number(int16_t v) {
    char digits[7];
    uint8_t n = 0;
    /* Unsigned, because the magnitude of -32768 is one more than int16_t holds. */
    uint16_t u = v < 0 ? (uint16_t)-v : (uint16_t)v;
    if (v < 0) out_char('-');
    /* Digits come out lowest first, 305 as 5, 0, 3, so they are stored and then sent backwards.
       Testing at the end gives zero its one digit. */
    do {
        digits[n++] = (char)('0' + u % 10);
        u /= 10;
    } while (u != 0);
    while (n) out_char(digits[--n]);
}

static int16_t stack[32];
/* Words in use, and also the index of the next free one: 0 is empty, 32 is full. */
static uint8_t depth;
static uint16_t returns[8];
static uint8_t return_depth;
static int16_t memory[16];
static uint16_t ticks;

static const char *const errors[] = {
    "stack underflow", "stack overflow", "division by zero", "bad operation", "bad built-in",
};

static uint8_t fail(uint8_t code) {
    out_text("error: ");
    out_text(errors[code]);
    out_text("\r\n");
    return 0;
}

static void push(int16_t v) {
    if (depth < sizeof stack / sizeof stack[0]) stack[depth++] = v;
    else fail(1);
}

static int16_t pop(void) {
    if (depth) return stack[--depth];
    fail(0);
    return 0;
}

static int16_t builtin_abs(int16_t v) { return v < 0 ? -v : v; }
static int16_t builtin_square(int16_t v) { return v * v; }
static int16_t builtin_sign(int16_t v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }
/* Shifting an unsigned copy brings in zeros from the left, so the loop ends for negative input
   too: -1 gives 16. */
static int16_t builtin_bits(int16_t v) {
    int16_t n = 0;
    uint16_t u = (uint16_t)v;
    while (u) {
        n += u & 1;
        u >>= 1;
    }
    return n;
}

/* The operand of OP_BUILTIN is an index into this table, so its order is part of the byte code:
   program uses 3 for the bit count. */
static int16_t (*const builtins[])(int16_t) = {builtin_abs, builtin_square, builtin_sign, builtin_bits};

/* Runs the byte code at `code` until OP_HALT; 0 on an error. */
static uint8_t run(const uint8_t *code) {
    uint16_t pc = 0;
    for (;;) {
        uint8_t op = code[pc++];
        int16_t a, b;
        switch (op) {
            case OP_HALT: return 1;
            case OP_PUSH:
                push((int16_t)(code[pc] | code[pc + 1] << 8));
                pc += 2;
                break;
            /* The cast extends the sign: the byte FF pushes -1, not 255. */
            case OP_PUSH8: push((int8_t)code[pc++]); break;
            case OP_DUP: a = pop(); push(a); push(a); break;
            case OP_DROP: pop(); break;
            case OP_SWAP: a = pop(); b = pop(); push(a); push(b); break;
            case OP_ADD: b = pop(); push(pop() + b); break;
            /* The right operand is on top and comes off first: pushing 7 and then 2 leaves 5. */
            case OP_SUB: b = pop(); push(pop() - b); break;
            case OP_MUL: b = pop(); push(pop() * b); break;
            case OP_DIV:
                b = pop();
                if (b == 0) return fail(2);
                push(pop() / b);
                break;
            case OP_AND: b = pop(); push(pop() & b); break;
            case OP_OR: b = pop(); push(pop() | b); break;
            case OP_XOR: b = pop(); push(pop() ^ b); break;
            case OP_NOT: push(!pop()); break;
            case OP_EQ: b = pop(); push(pop() == b); break;
            case OP_LT: b = pop(); push(pop() < b); break;
            /* Targets count from the first byte of the program, not from the jump. */
            case OP_JMP: pc = code[pc] | code[pc + 1] << 8; break;
            case OP_JZ:
                /* Without a jump the target bytes must still be skipped: the OP_JZ at 20 goes on
                   at 23. */
                if (pop() == 0) pc = code[pc] | code[pc + 1] << 8;
                else pc += 2;
                break;
            case OP_CALL:
                if (return_depth == sizeof returns / sizeof returns[0]) return fail(1);
                /* pc stands on the low byte of the target, so execution resumes two bytes on: the
                   call at 37 saves 40. */
                returns[return_depth++] = pc + 2;
                pc = code[pc] | code[pc + 1] << 8;
                break;
            case OP_RET:
                if (return_depth == 0) return fail(0);
                pc = returns[--return_depth];
                break;
            /* The mask keeps the index within the 16 cells; operand 17 means cell 1. */
            case OP_LOAD: push(memory[code[pc++] & 15]); break;
            case OP_STORE: memory[code[pc++] & 15] = pop(); break;
            case OP_IN: push(port_sensors); break;
            case OP_OUT: port_relays = (uint8_t)pop(); break;
            case OP_PRINT: out_number(pop()); out_char(' '); break;
            case OP_EMIT: out_char((char)pop()); break;
            case OP_BUILTIN: {
                uint8_t n = code[pc++];
                if (n >= sizeof builtins / sizeof builtins[0]) return fail(4);
                push(builtins[n](pop()));
                break;
            }
            case OP_WAIT:
                for (a = pop(); a > 0; --a) {
                    uint16_t t = ticks;
                    while (t == ticks) ++ticks;
                }
                break;
            default: return fail(3);
        }
    }
}

/* The program in ROM: the squares of 1 to 10, then the relays follow the
 * sensors, bit count and all, forever. */
static const uint8_t program[] = {
    OP_PUSH8, 1, OP_STORE, 0,
    /* 4: loop */
    OP_LOAD, 0, OP_DUP, OP_MUL, OP_PRINT,
    OP_LOAD, 0, OP_PUSH8, 1, OP_ADD, OP_DUP, OP_STORE, 0,
    OP_PUSH8, 11, OP_LT, OP_JZ, 26, 0, OP_JMP, 4, 0,
    /* 26: */
    OP_PUSH8, 13, OP_EMIT, OP_PUSH8, 10, OP_EMIT,
    /* 32: watch */
    OP_IN, OP_DUP, OP_OUT, OP_BUILTIN, 3, OP_CALL, 46, 0, OP_PUSH8, 50, OP_WAIT, OP_JMP, 32, 0,
    /* 46: show */
    OP_DUP, OP_PUSH8, 4, OP_LT, OP_JZ, 55, 0, OP_PRINT, OP_RET,
    /* 55: */
    OP_DROP, OP_PUSH8, '!', OP_EMIT, OP_RET,
};

void main(void) {
    out_text("byte code 1.2\r\n");
    for (;;) {
        /* A run can end with values still on the stacks, so both are emptied first; memory keeps
           its contents. */
        depth = 0;
        return_depth = 0;
        if (!run(program)) out_text("stopped\r\n");
    }
}
