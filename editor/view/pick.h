// Picking points on the sheet: snapping to square centres, the coordinate
// read-out and the two pick loops (plain and with a rubber band).
#pragma once

inline short col_direction = 1;  // 1: columns numbered from the left, 0: from the right

// A rubber band: the shape `shape`, whose points `follow` moves with the
// pointer while point `index` is picked, drawn by `preview` (in exclusive-or,
// so that drawing it again takes it off the screen). The drawing tools make
// them (draw/tools.h).
struct RubberBand {
    short shape;
    void (*follow)(double* xs, double* ys, short index, double x, double y);
    void (*preview)(short shape, double* xs, double* ys);
};

short get_coords(double* x, double* y, short* buttons);
void snap(double* x, double* y);
void show_coords(short column, short row);
short pickcoord(double* x, double* y, const unsigned char* image, double offset);
short pickdcoord(double* xs, double* ys, const unsigned char* image, const RubberBand& band,
                 short index);
