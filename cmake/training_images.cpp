// Writes the images on which the profiling build of tamarind is run before
// the optimised build (see cmake/profile_guided.cmake): each kind of input
// the program meets, so that the profile weighs its paths as real runs do.
//
//     training_images FOLDER
//
// writes into FOLDER:
//   rnd64k.bin, rnd8k.bin   random bytes: mostly data, short blocks
//   rom32k.bin              a program of routines that call each other,
//                           with tables and text between them and a
//                           fill of FF bytes behind them, as in a ROM
// The bytes depend on fixed seeds only: every build trains on the same.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "xorshift.h"

namespace {

using image = std::vector<uint8_t>;

image random_image(size_t size, uint32_t seed) {
    xorshift r{seed};
    image out(size);
    for (uint8_t& b : out) b = static_cast<uint8_t>(r.next() >> 24);
    return out;
}

// Instructions without operands or with an immediate byte, as compiled code
// has them between its calls and jumps.
const uint8_t PLAIN_OPS[] = {0x78, 0x79, 0x7E, 0x77, 0x23, 0x2B, 0x13, 0x1B, 0x3C, 0x3D, 0x80, 0x91,
                             0xA7, 0xB7, 0xAF, 0xE5, 0xE1, 0xD5, 0xD1, 0xC5, 0xC1, 0x19, 0x29, 0xEB};
const uint8_t BYTE_OPS[] = {0x3E, 0x06, 0x0E, 0x16, 0x1E, 0x26, 0x2E, 0xFE, 0xE6, 0xC6, 0xD6, 0x36};
const uint8_t INDEXED_OPS[][2] = {{0xDD, 0x7E}, {0xDD, 0x77}, {0xFD, 0x7E}, {0xFD, 0x36}};
const uint8_t PREFIXED_OPS[][2] = {{0xCB, 0x27}, {0xCB, 0x3F}, {0xCB, 0x47}, {0xED, 0xB0}, {0xED, 0x52}};

image rom_image(size_t size, uint32_t seed) {
    xorshift r{seed};
    image out;
    const int routines = 120;
    const size_t code_end = size * 5 / 8;
    std::vector<uint16_t> starts;
    // A jump to the first routine, then the routines, each followed by a
    // table or a text.
    out = {0xC3, 0x00, 0x00};
    for (int k = 0; k < routines && out.size() + 160 < code_end; ++k) {
        starts.push_back(static_cast<uint16_t>(out.size()));
        int length = 8 + static_cast<int>(r.below(40));
        for (int i = 0; i < length; ++i) {
            switch (r.below(10)) {
            case 0:
            case 1:
            case 2:
                out.push_back(PLAIN_OPS[r.below(sizeof PLAIN_OPS)]);
                break;
            case 3:
            case 4:
                out.push_back(BYTE_OPS[r.below(sizeof BYTE_OPS)]);
                out.push_back(static_cast<uint8_t>(r.next()));
                break;
            case 5: {  // LD HL,nn of a data address behind the code
                uint16_t at = static_cast<uint16_t>(code_end + r.below(static_cast<uint32_t>(size - code_end)));
                out.insert(out.end(), {0x21, static_cast<uint8_t>(at), static_cast<uint8_t>(at >> 8)});
                break;
            }
            case 6: {
                const uint8_t* op = INDEXED_OPS[r.below(4)];
                out.insert(out.end(), {op[0], op[1], static_cast<uint8_t>(r.below(16))});
                if (op[1] == 0x36) out.push_back(static_cast<uint8_t>(r.next()));
                break;
            }
            case 7: {
                const uint8_t* op = PREFIXED_OPS[r.below(5)];
                out.insert(out.end(), {op[0], op[1]});
                break;
            }
            case 8:  // JR NZ over the next instruction
                out.insert(out.end(), {0x20, 0x01, 0x3C});
                break;
            default:  // CALL of an earlier routine (the call graph reaches all)
                if (!starts.empty()) {
                    uint16_t to = starts[r.below(static_cast<uint32_t>(starts.size()))];
                    out.insert(out.end(), {0xCD, static_cast<uint8_t>(to), static_cast<uint8_t>(to >> 8)});
                }
                break;
            }
        }
        out.push_back(0xC9);
        if (r.below(2) == 0) {
            const std::string text = "PRESS ANY KEY TO GO ON";
            out.insert(out.end(), text.begin(), text.end());
            out.push_back(0x00);
        } else {
            for (int i = 0; i < 16; ++i) out.push_back(static_cast<uint8_t>(r.below(40)));
        }
    }
    // The first routine calls every other one, so that the trace finds them.
    uint16_t entry = static_cast<uint16_t>(out.size());
    out[1] = static_cast<uint8_t>(entry);
    out[2] = static_cast<uint8_t>(entry >> 8);
    for (uint16_t to : starts) out.insert(out.end(), {0xCD, static_cast<uint8_t>(to), static_cast<uint8_t>(to >> 8)});
    out.push_back(0x76);  // HALT
    out.push_back(0xC9);
    while (out.size() < code_end) out.push_back(static_cast<uint8_t>(r.below(96) + 32));
    out.resize(size, 0xFF);
    return out;
}

bool write_image(const std::string& path, const image& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: training_images FOLDER\n", stderr);
        return 2;
    }
    std::string folder = argv[1];
    bool ok = write_image(folder + "/rnd64k.bin", random_image(65536, 0x9E3779B9u)) &&
              write_image(folder + "/rnd8k.bin", random_image(8192, 0x85EBCA6Bu)) &&
              write_image(folder + "/rom32k.bin", rom_image(32768, 0xC2B2AE35u));
    if (!ok) {
        std::perror("training_images");
        return 1;
    }
    return 0;
}
