// The editor's 8 x 8 font, codes 0-127 in code page 437 order; 8 bytes a
// character, one per pixel row from the top, bit 7 the leftmost pixel.
#pragma once

inline constexpr int FONT_CHARACTERS = 128;
extern const unsigned char ascii[FONT_CHARACTERS][8];

// Icon codes.
inline constexpr char ICON_TRACKING_ON = 11;
inline constexpr char ICON_TRACKING_OFF = 12;
inline constexpr char ICON_SUN = 15;  // colour-filter mark, Full
inline constexpr char ICON_PAN = 18;
inline constexpr char ICON_REDRAW = 19;
inline constexpr char ICON_FILTER = 20;
inline constexpr char ICON_UP = 24;
inline constexpr char ICON_DOWN = 25;
inline constexpr char ICON_ZOOM = 29;
