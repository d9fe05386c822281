// Paths of cairo drawn beside the system's shapes in the benchmarks, so that every program times
// cairo on the same path.
#pragma once

#if __has_include(<cairo.h>)
#include <cairo.h>

#include <cmath>

// A rounded rectangle: four quarter arcs clockwise from the top right, as one closed sub-path.
inline void cairo_rounded_path(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}
#endif
