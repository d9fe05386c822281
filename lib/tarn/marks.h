// The small marks of the control painters: the check mark (whole or drawn up to a progress as it
// animates in), the dash of a mixed check box, the dot of a radio button or knob, and the solid
// triangle of a drop-down arrow. They are built from the painter's rectangles and rounded
// rectangles, so they are clipped and blended like every other shape and a colour with alpha 0
// is drawn opaque.
//
// Geometry is in canvas pixels; d is the side of the square the mark sits in, (x, y) its corner.
#pragma once

#include <cstdint>

#include "tarn/painter.h"

namespace tarn {

enum effect_direction : int64_t {
  EFFECT_DOWN = 0,
  EFFECT_UP = 1,
  EFFECT_LEFT = 2,
  EFFECT_RIGHT = 3,  // and any other value
};

// The short stroke takes this share of a partial check mark's progress.
constexpr double EFFECT_CHECK_FIRST_SHARE = 0.36;

void effect_check_mark(painter& p, uint32_t colour, double x, double y, double d, double pen);
void effect_check_mark_partial(painter& p, uint32_t colour, double x, double y, double d,
                               double pen, double progress);
// Square stamps of side pen half a pixel apart: no gaps, square ends.
void effect_thick_line(painter& p, uint32_t colour, double x0, double y0, double x1, double y1,
                       double pen);
void effect_dot(painter& p, uint32_t colour, double x, double y, double d);
void effect_triangle(painter& p, int64_t direction, uint32_t colour, double x, double y, double d);
void effect_chevron_down(painter& p, uint32_t colour, double x, double y, double d);
void effect_dash(painter& p, uint32_t colour, double x, double y, double d, double thickness);

}  // namespace tarn
