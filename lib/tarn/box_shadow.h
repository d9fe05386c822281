// The soft shadow under a raised rounded box: the box moved down by a lift and blurred by a blur
// width, drawn from the box's vertical middle downward and only where the box itself does not
// cover it. The falloff is its own shape, not a Gaussian: full colour from half a blur inside
// the lifted box, one minus smoothstep out to one blur outside it, over an octagonal distance
// (no square root).
//
// The shadow writes pixel words directly with effect_over: it ignores the canvas's blend mode
// and clip mask, and keeps only the whole pixels inside the clip rectangle.
#pragma once

#include <cstdint>

#include "tarn/painter.h"

namespace tarn {

// A whole-pixel box, right and bottom exclusive.
struct effect_box {
  int64_t x0, y0, x1, y1;
};

// colour is 0xAARRGGBB used as given: alpha 0 draws nothing.
void effect_box_shadow(painter& p, uint32_t colour, double x, double y, double w, double h,
                       double radius, double lift, double blur);
// Blends the colour at alpha = colour alpha x factor, rounded to a whole octet first.
void effect_over(uint32_t* pixel, uint32_t colour, double factor);
// Approximate signed distance to the rounded box of centre (cx, cy), inner half sizes hw, hh.
double effect_box_distance(double px, double py, double cx, double cy, double hw, double hh,
                           double radius);
// The whole pixels of (x, y, w, h) inside the canvas and the current clip; false when none.
bool effect_clip_box(const canvas& c, effect_box& out, double x, double y, double w, double h);

}  // namespace tarn
