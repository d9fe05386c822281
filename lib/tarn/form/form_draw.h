// One-off drawing on the app canvas, for draw callbacks and overlays: labels and buttons as
// temporary scene nodes, icon glyphs, cards and the progress bar's paint hook. Everything goes
// through the drawing bridge's app painter in its scene theme; palette words are drawn opaque.
#pragma once

#include <cstdint>

#include "tarn/scene/scenepaint.h"
#include "tarn/scene/scene_tree.h"

namespace tarn {

// The logical height of a line of label text: one-off labels, popup items and list rows centre
// their labels in it.
constexpr uint64_t FORM_LABEL_HEIGHT = 24;

// A label FORM_LABEL_HEIGHT logical units high, its text in that palette word.
void form_draw_label_text(double x, double y, double w, const char* text, uint64_t palette);
// A label 24 pixels high in the default style.
void frame_draw_text_node(double x, double y, double w, const char* text);
// text may be null.
void frame_draw_button(double x, double y, double w, double h, const char* text, bool focused);
// Checked, its text on the accent; focused adds a ring around it.
void frame_draw_accent_button(double x, double y, double w, double h, const char* text,
                              bool focused);
// One glyph of the icon font from x, its top at y; nothing without the icon font. Code points
// U+0800..U+FFFF (the icon font's private-use glyphs among them).
void frame_draw_icon(uint64_t code_point, double x, double y, double size, uint32_t colour);
// Raised body with a soft shadow that sits 3 pixels low; pixel sizes.
void frame_draw_card(double x, double y, double w, double h);
// Paint hook of a progress node: its value 0..100 as a fill at least as wide as it is high.
void form_paint_progress(uint64_t argument, scenepaint_ctx* ctx, scene_node* node,
                         const scene_paint_hook_cell* cell);
extern const scene_paint_hook_cell form_progress_hook;

// A palette word of the bridge's scene theme, opaque, as the painter takes it.
uint32_t form_palette_opaque(uint64_t word);

}  // namespace tarn
