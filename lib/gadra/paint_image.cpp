// Image view geometry. The selection itself is kept by the pointer handlers, which set it.
#include "gadra/paint_image.h"

#include <algorithm>

#include "gadra/damage.h"
#include "gadra/pointer_cells.h"
#include "gadra/tables.h"

namespace gadra {
namespace {


// Converts window positions to image pixels using a widget's words, read afresh on each call. The
// turned size feeds the zoomed size, which together with the widget's box and pan gives the
// image's edge; the pixel lookups then work back from that edge. The selection corners come from
// the shared pointer state, not from a widget, and panning changes the words that later calls
// read.
bool turned_sideways(uint64_t id) { return widget_get(id, WD_ROTATION) % 2 == 1; }

// The shown size along one axis, zoomed.
uint64_t shown(uint64_t id, uint64_t size) {
  // Each factor is held to 2^31, so the product is at most 2^62 and fits; 300 pixels at zoom 150
  // give 450.
  return std::min(widget_get(id, WD_ZOOM), IMAGE_WORD_BOUND) * std::min(size, IMAGE_WORD_BOUND) /
         ZOOM_UNIT;
}

// Where the image starts along one axis: centred while it is smaller than the widget.
int64_t start(uint64_t origin, uint64_t room, uint64_t size_shown, uint64_t pan) {
  const uint64_t at = size_shown < room ? origin + (room - size_shown) / 2 : origin;
  return int64_t(at) + int64_t(pan);
}

// The image pixel under a window position along one axis.
uint64_t pixel_at(uint64_t id, uint64_t position, int64_t edge, uint64_t size) {
  const uint64_t zoom = widget_get(id, WD_ZOOM);
  // Guards the division by zoom, the size - 1 below, and the difference, which must be positive.
  if (zoom == 0 || size == 0 || int64_t(position) <= edge) return 0;
  // A negative edge wraps in the cast, but the unsigned difference is still right: position 10 and
  // edge -20 give 30, pixel 15 at zoom 200.
  const uint64_t p = (position - uint64_t(edge)) * ZOOM_UNIT / zoom;
  return std::min(p, size - 1);
}

}  // namespace

uint64_t wpaint_image_rot_w(uint64_t id) {
  return widget_get(id, turned_sideways(id) ? WD_IMAGE_H : WD_IMAGE_W);
}

uint64_t wpaint_image_rot_h(uint64_t id) {
  return widget_get(id, turned_sideways(id) ? WD_IMAGE_W : WD_IMAGE_H);
}

uint64_t wpaint_image_shown_w(uint64_t id) { return shown(id, wpaint_image_rot_w(id)); }
uint64_t wpaint_image_shown_h(uint64_t id) { return shown(id, wpaint_image_rot_h(id)); }

int64_t wpaint_image_left(uint64_t id) {
  return start(widget_get(id, WD_X), widget_get(id, WD_W), wpaint_image_shown_w(id),
               widget_get(id, WD_PAN_X));
}

int64_t wpaint_image_top(uint64_t id) {
  return start(widget_get(id, WD_Y), widget_get(id, WD_H), wpaint_image_shown_h(id),
               widget_get(id, WD_PAN_Y));
}

uint64_t wpaint_image_col_at(uint64_t id, uint64_t x) {
  return pixel_at(id, x, wpaint_image_left(id), wpaint_image_rot_w(id));
}

uint64_t wpaint_image_row_at(uint64_t id, uint64_t y) {
  return pixel_at(id, y, wpaint_image_top(id), wpaint_image_rot_h(id));
}

bool wpaint_image_sel_active() { return pointer().selecting; }
uint64_t wpaint_image_sel_x0() { return std::min(pointer().sel_anchor_x, pointer().sel_x); }
uint64_t wpaint_image_sel_y0() { return std::min(pointer().sel_anchor_y, pointer().sel_y); }
// This corner is inclusive: the painter adds 1 to the difference for the width.
uint64_t wpaint_image_sel_x1() { return std::max(pointer().sel_anchor_x, pointer().sel_x); }
uint64_t wpaint_image_sel_y1() { return std::max(pointer().sel_anchor_y, pointer().sel_y); }

void wpaint_image_pan(uint64_t id, int64_t dx, int64_t dy) {
  if (id >= widget_count() || widget_get(id, WD_KIND) != KIND_IMAGE_VIEW) return;
  // Unsigned wraparound does the signed sum: pan 3 moved by -5 is stored as 2^64 - 2, which start
  // reads as -2.
  widget_set(id, WD_PAN_X, widget_get(id, WD_PAN_X) + uint64_t(dx));
  widget_set(id, WD_PAN_Y, widget_get(id, WD_PAN_Y) + uint64_t(dy));
  damage_widget(id);
}

}  // namespace gadra
