// Geometry the control painters share with their callers: the mark size of check boxes, radio
// buttons and switches, the label offset beside a mark, the thumb of a scroll bar, the track and
// thumb of a slider and the bar and fill of a progress bar; also the state flags a control hands
// to its temporary part nodes and the colour of its marks. Everything here is computed from the
// node and the paint context's theme alone and draws nothing, so the scroll views and the form
// layer can hit-test and size exactly what the painters draw.
#pragma once

#include <cstdint>

#include "tarn/scene/flex.h"
#include "tarn/scene/scenepaint.h"

namespace tarn {

struct scene_node;

// A rectangle in canvas pixels, as the painters draw it.
struct ctl_box {
  double x, y, w, h;
};

// Hover, pressed, focused, disabled and checked of the node; the secret flag is dropped.
uint32_t ctl_state_flags(const scene_node* node);

// Side of the square mark: 20 logical units, shrunk to fit a short node, never below 8 pixels.
double ctl_control_size(const scenepaint_ctx* ctx, const scene_node* node);
// Palette word: disabled text when disabled, text on accent when on, else text.
uint32_t ctl_mark_colour(const scenepaint_ctx* ctx, const scene_node* node, bool on);
double ctl_label_x(const scenepaint_ctx* ctx, double mark_width);

// The scroll bar's thumb. The node's measured height (vertical bar) or width (horizontal) is the
// visible fraction in per mille; its value the position in per mille.
void ctl_scroll_thumb(const scenepaint_ctx* ctx, const scene_node* node, double* x, double* y,
                      double* w, double* h);
flex_rect* ctl_scroll_thumb_rect(flex_rect* out, const scenepaint_ctx* ctx, const scene_node* node);

flex_rect* ctl_slider_track(flex_rect* out, const scenepaint_ctx* ctx, const scene_node* node);
flex_rect* ctl_slider_thumb(flex_rect* out, const scenepaint_ctx* ctx, const scene_node* node);

// The progress bar's thin bar across the node's middle, the corner radius of its parts in
// logical units, and the width of its fill (0: no fill).
ctl_box ctl_progress_bar(const scenepaint_ctx* ctx, const scene_node* node);
uint64_t ctl_progress_radius(const scenepaint_ctx* ctx, const scene_node* node);
double ctl_progress_fill_w(const scenepaint_ctx* ctx, const scene_node* node);

}  // namespace tarn
