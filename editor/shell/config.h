// The settings file "morva.cfg": read at start, written by "Keep setup".
#pragma once

#include <cstddef>
#include <vector>

inline constexpr const char* CONFIG_FILE_NAME = "morva.cfg";
inline constexpr long CONFIG_FILE_SIZE = 610;

short load_config();
short save_config();

// The 610 bytes of the file for the settings in force, field by field,
// little-endian.
std::vector<unsigned char> encode_config();
// Takes the settings from the bytes of the file as load_config() does, and
// keeps them usable; 0 when the bytes are shorter than the file.
short apply_config(const unsigned char* bytes, std::size_t size);
// Takes the settings from the bytes of the file field by field and stops
// before the first field they do not hold whole; true when all were there.
bool decode_config(const unsigned char* bytes, std::size_t size);
