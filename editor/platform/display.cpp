// The software 16-colour display: two pages of 640 x 480 palette indices and
// the graphics library's drawing operations on them. The back ends show the
// visible page; the palette is applied only when a page is presented.
//
// Write mode: exclusive-or applies to lines and to the outlines of rectangles
// and ellipses, every pixel of a figure written exactly once, so that drawing
// a figure twice leaves the page as it was. Filled figures and single pixels
// are always written plainly, as in the library this layer stands in for.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "platform/backend.h"
#include "platform/platform.h"

namespace {

constexpr int WIDTH = SCREEN_WIDTH;
constexpr int HEIGHT = SCREEN_HEIGHT;
constexpr int PAGE_SIZE = WIDTH * HEIGHT;
constexpr int IMAGE_HEADER = 4;  // width and height, 16 bits each, little-endian

constexpr std::array<std::int32_t, 16> STANDARD_PALETTE = {
    0x000000, 0x2A0000, 0x002A00, 0x2A2A00, 0x00002A, 0x2A002A, 0x00152A, 0x2A2A2A,
    0x151515, 0x3F1515, 0x153F15, 0x3F3F15, 0x15153F, 0x3F153F, 0x153F3F, 0x3F3F3F,
};

struct Rect {
    int x1, y1, x2, y2;
};

std::uint8_t pages[2][PAGE_SIZE];
short visual_page = 0;
short active_page = 0;
short colour = 15;
bool mask_on = false;
unsigned char fill_mask[8] = {};
short write_mode = _GPSET;
Rect clip = {0, 0, WIDTH - 1, HEIGHT - 1};
int origin_x = 0, origin_y = 0;      // the viewport's top-left corner
int position_x = 0, position_y = 0;  // the current position, in viewport coordinates
std::array<std::int32_t, 16> palette = STANDARD_PALETTE;
std::uint64_t changes = 0;

std::uint8_t* page() {
    return pages[active_page];
}
std::uint8_t ink() {
    return static_cast<std::uint8_t>(colour & 15);
}

Rect ordered(int x1, int y1, int x2, int y2) {
    return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

bool intersect(const Rect& a, const Rect& b, Rect& out) {
    out = {std::max(a.x1, b.x1), std::max(a.y1, b.y1), std::min(a.x2, b.x2), std::min(a.y2, b.y2)};
    return out.x1 <= out.x2 && out.y1 <= out.y2;
}

bool in_clip(int x, int y) {
    return x >= clip.x1 && x <= clip.x2 && y >= clip.y1 && y <= clip.y2;
}

// One pixel of a line or outline, in the write mode.
void plot(int x, int y) {
    if (!in_clip(x, y)) {
        return;
    }
    std::uint8_t& pixel = page()[y * WIDTH + x];
    pixel = write_mode == _GXOR ? static_cast<std::uint8_t>(pixel ^ ink()) : ink();
}

// Cuts the row y from x1 to x2 to the clip region; false when nothing is left.
bool clip_span(int y, int& x1, int& x2) {
    x1 = std::max(x1, clip.x1);
    x2 = std::min(x2, clip.x2);
    return y >= clip.y1 && y <= clip.y2 && x1 <= x2;
}

// A row of a line or outline from x1 to x2 (x1 <= x2), in the write mode.
void stroke_span(int y, int x1, int x2) {
    if (!clip_span(y, x1, x2)) {
        return;
    }
    std::uint8_t* row = page() + y * WIDTH;
    if (write_mode == _GXOR) {
        for (int x = x1; x <= x2; ++x) {
            row[x] ^= ink();
        }
    } else {
        std::memset(row + x1, ink(), static_cast<std::size_t>(x2 - x1 + 1));
    }
}

// A column of a line or outline from y1 to y2 (y1 <= y2), in the write mode.
void stroke_column(int x, int y1, int y2) {
    if (x < clip.x1 || x > clip.x2) {
        return;
    }
    y1 = std::max(y1, clip.y1);
    y2 = std::min(y2, clip.y2);
    std::uint8_t* pixel = page() + y1 * WIDTH + x;
    for (int y = y1; y <= y2; ++y, pixel += WIDTH) {
        *pixel = write_mode == _GXOR ? static_cast<std::uint8_t>(*pixel ^ ink()) : ink();
    }
}

// A row of a filled figure: the fill mask's 1-bits in the colour, its
// 0-bits unchanged; the mask is aligned to the screen.
void fill_span(int y, int x1, int x2) {
    if (!clip_span(y, x1, x2)) {
        return;
    }
    std::uint8_t* row = page() + y * WIDTH;
    unsigned bits = mask_on ? fill_mask[y & 7] : 0xFF;
    if (bits == 0xFF) {
        std::memset(row + x1, ink(), static_cast<std::size_t>(x2 - x1 + 1));
        return;
    }
    for (int x = x1; x <= x2; ++x) {
        if (bits & (0x80u >> (x & 7))) {
            row[x] = ink();
        }
    }
}

// A line between two screen pixels, both end points included. The pixels do
// not depend on the direction: each line is walked from the same end, and on
// the minor axis the exact position is rounded, halves away from that end.
void draw_line(int xa, int ya, int xb, int yb) {
    if (ya == yb) {
        stroke_span(ya, std::min(xa, xb), std::max(xa, xb));
        return;
    }
    if (xa == xb) {
        stroke_column(xa, std::min(ya, yb), std::max(ya, yb));
        return;
    }
    bool x_major = std::abs(xb - xa) >= std::abs(yb - ya);
    if ((x_major && xa > xb) || (!x_major && ya > yb)) {
        std::swap(xa, xb);
        std::swap(ya, yb);
    }
    // Major axis m from m0 to m0 + length, minor axis n from n0 by step * offset.
    int m0 = x_major ? xa : ya;
    int n0 = x_major ? ya : xa;
    long long length = x_major ? xb - xa : yb - ya;
    long long rise = x_major ? yb - ya : xb - xa;
    int step = rise < 0 ? -1 : 1;
    rise = std::llabs(rise);
    // Only the stretch of the major axis inside the clip region is walked.
    int clip_low = x_major ? clip.x1 : clip.y1;
    int clip_high = x_major ? clip.x2 : clip.y2;
    long long first = std::max<long long>(0, clip_low - m0);
    long long last = std::min<long long>(length, clip_high - m0);
    for (long long k = first; k <= last; ++k) {
        int m = m0 + static_cast<int>(k);
        int n = n0 + step * static_cast<int>((2 * k * rise + length) / (2 * length));
        if (x_major) {
            plot(m, n);
        } else {
            plot(n, m);
        }
    }
}

long long isqrt(unsigned long long value) {
    auto root = static_cast<unsigned long long>(std::sqrt(static_cast<double>(value)));
    while (root * root > value) {
        --root;
    }
    while ((root + 1) * (root + 1) <= value) {
        ++root;
    }
    return static_cast<long long>(root);
}

// The pixels of row y of the ellipse inscribed in box b: those whose extent
// meets the ellipse on the row's centre line. Empty when y is outside.
bool ellipse_row(const Rect& b, int y, int& left, int& right) {
    if (y < b.y1 || y > b.y2) {
        return false;
    }
    left = b.x1;
    right = b.x2;
    long long height = b.y2 - b.y1;
    if (height == 0) {
        return true;
    }
    // In doubled coordinates: centre c, half-extent on this row k - 1.
    long long width = b.x2 - b.x1;
    long long dy = 2LL * y - (b.y1 + b.y2);
    unsigned __int128 area = static_cast<unsigned __int128>(width * width) *
                             static_cast<unsigned long long>(height * height - dy * dy);
    auto quotient =
        static_cast<unsigned long long>(area / static_cast<unsigned long long>(height * height));
    long long k = 1 + isqrt(quotient);
    long long c = static_cast<long long>(b.x1) + b.x2;
    // ceil((c - k) / 2) and floor((c + k) / 2), with c - k >= 2 x1 - 1.
    long long low = c - k;
    long long from = low >= 0 ? (low + 1) / 2 : -((-low) / 2);
    long long high = c + k;
    long long to = high >= 0 ? high / 2 : -((-high + 1) / 2);
    left = static_cast<int>(std::max<long long>(from, b.x1));
    right = static_cast<int>(std::min<long long>(to, b.x2));
    return true;
}

void mark_changed() {
    ++changes;
}

}  // namespace

std::uint64_t display_changes() {
    return changes;
}

short _setvideomode(short mode) {
    if (mode != _VRES16COLOR && mode != _DEFAULTMODE) {
        return 0;
    }
    std::memset(pages, 0, sizeof pages);
    palette = STANDARD_PALETTE;
    visual_page = active_page = 0;
    colour = 15;
    mask_on = false;
    write_mode = _GPSET;
    clip = {0, 0, WIDTH - 1, HEIGHT - 1};
    origin_x = origin_y = 0;
    position_x = position_y = 0;
    mark_changed();
    return mode == _VRES16COLOR ? 30 : 25;  // text rows of the mode
}

short _setvisualpage(short number) {
    if (number != 0 && number != 1) {
        return -1;
    }
    short previous = visual_page;
    visual_page = number;
    mark_changed();
    return previous;
}

short _setactivepage(short number) {
    if (number != 0 && number != 1) {
        return -1;
    }
    short previous = active_page;
    active_page = number;
    return previous;
}

// The background colour of a 16-colour mode is palette entry 0.
long _setbkcolor(long value) {
    long previous = palette[0];
    palette[0] = static_cast<std::int32_t>(value & 0x3F3F3F);
    mark_changed();
    return previous;
}

void _setviewport(short x1, short y1, short x2, short y2) {
    Rect box = ordered(x1, y1, x2, y2);
    origin_x = box.x1;
    origin_y = box.y1;
    _setcliprgn(x1, y1, x2, y2);
}

void _setcliprgn(short x1, short y1, short x2, short y2) {
    Rect box = ordered(x1, y1, x2, y2);
    if (!intersect(box, {0, 0, WIDTH - 1, HEIGHT - 1}, clip)) {
        clip = {0, 0, -1, -1};  // nothing can be drawn
    }
}

short _setcolor(short value) {
    short previous = colour;
    colour = static_cast<short>(value & 15);
    return previous;
}

short _getcolor() {
    return colour;
}

void _setfillmask(const unsigned char* mask) {
    mask_on = mask != nullptr;
    if (mask_on) {
        std::memcpy(fill_mask, mask, sizeof fill_mask);
    }
}

short _setwritemode(short mode) {
    if (mode != _GPSET && mode != _GXOR) {
        return -1;
    }
    short previous = write_mode;
    write_mode = mode;
    return previous;
}

void _moveto(short x, short y) {
    position_x = x;
    position_y = y;
}

short _lineto(short x, short y) {
    draw_line(position_x + origin_x, position_y + origin_y, x + origin_x, y + origin_y);
    position_x = x;
    position_y = y;
    mark_changed();
    return 1;
}

short _rectangle(short control, short x1, short y1, short x2, short y2) {
    Rect box = ordered(x1 + origin_x, y1 + origin_y, x2 + origin_x, y2 + origin_y);
    Rect visible;
    if (!intersect(box, clip, visible)) {
        return 0;
    }
    if (control == _GFILLINTERIOR) {
        for (int y = visible.y1; y <= visible.y2; ++y) {
            fill_span(y, box.x1, box.x2);
        }
    } else {
        stroke_span(box.y1, box.x1, box.x2);
        if (box.y2 != box.y1) {
            stroke_span(box.y2, box.x1, box.x2);
        }
        stroke_column(box.x1, box.y1 + 1, box.y2 - 1);
        if (box.x2 != box.x1) {
            stroke_column(box.x2, box.y1 + 1, box.y2 - 1);
        }
    }
    mark_changed();
    return 1;
}

short _ellipse(short control, short x1, short y1, short x2, short y2) {
    Rect box = ordered(x1 + origin_x, y1 + origin_y, x2 + origin_x, y2 + origin_y);
    Rect visible;
    if (!intersect(box, clip, visible)) {
        return 0;
    }
    for (int y = visible.y1; y <= visible.y2; ++y) {
        int left, right;
        ellipse_row(box, y, left, right);
        if (control == _GFILLINTERIOR) {
            fill_span(y, left, right);
            continue;
        }
        // The outline: the pixels of the row not enclosed by both neighbours.
        int above_left, above_right, below_left, below_right;
        if (!ellipse_row(box, y - 1, above_left, above_right) ||
            !ellipse_row(box, y + 1, below_left, below_right)) {
            stroke_span(y, left, right);
            continue;
        }
        int inner_left = std::max({above_left, below_left, left + 1});
        int inner_right = std::min({above_right, below_right, right - 1});
        if (inner_left > inner_right) {
            stroke_span(y, left, right);
        } else {
            stroke_span(y, left, inner_left - 1);
            stroke_span(y, inner_right + 1, right);
        }
    }
    mark_changed();
    return 1;
}

short _setpixel(short x, short y) {
    int px = x + origin_x, py = y + origin_y;
    if (!in_clip(px, py)) {
        return -1;
    }
    std::uint8_t& pixel = page()[py * WIDTH + px];
    short previous = pixel;
    pixel = ink();
    mark_changed();
    return previous;
}

// Outside the screen there is no pixel: -1.
short _getpixel(short x, short y) {
    int px = x + origin_x, py = y + origin_y;
    if (px < 0 || px >= WIDTH || py < 0 || py >= HEIGHT) {
        return -1;
    }
    return page()[py * WIDTH + px];
}

long _imagesize(short x1, short y1, short x2, short y2) {
    Rect box = ordered(x1, y1, x2, y2);
    return IMAGE_HEADER + static_cast<long>(box.x2 - box.x1 + 1) * (box.y2 - box.y1 + 1);
}

// The saved image: width and height, then the pixels row by row; pixels
// off the screen are saved as colour 0.
void _getimage(short x1, short y1, short x2, short y2, unsigned char* image) {
    Rect box = ordered(x1 + origin_x, y1 + origin_y, x2 + origin_x, y2 + origin_y);
    int width = box.x2 - box.x1 + 1, height = box.y2 - box.y1 + 1;
    image[0] = static_cast<unsigned char>(width & 0xFF);
    image[1] = static_cast<unsigned char>(width >> 8);
    image[2] = static_cast<unsigned char>(height & 0xFF);
    image[3] = static_cast<unsigned char>(height >> 8);
    unsigned char* out = image + IMAGE_HEADER;
    int from = std::max(box.x1, 0), to = std::min(box.x2, WIDTH - 1);
    for (int y = box.y1; y <= box.y2; ++y, out += width) {
        std::memset(out, 0, static_cast<std::size_t>(width));
        if (y >= 0 && y < HEIGHT && from <= to) {
            std::memcpy(out + (from - box.x1), page() + y * WIDTH + from,
                        static_cast<std::size_t>(to - from + 1));
        }
    }
}

void _putimage(short x, short y, const unsigned char* image, short action) {
    if (image == nullptr) {
        return;
    }
    int width = image[0] | image[1] << 8;
    int height = image[2] | image[3] << 8;
    int left = x + origin_x, top = y + origin_y;
    const unsigned char* pixels = image + IMAGE_HEADER;
    for (int row = 0; row < height; ++row) {
        int py = top + row;
        if (py < clip.y1 || py > clip.y2) {
            continue;
        }
        std::uint8_t* out = page() + py * WIDTH;
        const unsigned char* in = pixels + static_cast<long>(row) * width;
        int from = std::max(0, clip.x1 - left), to = std::min(width - 1, clip.x2 - left);
        if (action == _GPSET && from <= to) {
            std::memcpy(out + left + from, in + from, static_cast<std::size_t>(to - from + 1));
            continue;
        }
        for (int column = from; column <= to; ++column) {
            std::uint8_t& pixel = out[left + column];
            std::uint8_t value = in[column] & 15;
            switch (action) {
                case _GXOR:
                    pixel ^= value;
                    break;
                case 0:
                    pixel |= value;
                    break;  // _GOR
                case 1:
                    pixel &= value;
                    break;  // _GAND
                case 2:
                    pixel = static_cast<std::uint8_t>(~value & 15);
                    break;  // _GPRESET
                default:
                    pixel = value;
                    break;
            }
        }
    }
    mark_changed();
}

void _clearscreen(short) {
    std::memset(page(), 0, PAGE_SIZE);
    mark_changed();
}

short _remapallpalette(const std::int32_t* colours) {
    for (int i = 0; i < 16; ++i) {
        palette[i] = colours[i] & 0x3F3F3F;
    }
    mark_changed();
    return -1;  // success
}

std::int32_t _remappalette(short number, std::int32_t value) {
    if (number < 0 || number > 15) {
        return -1;
    }
    std::int32_t previous = palette[number];
    palette[number] = value & 0x3F3F3F;
    mark_changed();
    return previous;
}

bool display_fill_masked() {
    return mask_on;
}

short display_write_mode() {
    return write_mode;
}

void display_clip_region(short* x1, short* y1, short* x2, short* y2) {
    *x1 = static_cast<short>(clip.x1 - origin_x);
    *y1 = static_cast<short>(clip.y1 - origin_y);
    *x2 = static_cast<short>(clip.x2 - origin_x);
    *y2 = static_cast<short>(clip.y2 - origin_y);
}

void display_put_row(short x, short y, short count, const std::uint8_t* colours) {
    int x1 = x + origin_x, x2 = x1 + count - 1;
    const int py = y + origin_y;
    const int skipped = std::max(0, clip.x1 - x1);
    if (!clip_span(py, x1, x2)) {
        return;
    }
    std::memcpy(page() + py * WIDTH + x1, colours + skipped, static_cast<std::size_t>(x2 - x1 + 1));
    mark_changed();
}

const std::uint8_t* display_page(short number) {
    return pages[number & 1];
}
short display_visual_page() {
    return visual_page;
}
const std::int32_t* display_palette() {
    return palette.data();
}
