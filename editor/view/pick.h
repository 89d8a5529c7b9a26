// Picking points on the sheet: snapping to square centres, the coordinate
// read-out and the two pick loops (plain and with a rubber band).
#pragma once

inline short col_direction = 1;  // 1: columns numbered from the left, 0: from the right

// Shapes of the rubber band (the `drawobj` shape numbers).
inline constexpr short SHAPE_LINE = 0;
inline constexpr short SHAPE_CIRCLE = 1;
inline constexpr short SHAPE_POLYGON = 2;
inline constexpr short SHAPE_ARC = 3;
inline constexpr short SHAPE_ELLIPSE = 4;
inline constexpr short SHAPE_BEZIER = 5;
inline constexpr short SHAPE_RECTANGLE = 6;

short get_coords(double* x, double* y, short* buttons);
void snap(double* x, double* y);
void show_coords(short column, short row);
short pickcoord(double* x, double* y, const unsigned char* image, double offset);
short pickdcoord(double* xs, double* ys, const unsigned char* image, short shape, short index);
