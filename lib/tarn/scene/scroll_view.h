// Scroll views: the state of one scrolling area of the scene. A viewport on the canvas, the size
// of the content behind it, the scroll offset, and the two scroll bars that appear when the
// content does not fit. This module keeps the offset inside its range, steps it by lines and
// pages, scrolls rectangles into view, clips painting to the viewport, describes the bars as
// scroll-bar nodes for the control painters, hit-tests and drags their thumbs, draws the thin
// overlay thumb of lists, records smooth-scroll targets and keeps the rubber-band displacement.
//
// A scroll view is a plain record embedded in its owner and zero-filled by it. Nothing here moves
// the offset toward a recorded smooth-scroll target or springs an overscroll back over time.
#pragma once

#include <cstdint>

#include "tarn/scene/flex.h"
#include "tarn/scene/scene_node.h"
#include "tarn/scene/scenepaint.h"

namespace tarn {

struct painter;

// Field order follows the record's layout.
struct scroll_view {
  double viewport_x, viewport_y, viewport_w, viewport_h;  // canvas pixels
  double content_w, content_h;
  double offset_x, offset_y;  // kept in 0..max
  int64_t bar_thickness;      // 0: the bars take no room
  double inset;               // kept clear inside the viewport for the clip and the hit test
  double smooth_target_x, smooth_target_y;
  int64_t smooth_tag;  // -1 or the tag of the pending smooth scroll
  uint32_t smooth_active;
  uint32_t drag_axis;  // 0 none, 1 vertical thumb, 2 horizontal thumb
  double drag_start_pointer;
  double drag_start_offset;
  uint8_t overscroll_on;
  double overscroll_x, overscroll_y;  // within plus or minus 0.3 x the viewport size
  double spring_velocity_x, spring_velocity_y;
  int64_t spring_tag;
  uint64_t last_overscroll_time;
};

enum scroll_axis : uint32_t {
  SCROLL_AXIS_NONE = 0,
  SCROLL_AXIS_VERTICAL = 1,
  SCROLL_AXIS_HORIZONTAL = 2
};

enum scroll_command_code : uint64_t {
  SCROLL_LINE_UP = 1,
  SCROLL_LINE_DOWN = 2,
  SCROLL_LINE_LEFT = 3,
  SCROLL_LINE_RIGHT = 4,
  SCROLL_PAGE_UP = 5,
  SCROLL_PAGE_DOWN = 6,
  SCROLL_TOP = 7,
  SCROLL_BOTTOM = 8,
};

// Canvas pixels, deliberately not scaled: a line is the same on every screen.
constexpr double SCROLL_LINE = 24;

void scroll_set_viewport(scroll_view* view, double x, double y, double w, double h);
void scroll_set_content_size(scroll_view* view, double w, double h);

double scroll_viewport_w(const scroll_view* view);
double scroll_viewport_h(const scroll_view* view);
double scroll_content_w(const scroll_view* view);
double scroll_content_h(const scroll_view* view);
double scroll_offset_x(const scroll_view* view);
double scroll_offset_y(const scroll_view* view);
int64_t scroll_bar_thickness(const scroll_view* view);
double scroll_overscroll_x(const scroll_view* view);
double scroll_overscroll_y(const scroll_view* view);
uint32_t scroll_drag_axis(const scroll_view* view);

void scroll_bars_needed(const scroll_view* view, double thickness, bool* horizontal,
                        bool* vertical);
bool scroll_has_hbar(const scroll_view* view);
bool scroll_has_vbar(const scroll_view* view);
double scroll_visible_w(const scroll_view* view);
double scroll_visible_h(const scroll_view* view);
double scroll_max_x(const scroll_view* view);
double scroll_max_y(const scroll_view* view);
// False and a zero rectangle when the bar is not shown.
bool scroll_vbar_rect(const scroll_view* view, double* x, double* y, double* w, double* h);
bool scroll_hbar_rect(const scroll_view* view, double* x, double* y, double* w, double* h);
double scroll_vfraction(const scroll_view* view);
double scroll_hfraction(const scroll_view* view);
int64_t scroll_vvalue(const scroll_view* view);
int64_t scroll_hvalue(const scroll_view* view);
// Where arrange places the content's top-left corner.
double scroll_content_x(const scroll_view* view);
double scroll_content_y(const scroll_view* view);

void scroll_clamp(scroll_view* view);
void scroll_stop(scroll_view* view);
void scroll_to(scroll_view* view, double x, double y);
void scroll_by(scroll_view* view, double dx, double dy);
// True when the offset changed; unknown commands do nothing.
bool scroll_command(scroll_view* view, uint64_t command);
// The rectangle in content coordinates; a rectangle larger than the view shows its start.
bool scroll_into_view(scroll_view* view, double x, double y, double w, double h);
void scroll_smooth_by(scroll_view* view, uint64_t time, double dx, double dy);

void scroll_set_overscroll(scroll_view* view, bool on);
void scroll_overscroll(scroll_view* view, uint64_t time, double dx, double dy);
double scroll_rubber_step(bool at_start, bool at_end, double o, double d, double limit);

bool scroll_hit_content(const scroll_view* view, double* cx, double* cy, double px, double py);
bool scroll_clip_push(scenepaint_ctx* ctx, const scroll_view* view);
void scroll_clip_pop(scenepaint_ctx* ctx, const scroll_view* view);

scene_node* scroll_bar_node(scene_node* out, const scroll_view* view, bool vertical, int64_t value);
void scroll_paint_bars(scenepaint_ctx* ctx, const scroll_view* view);
// axis 1 vertical, any other horizontal.
flex_rect* scroll_thumb_rect(flex_rect* out, const scenepaint_ctx* ctx, const scroll_view* view,
                             uint32_t axis);
double scroll_thumb_travel(const scenepaint_ctx* ctx, const scroll_view* view, uint32_t axis);

uint32_t scroll_bar_hit(const scroll_view* view, double px, double py);
bool scroll_bar_press(const scenepaint_ctx* ctx, scroll_view* view, double px, double py);
bool scroll_bar_drag(const scenepaint_ctx* ctx, scroll_view* view, double px, double py);
void scroll_end_drag(scroll_view* view);

// The thin thumb at the right edge of a list: counts of items, rows shown and the first row shown.
void scroll_draw_overlay_thumb(painter& p, uint64_t total, uint64_t visible, uint64_t first,
                               uint32_t colour, bool active, double x, double y, double w, double h,
                               double scale);
uint64_t scroll_thumb_length(uint64_t track, uint64_t visible, uint64_t total, uint64_t minimum);
uint64_t scroll_thumb_pos(uint64_t track, uint64_t length, uint64_t first, uint64_t total,
                          uint64_t visible);

}  // namespace tarn
