/* A spinning wire-frame cube on a 256 x 192 bitmap, compiled with
 * sdcc -mz80: fixed-point rotation from a table of sines, projection, and
 * lines drawn by Bresenham's method. Its tables (sines, the cube's
 * corners and edges, the bit masks of a byte) sit between the routines,
 * where the compiler puts them. */
#include <stdint.h>

__sfr __at 0xfe port_border;
__sfr __at 0x1f port_joystick;

#define BITMAP ((uint8_t *)0x4000)
#define WIDTH 256
#define HEIGHT 192

/* sin(i * 2 pi / 64) * 64, rounded. */
static const int8_t sines[64] = {
    0,   6,   12,  19,  24,  30,  36,  41,  45,  49,  53,  56,  59,  61,  63,  64,
    64,  64,  63,  61,  59,  56,  53,  49,  45,  41,  36,  30,  24,  19,  12,  6,
    0,   -6,  -12, -19, -24, -30, -36, -41, -45, -49, -53, -56, -59, -61, -63, -64,
    -64, -64, -63, -61, -59, -56, -53, -49, -45, -41, -36, -30, -24, -19, -12, -6,
};

static int8_t sine(uint8_t a) { return sines[a & 63]; }
static int8_t cosine(uint8_t a) { return sines[(a + 16) & 63]; }

static const int8_t corners[8][3] = {
    {-40, -40, -40}, {40, -40, -40}, {40, 40, -40}, {-40, 40, -40},
    {-40, -40, 40},  {40, -40, 40},  {40, 40, 40},  {-40, 40, 40},
};

static const uint8_t edges[12][2] = {
    {0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7},
};

static const uint8_t masks[8] = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};

/* The address of pixel row y in the bitmap's interleaved layout. */
static uint8_t *row_address(uint8_t y) {
    return BITMAP + ((uint16_t)(y & 0xc0) << 5) + ((uint16_t)(y & 0x07) << 8) + ((uint16_t)(y & 0x38) << 2);
}

static void plot(int16_t x, int16_t y) {
    if (x < 0 || x >= WIDTH || y < 0 || y >= HEIGHT) return;
    uint8_t *p = row_address((uint8_t)y) + ((uint8_t)x >> 3);
    *p ^= masks[x & 7];
}

static void line(int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
    int16_t dx = x1 > x0 ? x1 - x0 : x0 - x1;
    int16_t dy = y1 > y0 ? y0 - y1 : y1 - y0;
    int8_t sx = x0 < x1 ? 1 : -1;
    int8_t sy = y0 < y1 ? 1 : -1;
    int16_t error = dx + dy;
    for (;;) {
        plot(x0, y0);
        if (x0 == x1 && y0 == y1) break;
        int16_t e2 = error * 2;
        if (e2 >= dy) {
            error += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            error += dx;
            y0 += sy;
        }
    }
}

static void clear(void) {
    uint8_t *p = BITMAP;
    for (uint16_t n = 0; n < WIDTH / 8 * HEIGHT; ++n) *p++ = 0;
}

struct point {
    int16_t x, y;
};

static struct point projected[8];

/* Rotates the corners by a about the y axis and by b about the x axis, and
 * projects them with the viewer at distance 160. */
static void project(uint8_t a, uint8_t b) {
    int8_t sa = sine(a), ca = cosine(a), sb = sine(b), cb = cosine(b);
    for (uint8_t i = 0; i < 8; ++i) {
        int16_t x = corners[i][0], y = corners[i][1], z = corners[i][2];
        int16_t x1 = (x * ca - z * sa) >> 6;
        int16_t z1 = (x * sa + z * ca) >> 6;
        int16_t y1 = (y * cb - z1 * sb) >> 6;
        int16_t z2 = (y * sb + z1 * cb) >> 6;
        int16_t depth = 160 + z2;
        projected[i].x = WIDTH / 2 + x1 * 128 / depth;
        projected[i].y = HEIGHT / 2 + y1 * 128 / depth;
    }
}

static void draw(void) {
    for (uint8_t e = 0; e < 12; ++e) {
        const struct point *p = &projected[edges[e][0]];
        const struct point *q = &projected[edges[e][1]];
        line(p->x, p->y, q->x, q->y);
    }
}

void main(void) {
    uint8_t a = 0, b = 0;
    uint8_t speed = 1;
    clear();
    for (;;) {
        project(a, b);
        draw();
        uint8_t keys = port_joystick;
        if (keys & 1) ++speed;
        if ((keys & 2) && speed > 1) --speed;
        port_border = speed & 7;
        draw();  /* the lines are drawn by XOR: drawing again erases them */
        a += speed;
        b += 1;
    }
}
