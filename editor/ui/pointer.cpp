// The pointer: reading the mouse driver, the driver's spider over the panels
// and the status line, the editor's own XOR image over the chart, and pointer
// steps made from the keyboard.
#include <cstdint>

#include "platform/platform.h"
#include "ui/keys.h"
#include "world/window.h"

namespace {

constexpr short IMAGE_SIZE = 21;      // pointer images are 21 x 21 pixels
constexpr short IMAGE_HOT_SPOT = 10;  // hot spot inside the image
constexpr short POINTER_IMAGE_COLOUR = 15;

// The driver's pointer: a small black spider (screen-mask 0-bits), hot spot (7, 5).
constexpr std::uint16_t spider[32] = {
    0xBFFB, 0xDFF7, 0xEFEF, 0x6FED, 0xB55B, 0xD837, 0xE00F, 0x783D, 0xA00B, 0xD837, 0xF45F,
    0xE82F, 0xD837, 0xBC7B, 0xBEFB, 0x7FFD, 0,      0,      0,      0,      0,      0,
    0,      0,      0,      0,      0,      0,      0,      0,      0,      0};
constexpr short SPIDER_HOT_X = 7, SPIDER_HOT_Y = 5;

// The image goes on the whole screen whatever clip region a drawing command
// has set: put on inside the region and taken off outside it (or the other
// way round), the exclusive-or would leave a cross behind.
void put_pointer_image(short x, short y) {
    if (!cursor)
        return;
    short x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    display_clip_region(&x1, &y1, &x2, &y2);
    _setcliprgn(0, 0, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1);
    _putimage(x - IMAGE_HOT_SPOT, y - IMAGE_HOT_SPOT, cursor, _GXOR);
    if (x1 > x2 || y1 > y2)
        _setcliprgn(-2, -2, -1, -1);  // an empty region stays empty
    else
        _setcliprgn(x1, y1, x2, y2);
}

// Shows or hides the driver's pointer. Called straight through the driver so
// that a simulated button waiting for the next read is not used up.
void driver_pointer(short function) {
    short bx = 0, cx = 0, dx = 0;
    mouse_interrupt(function, bx, cx, dx);
}

struct Stroke {
    short x1, y1, x2, y2;
};

// Draws one image from its strokes (white on a black square) in the top-left
// corner of the active page and saves it.
void build_image(std::vector<unsigned char>& image, std::initializer_list<Stroke> strokes) {
    const short last = IMAGE_SIZE - 1;
    _setcolor(0);
    _rectangle(_GFILLINTERIOR, 0, 0, last, last);
    _setcolor(POINTER_IMAGE_COLOUR);
    for (const Stroke& stroke : strokes) {
        _moveto(stroke.x1, stroke.y1);
        _lineto(stroke.x2, stroke.y2);
    }
    image.assign(static_cast<std::size_t>(_imagesize(0, 0, last, last)), 0);
    _getimage(0, 0, last, last, image.data());
}

}  // namespace

short mouse(short function, short* button_state, short* x, short* y) {
    short bx = *button_state, cx = *x, dx = *y;
    const short ax = mouse_interrupt(function, bx, cx, dx);
    *x = cx;
    *y = dx;
    *button_state = sim_button != 0 ? sim_button : bx;
    sim_button = 0;
    return ax;
}

short cmouse(short function, short bx, short cx, const unsigned short* shape) {
    short dx = 0;
    return mouse_interrupt(function, bx, cx, dx, shape);
}

void set_spider_shape() {
    cmouse(9, SPIDER_HOT_X, SPIDER_HOT_Y, spider);
}

void spider_on() {
    if (mcur != 0)
        return;
    driver_pointer(1);
    mcur = 1;
}

void spider_off() {
    if (mcur == 0)
        return;
    driver_pointer(2);
    mcur = 0;
}

void cursoroff() {
    if (c_off == 1)
        return;
    c_off = 1;
    if (in_image_region(xo, yo))
        put_pointer_image(xo, yo);
    else
        spider_off();
}

void cursoron() {
    if (c_off == 0)
        return;
    c_off = 0;
    if (in_image_region(xo, yo)) {
        spider_off();
        put_pointer_image(xo, yo);
    } else {
        spider_on();
    }
}

short hide_pointer() {
    const short was_shown = c_off == 0 ? 1 : 0;
    cursoroff();
    return was_shown;
}

void restore_pointer(short was_shown) {
    if (was_shown != 0)
        cursoron();
}

void movecursor() {
    if (c_off == 1) {
        xo = mx;
        yo = my;
        return;
    }
    if (in_image_region(xo, yo))
        put_pointer_image(xo, yo);
    if (in_image_region(mx, my)) {
        spider_off();
        put_pointer_image(mx, my);
    } else {
        spider_on();
    }
    xo = mx;
    yo = my;
}

void makecursor() {
    build_image(cursor1, {{0, 10, 20, 10}, {10, 0, 10, 20}});
    build_image(pkcursor, {{9, 0, 9, 9},
                           {9, 9, 0, 9},
                           {0, 11, 9, 11},
                           {9, 11, 9, 20},
                           {11, 20, 11, 11},
                           {11, 11, 20, 11},
                           {11, 0, 11, 9},
                           {11, 9, 20, 9}});
    build_image(ulcursor, {{0, 20, 0, 0}, {0, 0, 20, 0}});
    build_image(lrcursor, {{0, 20, 20, 20}, {20, 20, 20, 0}});
    cursor = cursor1.data();
}

void clearmouse() {
    short state = 0, x = 0, y = 0;
    do {
        mouse(3, &state, &x, &y);
    } while (state != 0);
    sim_button = 0;
}

void check_move_keys(short scan_code) {
    func_key = scan_code;
    switch (scan_code) {
        case 71:
            move_mouse(-1, 1);
            break;  // Home
        case 72:
            move_mouse(0, 1);
            break;  // Up
        case 73:
            move_mouse(1, 1);
            break;  // PgUp
        case 75:
            move_mouse(-1, 0);
            break;  // Left
        case 77:
            move_mouse(1, 0);
            break;  // Right
        case 79:
            move_mouse(-1, -1);
            break;  // End
        case 80:
            move_mouse(0, -1);
            break;  // Down
        case 81:
            move_mouse(1, -1);
            break;  // PgDn
        default:
            func_key = 0;
            break;
    }
}

void move_mouse(double dx, double dy) {
    cursoroff();
    // One grid square at the current zoom, in pixels, times the step.
    short origin_x = 0, origin_y = 0, back_x = 0, back_y = 0;
    World_To_Screen(0.0, 0.0, &origin_x, &origin_y);
    World_To_Screen(-dx, -dy, &back_x, &back_y);
    const short step_x = static_cast<short>((origin_x - back_x) * mouseinc);
    const short step_y = static_cast<short>((origin_y - back_y) * mouseinc);

    short state = 0, x = 0, y = 0;
    mouse(3, &state, &x, &y);
    x = static_cast<short>(x + step_x);
    y = static_cast<short>(y + step_y);
    mouse(4, &state, &x, &y);
    mx = x;
    my = y;
    cursoron();
}
