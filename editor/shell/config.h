// The settings file "morva.cfg": read at start, written by "Keep setup".
#pragma once

inline constexpr const char* CONFIG_FILE_NAME = "morva.cfg";
inline constexpr long CONFIG_FILE_SIZE = 610;

short load_config();
short save_config();
