// The option-string parser on any bytes. The first byte picks the control
// string: chartscale's, picconv's, or (from 2 on) the first piece of the
// input; the pieces between zero bytes are the argument vector. Every value
// is stored into room enough for any conversion, and the lists the parser
// hands out are freed again (the caller owns them). A control string of the
// input may give one variable two values (a conversion letter that is itself
// a marker, '%' or '!'), so what the variables hold cannot be told from it:
// after such a string every block the parser left is freed, and only the
// tools' strings are checked for leaks.
#include <sanitizer/allocator_interface.h>
#include <sanitizer/lsan_interface.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "getarg.h"

namespace {

// The blocks the parser allocates while tracking is on, and has not freed.
constexpr int kMostTracked = 1 << 15;
void* tracked[kMostTracked];
int tracked_count = 0;
bool tracking = false;

void on_malloc(const volatile void* block, std::size_t) {
    if (tracking && tracked_count < kMostTracked)
        tracked[tracked_count++] = const_cast<void*>(block);
}

void on_free(const volatile void* block) {
    if (!tracking)
        return;
    for (int i = tracked_count - 1; i >= 0; --i) {
        if (tracked[i] == block) {
            tracked[i] = tracked[--tracked_count];
            return;
        }
    }
}

const char* const kTools[] = {
    "Chartscale s%-Scale!d x%-XScale!d y%-YScale!d u%- d%- h%- GifFile!*s",
    "Picconv h%- GifFile!*s",
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    __sanitizer_install_malloc_and_free_hooks(on_malloc, on_free);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    std::vector<std::string> pieces(1);
    for (std::size_t i = 1; i < size; ++i) {
        if (data[i] == 0)
            pieces.emplace_back();
        else
            pieces.back() += static_cast<char>(data[i]);
    }
    std::string control;
    if (data[0] < 2) {
        control = kTools[data[0]];
    } else {
        control = pieces.front();
        pieces.erase(pieces.begin());
    }
    std::vector<char*> argv;
    for (std::string& piece : pieces) argv.push_back(piece.data());
    argv.push_back(nullptr);

    alignas(16) static unsigned char room[ga_max_items][16];
    std::memset(room, 0, sizeof room);
    void* a[ga_max_items];
    for (int i = 0; i < ga_max_items; ++i) a[i] = room[i];
    const bool own_control = data[0] >= 2;
    if (own_control) {
        __lsan_disable();
        tracked_count = 0;
        tracking = true;
    }
    GAGetArgs(static_cast<int>(pieces.size()), argv.data(), control.c_str(), a[0], a[1], a[2], a[3],
              a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11], a[12], a[13], a[14], a[15], a[16],
              a[17], a[18], a[19], a[20], a[21], a[22], a[23], a[24], a[25], a[26], a[27], a[28],
              a[29], a[30], a[31], a[32], a[33], a[34], a[35], a[36], a[37], a[38], a[39], a[40],
              a[41], a[42], a[43], a[44], a[45], a[46], a[47], a[48], a[49], a[50], a[51], a[52],
              a[53], a[54], a[55], a[56], a[57], a[58], a[59], a[60], a[61], a[62], a[63], a[64],
              a[65], a[66], a[67], a[68], a[69], a[70], a[71], a[72], a[73], a[74], a[75], a[76],
              a[77], a[78], a[79], a[80], a[81], a[82], a[83], a[84], a[85], a[86], a[87], a[88],
              a[89], a[90], a[91], a[92], a[93], a[94], a[95], a[96], a[97], a[98], a[99]);
    if (own_control) {
        tracking = false;
        for (int i = 0; i < tracked_count; ++i) std::free(tracked[i]);
        __lsan_enable();
    }
    if (control.size() < ga_max_control_length)
        GAPrintHowTo(control.c_str());
    if (own_control)
        return 0;

    // The lists the parser handed out: arrays it allocated, whose cells are
    // arguments (s) or values it allocated too. The free arguments' place
    // points into argv, a string value is an argument.
    auto in_argv = [&](const void* p) {
        return p >= static_cast<const void*>(argv.data()) &&
               p < static_cast<const void*>(argv.data() + argv.size());
    };
    auto is_argument = [&](const void* p) {
        return std::find(argv.begin(), argv.end(), p) != argv.end();
    };
    for (auto& slot : room) {
        void** array;
        std::memcpy(&array, slot, sizeof array);
        if (array == nullptr || in_argv(array) || is_argument(array) ||
            !__sanitizer_get_ownership(array))
            continue;
        for (void** cell = array; *cell != nullptr; ++cell) {
            if (!is_argument(*cell))
                std::free(*cell);
        }
        std::free(array);
    }
    return 0;
}
