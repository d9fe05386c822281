// Scroll views: offsets, bars, hits, drags, the rubber band and the overlay thumb of lists.
#include "tarn/scene/scroll_view.h"

#include "tarn/canvas.h"
#include "tarn/painter.h"
#include "tarn/scene/ctl_geometry.h"
#include "tarn/scene/ctl_paint.h"

namespace tarn {
namespace {

// Keeps a view's scroll offset between 0 and a maximum, and turns commands, bar presses and drags
// into new offsets. Bars, visible size and maximum are not stored but worked out from the
// viewport, content size and bar thickness on each call, and scroll_to clamps against them. A
// press on a thumb records the axis and starting point that scroll_bar_drag needs, until
// scroll_end_drag. Smooth scrolling records a target here, and overscroll is a displacement kept
// apart from the offset. The overlay thumb at the end needs no view and works on item counts.
constexpr double OVERSCROLL_LIMIT = 0.3;  // of the viewport size
constexpr double RUBBER_GIVE = 0.5;       // a push moves the content half as far as the pointer
constexpr double OVERLAY_THIN = 4, OVERLAY_WIDE = 6, OVERLAY_MARGIN = 2, OVERLAY_MIN = 24;

double at_least_zero(double v) { return v < 0 ? 0 : v; }
// The upper bound is applied last and would win over 0, so hi must not be negative; the callers
// pass scroll_max_x or scroll_max_y, which are at least zero.
double clamp_range(double v, double hi) {
  if (v < 0) v = 0;
  if (v > hi) v = hi;
  return v;
}

// Empty content counts as wholly visible, which also avoids a division by zero. 200 visible of 800
// gives 0.25.
double fraction(double visible, double content) {
  if (content <= 0) return 1;
  const double f = visible / content;
  return f > 1 ? 1 : f;
}

// Cut to a whole number: offset 150 of 400 gives 375. With nothing to scroll the value is 0.
int64_t per_mille(double offset, double max) {
  if (max <= 0) return 0;
  return static_cast<int64_t>(offset / max * 1000);
}

// The right and bottom edges are outside, so a point on the border of two adjoining rectangles
// belongs to one of them, and an empty rectangle holds no point.
bool inside(double px, double py, double x, double y, double w, double h) {
  return px >= x && px < x + w && py >= y && py < y + h;
}

}  // namespace

// A larger viewport lowers the maximum offset, hence the clamp: with content 1000 high and no bar
// below, growing from 300 to 500 pulls an offset of 700 back to 500.
void scroll_set_viewport(scroll_view* view, double x, double y, double w, double h) {
  view->viewport_x = x;
  view->viewport_y = y;
  view->viewport_w = w;
  view->viewport_h = h;
  scroll_clamp(view);
}

// Clamps against the viewport as it stands. When both sizes change, the call made first clamps
// against the other's old size and can cut the offset.
void scroll_set_content_size(scroll_view* view, double w, double h) {
  view->content_w = w;
  view->content_h = h;
  scroll_clamp(view);
}

double scroll_viewport_w(const scroll_view* view) { return view->viewport_w; }
double scroll_viewport_h(const scroll_view* view) { return view->viewport_h; }
double scroll_content_w(const scroll_view* view) { return view->content_w; }
double scroll_content_h(const scroll_view* view) { return view->content_h; }
double scroll_offset_x(const scroll_view* view) { return view->offset_x; }
double scroll_offset_y(const scroll_view* view) { return view->offset_y; }
int64_t scroll_bar_thickness(const scroll_view* view) { return view->bar_thickness; }
double scroll_overscroll_x(const scroll_view* view) { return view->overscroll_x; }
double scroll_overscroll_y(const scroll_view* view) { return view->overscroll_y; }
uint32_t scroll_drag_axis(const scroll_view* view) { return view->drag_axis; }

// With a viewport of 100 by 100, content of 95 by 200 and t 12, the vertical bar leaves 88 pixels
// of width, so the horizontal bar is needed too.
void scroll_bars_needed(const scroll_view* view, double t, bool* horizontal, bool* vertical) {
  bool h = view->content_w > view->viewport_w;
  bool v = view->content_h > view->viewport_h;
  // Each bar takes room from the other axis, which may then overflow in turn.
  if (v && !h) h = view->content_w > view->viewport_w - t;
  // No third check is needed: this line matters when v was false, and then the line above changed
  // nothing.
  if (h && !v) v = view->content_h > view->viewport_h - t;
  *horizontal = h;
  *vertical = v;
}

bool scroll_has_hbar(const scroll_view* view) {
  bool h, v;
  scroll_bars_needed(view, static_cast<double>(view->bar_thickness), &h, &v);
  return h;
}

bool scroll_has_vbar(const scroll_view* view) {
  bool h, v;
  scroll_bars_needed(view, static_cast<double>(view->bar_thickness), &h, &v);
  return v;
}

// The bar on one axis narrows the other: the vertical bar takes width, the horizontal one height.
double scroll_visible_w(const scroll_view* view) {
  if (!scroll_has_vbar(view)) return view->viewport_w;
  return at_least_zero(view->viewport_w - static_cast<double>(view->bar_thickness));
}

double scroll_visible_h(const scroll_view* view) {
  if (!scroll_has_hbar(view)) return view->viewport_h;
  return at_least_zero(view->viewport_h - static_cast<double>(view->bar_thickness));
}

// Measured against the visible size, not the viewport, so the end of the content can be scrolled
// clear of the bar. Content 200 in a viewport of 100 with a bar of 12 across it gives 112.
double scroll_max_x(const scroll_view* view) {
  return at_least_zero(view->content_w - scroll_visible_w(view));
}

double scroll_max_y(const scroll_view* view) {
  return at_least_zero(view->content_h - scroll_visible_h(view));
}

// Without a bar the rectangle is all zeros. The height stops at the visible part, so the corner
// where two bars would meet belongs to neither.
bool scroll_vbar_rect(const scroll_view* view, double* x, double* y, double* w, double* h) {
  *x = *y = *w = *h = 0;
  if (!scroll_has_vbar(view)) return false;
  const double t = static_cast<double>(view->bar_thickness);
  *x = view->viewport_x + view->viewport_w - t;
  *y = view->viewport_y;
  *w = t;
  *h = scroll_visible_h(view);
  return true;
}

bool scroll_hbar_rect(const scroll_view* view, double* x, double* y, double* w, double* h) {
  *x = *y = *w = *h = 0;
  if (!scroll_has_hbar(view)) return false;
  const double t = static_cast<double>(view->bar_thickness);
  *x = view->viewport_x;
  *y = view->viewport_y + view->viewport_h - t;
  *w = scroll_visible_w(view);
  *h = t;
  return true;
}

double scroll_vfraction(const scroll_view* view) {
  return fraction(scroll_visible_h(view), view->content_h);
}
double scroll_hfraction(const scroll_view* view) {
  return fraction(scroll_visible_w(view), view->content_w);
}
int64_t scroll_vvalue(const scroll_view* view) {
  return per_mille(view->offset_y, scroll_max_y(view));
}
int64_t scroll_hvalue(const scroll_view* view) {
  return per_mille(view->offset_x, scroll_max_x(view));
}

// Where the content's left edge lands. A negative overscroll moves it right: viewport x 20, offset
// 0 and overscroll -30 give 50.
double scroll_content_x(const scroll_view* view) {
  return view->viewport_x - view->offset_x - view->overscroll_x;
}
double scroll_content_y(const scroll_view* view) {
  return view->viewport_y - view->offset_y - view->overscroll_y;
}

void scroll_clamp(scroll_view* view) {
  view->offset_x = clamp_range(view->offset_x, scroll_max_x(view));
  view->offset_y = clamp_range(view->offset_y, scroll_max_y(view));
}

// The target and tag keep their values but do not count while the flag is 0.
void scroll_stop(scroll_view* view) { view->smooth_active = 0; }

// The smooth scroll ends first, so that a later scroll_smooth_by starts from this offset and not
// from the old target.
void scroll_to(scroll_view* view, double x, double y) {
  scroll_stop(view);
  view->offset_x = x;
  view->offset_y = y;
  scroll_clamp(view);
}

void scroll_by(scroll_view* view, double dx, double dy) {
  scroll_to(view, view->offset_x + dx, view->offset_y + dy);
}

// Returns whether the offset moved, so a known command at the limit gives false just as an unknown
// one does.
bool scroll_command(scroll_view* view, uint64_t command) {
  const double x0 = view->offset_x, y0 = view->offset_y;
  switch (command) {
    case SCROLL_LINE_UP: scroll_by(view, 0, -SCROLL_LINE); break;
    case SCROLL_LINE_DOWN: scroll_by(view, 0, SCROLL_LINE); break;
    case SCROLL_LINE_LEFT: scroll_by(view, -SCROLL_LINE, 0); break;
    case SCROLL_LINE_RIGHT: scroll_by(view, SCROLL_LINE, 0); break;
    case SCROLL_PAGE_UP: scroll_by(view, 0, -scroll_visible_h(view)); break;
    case SCROLL_PAGE_DOWN: scroll_by(view, 0, scroll_visible_h(view)); break;
    case SCROLL_TOP: scroll_to(view, view->offset_x, 0); break;
    case SCROLL_BOTTOM: scroll_to(view, view->offset_x, scroll_max_y(view)); break;
    default: return false;
  }
  return view->offset_x != x0 || view->offset_y != y0;
}

namespace {

// Moves as little as possible. An item at 300..350 with offset 0 and 200 visible gives 150, its
// far edge on the view's far edge. An item longer than the view is aligned by its near edge
// instead, and one already in view keeps the offset.
double into_view_axis(double near, double size, double offset, double visible) {
  const double far = near + size;
  if (far > offset + visible) return far - visible < near ? far - visible : near;
  return offset < near ? offset : near;
}

}  // namespace

bool scroll_into_view(scroll_view* view, double x, double y, double w, double h) {
  const double x0 = view->offset_x, y0 = view->offset_y;
  const double nx = into_view_axis(x, w, x0, scroll_visible_w(view));
  const double ny = into_view_axis(y, h, y0, scroll_visible_h(view));
  scroll_to(view, nx, ny);
  return view->offset_x != x0 || view->offset_y != y0;
}

void scroll_smooth_by(scroll_view* view, uint64_t, double dx, double dy) {
  const bool active = view->smooth_active != 0;
  // While a scroll is running, steps add to its target, not to the offset reached so far: three
  // quick steps of 40 from 0 aim at 120. These values are read before scroll_stop clears the flag
  // that selects them.
  const double bx = active ? view->smooth_target_x : view->offset_x;
  const double by = active ? view->smooth_target_y : view->offset_y;
  const int64_t tag = active ? view->smooth_tag : -1;
  scroll_stop(view);
  view->smooth_target_x = clamp_range(bx + dx, scroll_max_x(view));
  view->smooth_target_y = clamp_range(by + dy, scroll_max_y(view));
  view->smooth_tag = tag;
  view->smooth_active = 1;
}

// Switching off drops displacement and spring speed at once, so the content returns to its plain
// offset; switching on changes nothing but the flag.
void scroll_set_overscroll(scroll_view* view, bool on) {
  if (on) {
    view->overscroll_on = 1;
    return;
  }
  view->overscroll_on = 0;
  view->overscroll_x = view->overscroll_y = 0;
  view->spring_velocity_x = view->spring_velocity_y = 0;
}

double scroll_rubber_step(bool at_start, bool at_end, double o, double d, double limit) {
  // A viewport without size has no room to give; without this the step divides by zero.
  if (!(limit > 0)) return 0;
  // Pushing means moving outward at an edge, or moving further the way the content is already
  // displaced.
  const bool pushing =
      (d < 0 && at_start) || (d > 0 && at_end) || (o < 0 && d < 0) || (o > 0 && d > 0);
  if (pushing) {
    const double a = o < 0 ? -o : o;
    // Resistance grows with displacement. With limit 60, a step of 20 from 0 adds 10, but from 30
    // the give is 0.5 and it adds 5.
    const double give = 1 - a / limit;
    o = o + d * (give > 0 ? give : 0) * RUBBER_GIVE;
  } else if (o != 0) {
    const double n = o + d;
    // Pushing back first takes up the displacement; it never flips to the other side.
    o = (o > 0 && n < 0) || (o < 0 && n > 0) ? 0 : n;
  }
  // The give is taken from the displacement before the step, so one big step can overshoot: 200
  // from 0 gives 100, cut here to a limit of 60.
  if (o < -limit) o = -limit;
  if (o > limit) o = limit;
  return o;
}

void scroll_overscroll(scroll_view* view, uint64_t time, double dx, double dy) {
  if (view->overscroll_on == 0) return;
  const double mx = scroll_max_x(view), my = scroll_max_y(view);
  // An axis whose content fits does not stretch.
  if (dx != 0 && mx > 0) {
    view->overscroll_x =
        scroll_rubber_step(view->offset_x <= 0, mx <= view->offset_x, view->overscroll_x, dx,
                           OVERSCROLL_LIMIT * view->viewport_w);
    view->spring_velocity_x = 0;
  }
  if (dy != 0 && my > 0) {
    view->overscroll_y =
        scroll_rubber_step(view->offset_y <= 0, my <= view->offset_y, view->overscroll_y, dy,
                           OVERSCROLL_LIMIT * view->viewport_h);
    view->spring_velocity_y = 0;
  }
  view->spring_tag = -1;
  view->last_overscroll_time = time;
}

// The visible size leaves out the bars and the inset trims each side. cx and cy are written only
// on a hit.
bool scroll_hit_content(const scroll_view* view, double* cx, double* cy, double px, double py) {
  const double in = view->inset;
  const double x0 = view->viewport_x, y0 = view->viewport_y;
  if (!(px >= x0 + in && px < x0 + scroll_visible_w(view) - in)) return false;
  if (!(py >= y0 + in && py < y0 + scroll_visible_h(view) - in)) return false;
  *cx = px - x0 + view->offset_x;
  *cy = py - y0 + view->offset_y;
  return true;
}

// The same area that scroll_hit_content accepts, passed as two corners and not as a size.
bool scroll_clip_push(scenepaint_ctx* ctx, const scroll_view* view) {
  const double in = view->inset;
  const double x0 = view->viewport_x, y0 = view->viewport_y;
  return canvas_clip_push(*painter_canvas(*ctx->paint), x0 + in, y0 + in,
                          x0 + scroll_visible_w(view) - in, y0 + scroll_visible_h(view) - in);
}

void scroll_clip_pop(scenepaint_ctx* ctx, const scroll_view*) {
  canvas_clip_pop(*painter_canvas(*ctx->paint));
}

scene_node* scroll_bar_node(scene_node* out, const scroll_view* view, bool vertical,
                            int64_t value) {
  node_init(out, NODE_SCROLL_BAR);
  double x, y, w, h;
  if (vertical) {
    if (!scroll_vbar_rect(view, &x, &y, &w, &h)) return out;
    node_set_measured(out, 0, scroll_vfraction(view) * 1000);
  } else {
    if (!scroll_hbar_rect(view, &x, &y, &w, &h)) return out;
    node_set_measured(out, scroll_hfraction(view) * 1000, 0);
  }
  node_set_rect(out, x, y, w, h);
  node_set_value(out, value);
  return out;
}

void scroll_paint_bars(scenepaint_ctx* ctx, const scroll_view* view) {
  scene_node bar;
  if (scroll_has_vbar(view)) {
    scroll_bar_node(&bar, view, true, scroll_vvalue(view));
    ctl_paint_scroll_bar(ctx, &bar);
  }
  if (scroll_has_hbar(view)) {
    scroll_bar_node(&bar, view, false, scroll_hvalue(view));
    ctl_paint_scroll_bar(ctx, &bar);
  }
}

flex_rect* scroll_thumb_rect(flex_rect* out, const scenepaint_ctx* ctx, const scroll_view* view,
                             uint32_t axis) {
  const bool vertical = axis == SCROLL_AXIS_VERTICAL;
  scene_node bar;
  scroll_bar_node(&bar, view, vertical, vertical ? scroll_vvalue(view) : scroll_hvalue(view));
  return ctl_scroll_thumb_rect(out, ctx, &bar);
}

// The distance between the thumb's places at value 0 and value 1000, taken from the control's own
// geometry so that no thumb rule is repeated here.
double scroll_thumb_travel(const scenepaint_ctx* ctx, const scroll_view* view, uint32_t axis) {
  const bool vertical = axis == SCROLL_AXIS_VERTICAL;
  scene_node first, last;
  scroll_bar_node(&first, view, vertical, 0);
  scroll_bar_node(&last, view, vertical, 1000);
  double x0, y0, x1, y1, w, h;
  ctl_scroll_thumb(ctx, &first, &x0, &y0, &w, &h);
  ctl_scroll_thumb(ctx, &last, &x1, &y1, &w, &h);
  return vertical ? y1 - y0 : x1 - x0;
}

uint32_t scroll_bar_hit(const scroll_view* view, double px, double py) {
  double x, y, w, h;
  if (scroll_vbar_rect(view, &x, &y, &w, &h) && inside(px, py, x, y, w, h))
    return SCROLL_AXIS_VERTICAL;
  if (scroll_hbar_rect(view, &x, &y, &w, &h) && inside(px, py, x, y, w, h))
    return SCROLL_AXIS_HORIZONTAL;
  return SCROLL_AXIS_NONE;
}

// A press on the thumb starts a drag; elsewhere on the bar it moves one page. It returns true for
// any press on a bar, even if the offset could not change.
bool scroll_bar_press(const scenepaint_ctx* ctx, scroll_view* view, double px, double py) {
  const uint32_t axis = scroll_bar_hit(view, px, py);
  if (axis == SCROLL_AXIS_NONE) return false;
  const bool vertical = axis == SCROLL_AXIS_VERTICAL;
  flex_rect t;
  scroll_thumb_rect(&t, ctx, view, axis);
  const double tx = double(t.x), ty = double(t.y);
  if (inside(px, py, tx, ty, double(t.w), double(t.h))) {
    scroll_stop(view);
    view->drag_axis = axis;
    view->drag_start_pointer = vertical ? py : px;
    view->drag_start_offset = vertical ? view->offset_y : view->offset_x;
    return true;
  }
  if (vertical) {
    const double page = scroll_visible_h(view);
    scroll_by(view, 0, py < ty ? -page : page);
  } else {
    const double page = scroll_visible_w(view);
    scroll_by(view, px < tx ? -page : page, 0);
  }
  return true;
}

// The offset is worked out from the start of the drag, not from the last move, so clamping does
// not add up and a pointer brought back restores the offset. With travel 150 and maximum 600, 30
// pixels scroll by 120. The pointer may leave the bar meanwhile.
bool scroll_bar_drag(const scenepaint_ctx* ctx, scroll_view* view, double px, double py) {
  const uint32_t axis = view->drag_axis;
  if (axis == SCROLL_AXIS_NONE) return false;
  const double travel = scroll_thumb_travel(ctx, view, axis);
  // A thumb that cannot move would make the division below fail.
  if (!(travel > 0)) return false;
  const double moved = (axis == SCROLL_AXIS_VERTICAL ? py : px) - view->drag_start_pointer;
  if (axis == SCROLL_AXIS_VERTICAL) {
    const double before = view->offset_y;
    scroll_to(view, view->offset_x, view->drag_start_offset + moved * scroll_max_y(view) / travel);
    return view->offset_y != before;
  }
  const double before = view->offset_x;
  scroll_to(view, view->drag_start_offset + moved * scroll_max_x(view) / travel, view->offset_y);
  return view->offset_x != before;
}

void scroll_end_drag(scroll_view* view) { view->drag_axis = SCROLL_AXIS_NONE; }

// Track 200 with 10 of 50 items visible gives 40; with 10 of 1000 it gives 2, raised to the
// minimum. The track's limit comes last, so a track shorter than the minimum is filled exactly.
uint64_t scroll_thumb_length(uint64_t track, uint64_t visible, uint64_t total, uint64_t minimum) {
  if (total == 0) return track;
  uint64_t length = track * visible / total;
  if (length < minimum) length = minimum;
  if (length > track) length = track;
  return length;
}

uint64_t scroll_thumb_pos(uint64_t track, uint64_t length, uint64_t first, uint64_t total,
                          uint64_t visible) {
  // Besides answering for a thumb that cannot move, this keeps the unsigned subtractions below
  // from wrapping and the divisor above zero.
  if (visible >= total || length >= track) return 0;
  // Track 200, length 40 and 10 of 50 visible: first 20 gives 80, and first 40, the last possible,
  // gives 160, where the thumb meets the track's end. first must not exceed total - visible.
  return (track - length) * first / (total - visible);
}

void scroll_draw_overlay_thumb(painter& p, uint64_t total, uint64_t visible, uint64_t first,
                               uint32_t colour, bool active, double x, double y, double w, double h,
                               double scale) {
  if (visible == 0 || visible >= total) return;
  const double thickness = (active ? OVERLAY_WIDE : OVERLAY_THIN) * scale;
  // Negative heights become 0 first, since converting a negative double to an unsigned integer is
  // undefined.
  const uint64_t track = h > 0 ? static_cast<uint64_t>(h) : 0;
  const double min = OVERLAY_MIN * scale;
  const uint64_t minimum = min > 0 ? static_cast<uint64_t>(min) : 0;
  const uint64_t length = scroll_thumb_length(track, visible, total, minimum);
  const uint64_t position = scroll_thumb_pos(track, length, first, total, visible);
  // Set against the right edge, with half the thickness as radius for round ends. At scale 2 an
  // active thumb is 12 wide and begins 16 left of that edge.
  painter_fill_rrect(p, colour, x + w - thickness - OVERLAY_MARGIN * scale,
                     y + static_cast<double>(position), thickness, static_cast<double>(length),
                     thickness / 2);
}

}  // namespace tarn
