/* Firmware of a small data logger, compiled with sdcc -mz80: a round-robin
 * scheduler over a table of tasks (each a name, a routine and a period),
 * a line protocol whose state is the routine to run on the next character,
 * a menu of records that pair a text with a routine, and a log kept as
 * records in RAM. Nearly every routine is reached through a pointer. */
#include <stdint.h>

/* Samples analogue channels on a timer tick, logs them in a ring in RAM and obeys short commands
   that arrive on a polled port. main waits for the tick and meanwhile hands incoming characters to
   the current state routine; then it counts down the tasks and runs those that are due. Everything
   happens in this one loop, so commands and tasks never interrupt each other and can share the
   log, the settings and the task table without locking. */
__sfr __at 0x10 port_data;
__sfr __at 0x11 port_status;
__sfr __at 0x30 port_adc;
__sfr __at 0x31 port_adc_channel;
__sfr __at 0x32 port_leds;
__sfr __at 0x33 port_timer;

static void put(char c) {
    while (!(port_status & 2)) {
    }
    port_data = c;
}

static void puts_(const char *s) {
    while (*s) put(*s++);
}

static void put_decimal(uint16_t v) {
    /* Five digits are enough for the largest value, 65535. */
    char digits[5];
    uint8_t n = 0;
    do {
        digits[n++] = (char)('0' + v % 10);
        v /= 10;
    } while (v);
    while (n) put(digits[--n]);
}

static void put_hex(uint8_t v) {
    static const char hex[] = "0123456789ABCDEF";
    put(hex[v >> 4]);
    put(hex[v & 15]);
}

/* ---- The log ------------------------------------------------------------ */

struct sample {
    uint16_t time;
    uint8_t channel;
    uint8_t value;
};

static struct sample samples[64];
static uint8_t sample_count;
static uint16_t now;
static uint8_t channel_mask = 0x0f;
static uint8_t alarm_level = 200;

static void log_sample(uint8_t channel, uint8_t value) {
    /* The mask makes the array a ring: with a count of 64 the next sample goes to slot 0, over the
       oldest one. */
    struct sample *s = &samples[sample_count & 63];
    s->time = now;
    s->channel = channel;
    s->value = value;
    ++sample_count;
}

/* ---- The tasks ------------------------------------------------------------ */

static void task_sample(void) {
    for (uint8_t c = 0; c < 4; ++c) {
        /* Bit c of the mask enables channel c: a mask of 5 samples channels 0 and 2. */
        if (!(channel_mask & (1 << c))) continue;
        /* The channel has to be selected before port_adc is read, or the value would belong to
           another one. */
        port_adc_channel = c;
        log_sample(c, port_adc);
    }
}

static uint8_t led_phase;
/* Lights one LED at a time, in the order 1, 2, 4, 8. */
static void task_blink(void) { port_leds = (uint8_t)(1 << (led_phase++ & 3)); }

static void task_alarm(void) {
    if (sample_count == 0) return;
    const struct sample *s = &samples[(sample_count - 1) & 63];
    /* The level itself raises no alarm: at 200, the first value that does is 201. */
    if (s->value > alarm_level) {
        puts_("ALARM ch");
        put('0' + s->channel);
        puts_("\r\n");
    }
}

static uint16_t rx_errors;
static void task_report(void) {
    puts_("t=");
    put_decimal(now);
    puts_(" n=");
    put_decimal(sample_count);
    puts_(" err=");
    put_decimal(rx_errors);
    puts_("\r\n");
}

struct task {
    const char *name;
    void (*run)(void);
    uint8_t period;
    uint8_t enabled;
};

/* Order matters: sample and alarm fall due on the same tick, and since sample stands first, alarm
   sees the value just logged. */
static struct task tasks[] = {
    {"sample", task_sample, 10, 1},
    {"blink", task_blink, 50, 1},
    {"alarm", task_alarm, 10, 1},
    {"report", task_report, 200, 0},
};
#define TASK_COUNT (sizeof tasks / sizeof tasks[0])

/* ---- The line protocol -------------------------------------------------- */
/* Commands: '#', a letter, up to three digits, CR. The state is the routine
 * that takes the next character. */

typedef void (*state_fn)(char c);
/* Declared ahead because state starts as st_wait and the routines name one another. */
static void st_wait(char c);
static void st_letter(char c);
static void st_digits(char c);

static state_fn state = st_wait;
static char command;
static uint16_t argument;

static void cmd_dump(void) {
    for (uint8_t i = 0; i < sample_count && i < 64; ++i) {
        put_decimal(samples[i].time);
        put(' ');
        put('0' + samples[i].channel);
        put(' ');
        put_hex(samples[i].value);
        puts_("\r\n");
    }
}

static void cmd_clear(void) { sample_count = 0; }
static void cmd_mask(void) { channel_mask = (uint8_t)argument; }
static void cmd_level(void) { alarm_level = (uint8_t)argument; }

static void cmd_tasks(void) {
    for (uint8_t i = 0; i < TASK_COUNT; ++i) {
        puts_(tasks[i].name);
        puts_(tasks[i].enabled ? " on " : " off ");
        put_decimal(tasks[i].period);
        puts_("\r\n");
    }
}

static void cmd_toggle(void) {
    /* Tasks are numbered from 0 in the order cmd_tasks lists them, so X3 switches the report on or
       off. Larger numbers change nothing. */
    if (argument < TASK_COUNT) tasks[argument].enabled ^= 1;
}

struct menu_item {
    char letter;
    const char *help;
    void (*action)(void);
};

static const struct menu_item menu[] = {
    {'D', "dump the log", cmd_dump},
    {'C', "clear the log", cmd_clear},
    {'M', "channel mask", cmd_mask},
    {'L', "alarm level", cmd_level},
    {'T', "list the tasks", cmd_tasks},
    {'X', "task on/off", cmd_toggle},
};

static void run_command(void) {
    for (uint8_t i = 0; i < sizeof menu / sizeof menu[0]; ++i) {
        if (menu[i].letter == command) {
            menu[i].action();
            puts_("ok\r\n");
            return;
        }
    }
    /* Reached when no letter matched: an unknown command prints the menu as help, without the ok. */
    for (uint8_t i = 0; i < sizeof menu / sizeof menu[0]; ++i) {
        put(menu[i].letter);
        put(' ');
        puts_(menu[i].help);
        puts_("\r\n");
    }
}

static void st_wait(char c) {
    if (c == '#') state = st_letter;
}

static void st_letter(char c) {
    /* The menu holds capitals, so small letters are converted: 'd' is 100, less 32 gives 68, 'D'. */
    if (c >= 'a' && c <= 'z') c -= 32;
    command = c;
    /* Clears the last command's number; a command without digits therefore acts on 0, and a bare M
       turns off all channels. */
    argument = 0;
    state = st_digits;
}

static void st_digits(char c) {
    if (c >= '0' && c <= '9') {
        /* Builds the number digit by digit: 1, 5, 0 gives 1, 15, 150. */
        argument = argument * 10 + (uint16_t)(c - '0');
    } else if (c == '\r') {
        run_command();
        state = st_wait;
    } else {
        ++rx_errors;
        state = st_wait;
    }
}

/* ---- The scheduler ------------------------------------------------------- */

void main(void) {
    uint8_t due[TASK_COUNT];
    /* Starting from the full period means that a task first runs one period after start-up, not at
       once. */
    for (uint8_t i = 0; i < TASK_COUNT; ++i) due[i] = tasks[i].period;
    puts_("logger 0.9\r\n");
    for (;;) {
        while (!(port_timer & 1)) {
            /* Characters are taken only here, while waiting for the tick. */
            if (port_status & 1) state((char)port_data);
        }
        ++now;
        for (uint8_t i = 0; i < TASK_COUNT; ++i) {
            /* Counting down before the test runs a task of period 10 on ticks 10, 20 and so on. A
               period of 0 would wrap to 255 and give 256 ticks. */
            if (--due[i] == 0) {
                /* Reloaded even for a disabled task, which so keeps its rhythm: once enabled, it
                   runs at the next end of its period. */
                due[i] = tasks[i].period;
                if (tasks[i].enabled) tasks[i].run();
            }
        }
    }
}
