// Transform stack operations.
#include "tarn/scene/xform_stack.h"

namespace tarn {
namespace {

// The depth is never changed after init; a record written by hand with a depth out of range still
// names a real slot.
uint64_t top_index(const xform_stack* stack) {
  const int64_t d = stack->depth;
  // The range check comes before the cast, so a zero or negative depth gives slot 0 instead of
  // wrapping to a huge index; a depth of 17 also gives slot 0.
  return d >= 1 && d <= static_cast<int64_t>(XFORM_STACK_SLOTS) ? static_cast<uint64_t>(d - 1) : 0;
}

base::xform* current(xform_stack* stack) { return &stack->slot[top_index(stack)]; }

}  // namespace

xform_stack* xdraw_stack_init(xform_stack* out) {
  for (base::xform& m : out->slot) base::xform_identity(&m);
  out->depth = 1;
  return out;
}

base::xform* xdraw_stack_top(base::xform* out, const xform_stack* stack) {
  *out = stack->slot[top_index(stack)];
  return out;
}

void xdraw_concat(xform_stack* stack, const base::xform* m) {
  base::xform* top = current(stack);
  // Both operands are copied first because the product is written over the top slot, which m may
  // itself point to.
  const base::xform t = *top, n = *m;
  base::xform_multiply(top, &t, &n);
}

void xdraw_translate(xform_stack* stack, double dx, double dy) {
  base::xform m;
  xdraw_concat(stack, base::xform_translate(&m, dx, dy));
}

void xdraw_scale_about(xform_stack* stack, double sx, double sy, double cx, double cy) {
  base::xform m;
  // The last append acts first on a point: shift by minus the centre, scale, shift back. With sx =
  // 2 and cx = 10, x = 12 becomes 2, then 4, then 14, while x = 10 stays put.
  xdraw_concat(stack, base::xform_translate(&m, cx, cy));
  xdraw_concat(stack, base::xform_scale(&m, sx, sy));
  xdraw_concat(stack, base::xform_translate(&m, -cx, -cy));
}

void xdraw_rotate(xform_stack* stack, double degrees) {
  base::xform m;
  xdraw_concat(stack, base::xform_rotate(&m, degrees));
}

void xdraw_rotate_about(xform_stack* stack, double degrees, double cx, double cy) {
  base::xform m;
  xdraw_concat(stack, base::xform_rotate_about(&m, degrees, cx, cy));
}

}  // namespace tarn
