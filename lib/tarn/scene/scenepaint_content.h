// The inside of a scene node and its size: the icon or picture content placed by the node's
// content alignment (start and end swap for right-to-left text), the node's text in its text
// style, cut with "..." or wrapped over the node's line count, secret text shown as bullets, and
// the intrinsic size the measure pass asks for. Also the paint sequences that put a node
// together: box, content, text and focus indicator, with or without the custom-paint hook, and
// the reduced sequence for a node drawn under a transform.
//
// Secret text is never drawn or measured as itself: at most SCENEPAINT_SECRET_BULLETS bullets
// stand in for it, written into a buffer on the caller's stack.
#pragma once

#include <cstdint>

#include "tarn/scene/scene_node.h"
#include "tarn/scene/scenepaint.h"
#include "tarn/scene/xform_stack.h"
#include "tarn/text_style.h"

namespace tarn {

struct ttf_face;

constexpr uint64_t SCENEPAINT_SECRET_BYTES = 96;  // the bullet buffer: 32 bullets of three bytes
constexpr uint64_t SCENEPAINT_SECRET_BULLETS = SCENEPAINT_SECRET_BYTES / 3;

// Content (icons and pictures).
void scenepaint_content(scenepaint_ctx* ctx, const scene_node* node);
void scenepaint_content_transformed(scenepaint_ctx* ctx, const scene_node* node,
                                    const xform_stack* stack);
// Content size in pixels: a missing side takes the other's value, neither gives
// SCENE_METRIC_TEXT_SIZE.
void scenepaint_content_size(const scenepaint_ctx* ctx, const scene_node* node, double& out_w,
                             double& out_h);
// Places content and text in the box (bx, by, bw, bh) by the node's content alignment.
void scenepaint_content_place(const scenepaint_ctx* ctx, const scene_node* node, double& out_x,
                              double& out_y, double& out_w, double& out_h, double bx, double by,
                              double bw, double bh, double& out_text_x, double& out_text_w);
// 0 for no tint; palette word 12 for a tinted disabled node; else the tint as 0xRRGGBB.
uint32_t scenepaint_content_tint(const scenepaint_ctx* ctx, const scene_node* node);

// Text.
void scenepaint_text(scenepaint_ctx* ctx, const scene_node* node);
// Draws the node's text as it is (the caller has masked secret text already).
void scenepaint_draw_text(scenepaint_ctx* ctx, const scene_node* node);
// One U+2022 per code point while three more bytes fit; no terminator; returns the bytes written.
uint64_t scenepaint_mask_secret(const char* text, uint64_t len, char* out, uint64_t capacity);
text_style& scenepaint_text_style(text_style& out, const scenepaint_ctx* ctx,
                                  const scene_node* node, double size);
uint32_t scenepaint_text_align(const scene_node* node);  // 0 left, 1 centre, 2 right
double scenepaint_line_height(const scenepaint_ctx* ctx, const scene_node* node);
double scenepaint_padding_y_of(const scenepaint_ctx* ctx, const scene_node* node);
uint32_t scenepaint_direction(const scene_node* node);  // 0 automatic, 1 left to right, 2 right to left
bool scenepaint_is_rtl(const scene_node* node);
// Makes the style's font face the current font when the painter has it; returns the earlier one.
ttf_face* scenepaint_use_style_font(scenepaint_ctx* ctx, const scene_node* node);
void scenepaint_restore_font(scenepaint_ctx* ctx, ttf_face* font);

// Measuring, in pixels with paddings; secret text counts as its bullets.
void scenepaint_measure(scenepaint_ctx* ctx, const scene_node* node, double& out_w, double& out_h);
void scenepaint_measure_plain(scenepaint_ctx* ctx, const scene_node* node, double& out_w,
                              double& out_h);

// Text widths already taken during one measure walk, so that the labels that repeat a text in the
// same style and font (every row's caption, every tile's pin button) are measured once. A width
// is a function of the font, the text tables, the style and the bytes, and none of them changes
// inside a walk; the key holds them all and the bytes are kept here. A full memo measures plainly.
constexpr uint64_t WIDTH_MEMO_SLOTS = 128;  // a power of two
constexpr uint64_t WIDTH_MEMO_BYTES = 4096;
constexpr uint64_t WIDTH_MEMO_KEY_WORDS = 20;
struct scenepaint_width_memo {
  uint64_t key[WIDTH_MEMO_SLOTS][WIDTH_MEMO_KEY_WORDS];
  uint32_t text_at[WIDTH_MEMO_SLOTS];
  uint32_t text_len[WIDTH_MEMO_SLOTS];
  double width[WIDTH_MEMO_SLOTS];
  uint8_t used[WIDTH_MEMO_SLOTS];
  uint64_t slots_used;
  uint64_t bytes_used;
  char bytes[WIDTH_MEMO_BYTES];
};
void scenepaint_width_memo_init(scenepaint_width_memo* memo);
// scenepaint_measure with the text widths taken through the memo; the same sizes.
void scenepaint_measure_memo(scenepaint_ctx* ctx, const scene_node* node, double& out_w, double& out_h,
                             scenepaint_width_memo* memo);
// The lines the text needs at a width (1 .. limit) and the height they take with the paddings.
uint64_t scenepaint_measure_height(scenepaint_ctx* ctx, const scene_node* node, uint64_t limit,
                                   double& out_h, double width);

// Paint sequences.
void scenepaint_plain(scenepaint_ctx* ctx, const scene_node* node);  // box, content, text, focus
void scenepaint_hooked(scenepaint_ctx* ctx, scene_node* node);  // the custom-paint hook, then plain
void scenepaint_node(scenepaint_ctx* ctx, scene_node* node);  // labels plain, others hooked
// Fills, border, focus and text only, all opaque, under the stack's current transform.
void scenepaint_node_transformed(scenepaint_ctx* ctx, scene_node* node, const xform_stack* stack);

}  // namespace tarn
