// World coordinates (squares, y upwards) and their mapping to screen pixels:
// the world window, the viewport and the coefficients between them. Below
// both the pointer and the view, so either can map a point.
#pragma once

// World window and viewport.
inline double Wxl = 0, Wxr = 1, Wyb = 0, Wyt = 1;
inline short Vxl = 103, Vxr = 636, Vyt = 24, Vyb = 476;
inline double WVxm = 1, WVxa = 0, WVym = -1, WVya = 0;
inline double Wxpix = 0.5, Wypix = 0.5;  // half a pixel in world units

inline short gridlines = 1;  // grid lines drawn in the drawing area (off for a wide window)

// The whole part of a world coordinate (truncated towards zero), held within
// a range far beyond any sheet so that a huge window (a typed aspect ratio of
// a million) never overflows an integer; not-a-number gives 0.
inline long long world_whole(double value) {
    constexpr double LIMIT = 1e15;
    if (!(value == value)) {
        return 0;
    }
    return static_cast<long long>(value < -LIMIT ? -LIMIT : value > LIMIT ? LIMIT : value);
}

// The square of a world coordinate: its whole part, one further down for a
// negative one; clamped to the 16-bit range.
short rnd(double value);
void World_To_Screen(double x, double y, short* sx, short* sy);
// The pixel column of world x and the pixel row of world y, as World_To_Screen.
short world_pixel_x(double x);
short world_pixel_y(double y);
void Screen_To_World(short sx, short sy, double* x, double* y);
void Set_Window(double xl, double xr, double yb, double yt);
void Set_Viewport(short vxl, short vxr, short vyt, short vyb);
void set_draw_window(double xl, double yb, double xr, double yt);
