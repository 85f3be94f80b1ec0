// Positioning the input at an address, for the passes that read it from
// somewhere other than where the last read stopped.

#include "console.h"
#include "decode.h"
#include "run_state.h"

bool position_input_at(int32_t address) {
    file_pos = address - offset_addr;
    if (seek_input(file_pos) != 0) {
        console_line(MSG_SEEK_ERROR);
        return false;
    }
    return true;
}
