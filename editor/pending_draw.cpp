// Weak stand-ins for the font and the text prompt that the text tool uses,
// until the dialogue module's own definitions land (a strong one always wins).
#include "ui/font.h"
#include "ui/io.h"

__attribute__((weak)) extern const unsigned char ascii[FONT_CHARACTERS][8] = {};
__attribute__((weak)) short getstr(const char*, const char*, char*) { return 0; }
