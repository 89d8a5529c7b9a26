// A small program on the platform layer alone, for the window test under a
// virtual X server: a panel with one item, a grid of squares to paint, and
// hot keys. It draws the way the editor does, through the graphics library.
//
//   left press on the item (10, 60)-(90, 75)  the item turns colour 14
//   left press right of x = 102               its 10 x 10 square turns colour 4
//   right press right of x = 102              its square turns colour 9 again
//   key g                                     the corner (600, 440)-(639, 479) turns colour 2
//   key Up                                    the corner (600, 0)-(639, 39) turns colour 13
//   closing the window                        the corner (0, 440)-(39, 479) turns colour 12;
//                                             a second close ends the program

#include <cstdio>

#include "platform/platform.h"

namespace {

const std::uint16_t SPIDER[32] = {0xBFFB, 0xDFF7, 0xEFEF, 0x6FED, 0xB55B, 0xD837, 0xE00F, 0x783D,
                                  0xA00B, 0xD837, 0xF45F, 0xE82F, 0xD837, 0xBC7B, 0xBEFB, 0x7FFD};

void box(short colour, short x1, short y1, short x2, short y2) {
    _setcolor(colour);
    _rectangle(_GFILLINTERIOR, x1, y1, x2, y2);
}

short mouse(short function, short& bx, short& cx, short& dx) {
    return mouse_interrupt(function, bx, cx, dx, SPIDER);
}

}  // namespace

int main() {
    std::string reason;
    if (!platform_start({}, reason)) {
        std::printf("%s\n", reason.c_str());
        return 1;
    }
    platform_set_title("probe.pat");
    _setvideomode(_VRES16COLOR);
    box(9, 0, 0, 639, 479);
    box(1, 0, 0, 100, 479);
    box(7, 10, 60, 90, 75);
    short bx = 0, cx = 0, dx = 0;
    mouse(0, bx, cx, dx);
    bx = 7, cx = 5;
    mouse(9, bx, cx, dx);
    bool shown = false;
    try {
        for (;;) {
            mouse(3, bx, cx, dx);
            // The editor's rule: no driver pointer over the picture region.
            bool over_picture = cx > 102 && dx > 26;
            if (shown == over_picture) {
                mouse(over_picture ? 2 : 1, bx, cx, dx);
                shown = !over_picture;
            }
            short left = static_cast<short>(cx / 10 * 10), top = static_cast<short>(dx / 10 * 10);
            if ((bx & 1) && cx >= 10 && cx <= 90 && dx >= 60 && dx <= 75) {
                box(14, 10, 60, 90, 75);
            } else if ((bx & 3) && cx > 102) {
                box((bx & 1) ? 4 : 9, left, top, static_cast<short>(left + 9),
                    static_cast<short>(top + 9));
            }
            if (kbhit()) {
                unsigned short key = _bios_keybrd(_KEYBRD_READ);
                if ((key & 0xFF) == 'g') {
                    box(2, 600, 440, 639, 479);
                } else if (key == 0x4800) {
                    box(13, 600, 0, 639, 39);
                }
            }
            if (platform_close_pending()) {
                box(12, 0, 440, 39, 479);
            }
        }
    } catch (const EndProgram&) {
    }
    platform_stop();
    std::printf("ended\n");
    return 0;
}
