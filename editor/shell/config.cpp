// The settings file "morva.cfg": 610 bytes, little-endian, no gaps, no tag.
#include "shell/config.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "colour/color.h"
#include "colour/palette.h"
#include "common/atomic_file.h"
#include "common/environment.h"
#include "platform/platform.h"
#include "print/print.h"
#include "sheet/dbase.h"
#include "shell/errors.h"
#include "ui/io.h"
#include "ui/keys.h"
#include "ui/status.h"
#include "view/drawing_area.h"
#include "view/graphout.h"
#include "view/pick.h"

namespace {

// The kind fixes two things at once: how many bytes a value takes in the file, and which C++ type
// the pointer of its field is cast back to.
enum class FieldKind { Bytes, Int16, Int32, Real };

// One field of the file: `count` values of its kind stored at `data`.
struct ConfigField {
    FieldKind kind;
    // Untyped, so the compiler can't check it: value_bits() and store_value() cast it by kind
    // alone. The kind must match the real type of the variable, or neighbouring memory is read and
    // overwritten.
    void* data;
    // Counted in values, not bytes: an Int32 field with a count of 2 takes 8 bytes in the file.
    int count;
};

// In the order of the file.
const ConfigField config_fields[] = {
    {FieldKind::Int32, cur_pal, COLOURS},
    {FieldKind::Int16, patno, COLOURS},
    {FieldKind::Bytes, colorname, COLOURS* COLOUR_NAME_SIZE},
    {FieldKind::Int32, &AWID, 1},  // columns before rows, unlike the drawing file
    {FieldKind::Int32, &ALEN, 1},
    {FieldKind::Int16, &PWID, 1},
    {FieldKind::Real, &wratio, 1},
    {FieldKind::Int16, &smlbackcolor, 1},
    {FieldKind::Int16, &bigbackcolor, 1},
    {FieldKind::Int16, &tracking, 1},
    {FieldKind::Int16, &diskprint, 1},
    {FieldKind::Int16, &mes_on, 1},
    {FieldKind::Int16, &copies, 1},
    {FieldKind::Int16, &gridlines, 1},
    {FieldKind::Int16, &col_direction, 1},
};

std::size_t value_size(FieldKind kind) {
    switch (kind) {
        case FieldKind::Bytes:
            return 1;
        case FieldKind::Int16:
            return 2;
        case FieldKind::Int32:
            return 4;
        case FieldKind::Real:
            return 8;
    }
    return 0;
}

// Returns one value in the low bytes of a 64-bit word. Signed values pass through the unsigned
// type of their own width first, so an Int16 of -1 gives 0xFFFF with no sign bits above it.
std::uint64_t value_bits(const ConfigField& field, int index) {
    switch (field.kind) {
        case FieldKind::Bytes:
            return static_cast<const unsigned char*>(field.data)[index];
        case FieldKind::Int16:
            return static_cast<std::uint16_t>(static_cast<const std::int16_t*>(field.data)[index]);
        case FieldKind::Int32:
            return static_cast<std::uint32_t>(static_cast<const std::int32_t*>(field.data)[index]);
        case FieldKind::Real: {
            std::uint64_t bits;
            // Copies the representation of the double. A plain conversion to an integer would turn
            // 0.875 into 0.
            std::memcpy(&bits, static_cast<const double*>(field.data) + index, sizeof bits);
            return bits;
        }
    }
    return 0;
}

// The inverse of value_bits(): it uses just the low bytes that belong to the kind and restores the
// sign through the unsigned type of the same width.
void store_value(const ConfigField& field, int index, std::uint64_t bits) {
    switch (field.kind) {
        case FieldKind::Bytes:
            static_cast<unsigned char*>(field.data)[index] = static_cast<unsigned char>(bits);
            break;
        case FieldKind::Int16:
            static_cast<std::int16_t*>(field.data)[index] =
                static_cast<std::int16_t>(static_cast<std::uint16_t>(bits));
            break;
        case FieldKind::Int32:
            static_cast<std::int32_t*>(field.data)[index] =
                static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
            break;
        case FieldKind::Real:
            std::memcpy(static_cast<double*>(field.data) + index, &bits, sizeof bits);
            break;
    }
}

}  // namespace

// Walks the same table as decode_config(), so adding, moving or retyping an entry changes the
// layout for both, and CONFIG_FILE_SIZE has to follow the new total.
std::vector<unsigned char> encode_config() {
    std::vector<unsigned char> bytes;
    bytes.reserve(CONFIG_FILE_SIZE);
    for (const ConfigField& field : config_fields) {
        const std::size_t size = value_size(field.kind);
        for (int index = 0; index < field.count; ++index) {
            const std::uint64_t bits = value_bits(field, index);
            // Shifting puts the lowest byte first whatever the byte order of the machine: 200 as
            // an Int32 becomes C8 00 00 00.
            for (std::size_t b = 0; b < size; ++b)
                bytes.push_back(static_cast<unsigned char>(bits >> (8 * b)));
        }
    }
    return bytes;
}

bool decode_config(const unsigned char* bytes, std::size_t size) {
    std::size_t offset = 0;
    for (const ConfigField& field : config_fields) {
        const std::size_t value = value_size(field.kind);
        // Each field is checked whole before it is read, so offset never passes size and the
        // unsigned subtraction below can't wrap round.
        const std::size_t field_size = value * static_cast<std::size_t>(field.count);
        // A field the bytes do not hold whole keeps its value.
        if (size - offset < field_size)
            return false;
        for (int index = 0; index < field.count; ++index) {
            std::uint64_t bits = 0;
            for (std::size_t b = 0; b < value; ++b)
                bits |= std::uint64_t{bytes[offset + b]} << (8 * b);
            store_value(field, index, bits);
            offset += value;
        }
    }
    return true;
}

// A damaged or foreign file must not leave values behind that no screen or
// printer can use: such fields take their built-in values.
static void keep_usable_settings() {
    // The finite test is needed for NaN, which compares false with everything and would slip past
    // the test for zero or less.
    if (!std::isfinite(wratio) || wratio <= 0)
        wratio = 0.875;
    for (int colour = 0; colour < COLOURS; ++colour) {
        if (patno[colour] < 0 || patno[colour] >= COLOURS)
            patno[colour] = STANDARD_PATNO[colour];
        // The names come as raw bytes; without a forced terminator, a name that fills its slot
        // would run on into the next one.
        colorname[colour][COLOUR_NAME_SIZE - 1] = '\0';
    }
    if (smlbackcolor < 0 || smlbackcolor >= COLOURS)
        smlbackcolor = 7;
    if (bigbackcolor < 0 || bigbackcolor >= COLOURS)
        bigbackcolor = 0;
    // A chart is printed in strips of PWID columns: none would never end.
    if (PWID < 1 || PWID >= MAX_PWID)
        PWID = 60;
}

short load_config() {
    const std::string path = find_settings_file(CONFIG_FILE_NAME);
    if (path.empty())
        return 0;

    std::ifstream file(path, std::ios::binary);
    if (!file)
        return 0;
    unsigned char bytes[CONFIG_FILE_SIZE];
    file.read(reinterpret_cast<char*>(bytes), CONFIG_FILE_SIZE);  // bytes beyond 610 are ignored
    // A short file puts the stream in a failed state, but gcount() still tells how many bytes
    // arrived. Passing that count on keeps the unfilled end of the buffer from being read.
    return apply_config(bytes, static_cast<std::size_t>(file.gcount()));
}

short apply_config(const unsigned char* bytes, std::size_t size) {
    if (!decode_config(bytes, size))
        return 0;

    keep_usable_settings();
    // Tested before ASIZE is computed, so the product is formed from accepted dimensions only.
    // Both are replaced together, even if just one of them is unusable.
    if (!sheet_dimensions_usable(AWID, ALEN)) {
        // Dimensions no sheet can have: the sheet takes the built-in size.
        AWID = 100;
        ALEN = 200;
    }
    use_palette(cur_pal);
    // The cell count isn't stored in the file and must be derived again whenever the dimensions
    // change; the built-in size gives 100 * 200 = 20000.
    ASIZE = AWID * ALEN;
    return 1;
}

short save_config() {
    // Written beside morva.cfg and renamed over it only when complete, so a
    // failed "Keep setup" never leaves a damaged file behind.
    morva::AtomicFile file;
    if (!file.open(morva::settings_file_to_write(CONFIG_FILE_NAME))) {
        // errno is handed over first, before the message calls can change it.
        check_device_error(errno, true);
        message("Can't open configuration file! (hit any key...)");
        waitforkey();
        clear_mes();
        return 0;
    }
    file.set_durable(true);
    message("*** Saving configuration, please wait... ***");
    const std::vector<unsigned char> bytes = encode_config();
    // With an element size of 1, fwrite() returns a byte count, so a partial write shows as a
    // smaller number. The test below then skips commit(), and morva.cfg isn't replaced.
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.stream()) == bytes.size();
    if (!written || !file.commit()) {
        check_device_error(errno, true);
        clear_mes();
        alert("Error writing configuration file", "Continue", "Continue");
        return 0;
    }
    clear_mes();
    return 1;
}
