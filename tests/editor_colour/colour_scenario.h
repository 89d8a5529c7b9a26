// Shared steps of the colour and symbol scenario tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "morva_test.h"

namespace colour_scenario {

using morva_test::click;
using morva_test::colour_at;
using morva_test::count_colour;
using morva_test::differing_pixels;
using morva_test::Image;
using morva_test::Palette;
using morva_test::picture;
using morva_test::read_png;
using morva_test::run_morva;
using morva_test::RunOptions;
using morva_test::RunResult;
using morva_test::settle;
using morva_test::standard_palette;

// The start of every script: the pointer settles over the menu panel.
inline std::string begin() {
    return "move 320 240\n" + settle(50, 200);
}

// Opens the menu MAIN item `key` leads to and runs its item `item`.
inline std::string menu_item(char key, char item) {
    return std::string("key ") + key + "\n" + settle(50, 200) + "key " + item + "\n";
}

// "Keep setup": the settings file morva.cfg is written into the directory.
inline std::string keep_setup() {
    return settle(50, 200) + "key g\n" + settle(50, 200) + menu_item('u', 'k') + settle(50, 200);
}

inline std::vector<std::uint8_t> file_bytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace colour_scenario
