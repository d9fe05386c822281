// The single-line text field painter: the field's box, the visible part of its text scrolled
// horizontally, the selection band, a marked range, the input-method composition underline, the
// caret and the focus bar, all from a line-edit state over the field's buffer. Also the measuring
// callback through which the edit buffer turns byte offsets into pixel widths, and the text
// origin, size and line box the form layer places its own caret and maps clicks with.
//
// Every x is in pixels. With scroll x s and text x tx, byte offset i sits at tx + W(i) - s, W
// being the width of the first i bytes measured as a text of their own. Secret text is measured
// and drawn as bullets written into a 1024-byte buffer on the stack, so at most
// SCENEPAINT_FIELD_BULLETS characters of a secret field are ever shown or counted.
#pragma once

#include <cstdint>

#include "base/lineedit.h"
#include "tarn/scene/scene_node.h"
#include "tarn/scene/scenepaint.h"

namespace tarn {

constexpr uint64_t SCENEPAINT_FIELD_MASK_BYTES = 1024;
constexpr uint64_t SCENEPAINT_FIELD_MASK_CAPACITY = SCENEPAINT_FIELD_MASK_BYTES - 1;
constexpr uint64_t SCENEPAINT_FIELD_BULLETS = SCENEPAINT_FIELD_MASK_CAPACITY / 3;

// The context argument of the measure callback.
struct field_measure_ctx {
  scenepaint_ctx* ctx;
  const scene_node* node;
  uint32_t secret;  // 1: measure bullets in place of the bytes
};

field_measure_ctx* scenepaint_field_measure_ctx(field_measure_ctx* out, scenepaint_ctx* ctx,
                                                const scene_node* node);
// The measure callback: the width of n bytes in the node's text style at its text size.
double scenepaint_field_measure(void* context, const uint8_t* text, uint64_t n,
                                const base::lineedit_measure* cell);
// The function cell holding scenepaint_field_measure, for lineedit_prefix_width.
extern const base::lineedit_measure scenepaint_field_measure_cell;

// The style's text size when set, else the theme's, scaled.
double scenepaint_text_size(const scenepaint_ctx* ctx, const scene_node* node);
// The node's x plus its horizontal padding, scaled.
double scenepaint_text_x(const scenepaint_ctx* ctx, const scene_node* node);
// The baseline centred in the node's box; the line box (top, height) from the font's ascent and
// descent around it, both whole pixels.
double scenepaint_text_baseline(const scenepaint_ctx* ctx, const scene_node* node, double& out_top,
                                double& out_height);

// W(index): secret when the node or the edit state is.
double scenepaint_field_prefix_width(scenepaint_ctx* ctx, const scene_node* node,
                                     const base::lineedit_state* edit, uint64_t index);
double scenepaint_field_caret_x(scenepaint_ctx* ctx, const scene_node* node,
                                const base::lineedit_state* edit, double scroll);
// False without a composition; else the underline's x, y, width and thickness (at least 1 px).
bool scenepaint_field_comp_line(scenepaint_ctx* ctx, const scene_node* node,
                                const base::lineedit_state* edit, double& out_x, double& out_y,
                                double& out_w, double scroll, double& out_thickness);
// A secret node makes the edit state secret (so its text cannot be copied out); otherwise a
// secret edit state makes the node secret.
void scenepaint_field_sync_secret(scene_node* node, base::lineedit_state* edit);

// The band of bytes [a, b) over the line box, clipped to [tx, right].
void scenepaint_field_band(scenepaint_ctx* ctx, const scene_node* node,
                           const base::lineedit_state* edit, uint64_t a, uint64_t b, double scroll,
                           double tx, double right, double top, double height, uint32_t colour);
// The bytes [a, b) drawn from their own x on the baseline, cut at the right limit.
void scenepaint_field_run(scenepaint_ctx* ctx, const scene_node* node,
                          const base::lineedit_state* edit, uint64_t a, uint64_t b, double scroll,
                          double tx, double right, double baseline, uint32_t colour);

// Paints the field. The node is not changed; the edit state may become secret.
void scenepaint_field(scenepaint_ctx* ctx, const scene_node* node, base::lineedit_state* edit,
                      uint64_t caret_visible, uint64_t mark_start, uint64_t mark_end, double scroll);

}  // namespace tarn
