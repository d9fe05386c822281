// The current transform of transformed drawing. Every operation appends to the current matrix
// (current = current x op), so the operation appended last is the first to act on a point. The
// record lives in the caller's frame for one draw; its depth stays 1, so the current transform is
// always the first of the XFORM_STACK_SLOTS slots.
#pragma once

#include <cstdint>

#include "base/xform.h"

namespace tarn {

constexpr uint64_t XFORM_STACK_SLOTS = 16;

struct xform_stack {
  base::xform slot[XFORM_STACK_SLOTS];
  int64_t depth;  // the current transform is slot depth - 1
};

xform_stack* xdraw_stack_init(xform_stack* out);
base::xform* xdraw_stack_top(base::xform* out, const xform_stack* stack);
void xdraw_concat(xform_stack* stack, const base::xform* m);
void xdraw_translate(xform_stack* stack, double dx, double dy);
// Keeps (cx, cy) fixed.
void xdraw_scale_about(xform_stack* stack, double sx, double sy, double cx, double cy);
void xdraw_rotate(xform_stack* stack, double degrees);
void xdraw_rotate_about(xform_stack* stack, double degrees, double cx, double cy);

}  // namespace tarn
