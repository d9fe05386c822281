// The builders an app's build callback makes its window with (rows, boxes, separators, labels,
// buttons, icon buttons, canvas widgets and tiles), the paint hooks the scene painter calls for
// icon buttons and canvas widgets, and the drawing helpers of an app's own paint callbacks.
// Builders return the tree index of the node they made, or FORM_NONE on a full tree.
#pragma once

#include <cstdint>
#include <vector>

#include "tarn/scene/scene_node.h"
#include "tarn/scene/scene_tree.h"

namespace tarn {

// Class tags of every canvas widget and of every tile (a tile carries both).
constexpr uint32_t FORM_CLASS_CANVAS_WIDGET = 7771;
constexpr uint32_t FORM_CLASS_TILE = 7776;

// An app's canvas-widget paint callback, called through its cell with the cell's address:
// value as given to the builder, the node's box in canvas pixels, state 2 hover | 4 pressed |
// 8 focused.
struct form_paint_hook {
  void (*paint)(uint64_t value, int64_t x, int64_t y, int64_t w, int64_t h, uint64_t state,
                const form_paint_hook* cell);
};

uint64_t form_add_row(uint64_t parent);
uint64_t form_add_box(uint64_t parent, uint64_t w, uint64_t h);
uint64_t form_add_separator(uint64_t parent);
// Texts are kept by reference: they must outlive the build.
uint64_t form_add_label(uint64_t parent, const char* text);
uint64_t form_add_button(uint64_t parent, const char* text, uint64_t id);
uint64_t form_add_checked_button(uint64_t parent, const char* text, uint64_t id);
uint64_t form_add_icon_button(uint64_t parent, uint64_t code_point, const char* text, uint64_t id);
// The cell given last serves every canvas widget and tile.
uint64_t form_add_canvas_widget(uint64_t parent, uint64_t id, const char* text, uint64_t w,
                                uint64_t h, uint64_t value, const form_paint_hook* cell);
uint64_t form_add_tile(uint64_t parent, uint64_t id, const char* text, uint64_t w, uint64_t h,
                       uint64_t value, const form_paint_hook* cell);

// Icon buttons take palette word 13 (text on the accent) while this is set; nothing in the
// system sets it.
void form_set_accent_icon_buttons(bool on);

// The paint hooks, each called by the scene painter after the node's own box. The builders
// install the first two; the others are offered for apps that install them themselves.
// An icon button: its face without text, its glyph centred on it.
void form_paint_icon_button(uint64_t accent, scenepaint_ctx* ctx, scene_node* node,
                            const scene_paint_hook_cell* cell);
extern const scene_paint_hook_cell form_icon_button_hook;
// The app's cell with state 2 hover | 4 pressed | 8 focused.
void form_canvas_widget_hook(uint64_t value, scenepaint_ctx* ctx, scene_node* node,
                             const scene_paint_hook_cell* cell);
extern const scene_paint_hook_cell form_canvas_widget_hook_cell;
// The app's cell with 1 checked and 0x10 disabled reported too; the boxed one paints the node's
// face (without text) first.
void form_canvas_widget_hook_full(uint64_t value, scenepaint_ctx* ctx, scene_node* node,
                                  const scene_paint_hook_cell* cell);
extern const scene_paint_hook_cell form_canvas_widget_full_hook_cell;
void form_canvas_widget_hook_boxed(uint64_t value, scenepaint_ctx* ctx, scene_node* node,
                                   const scene_paint_hook_cell* cell);
extern const scene_paint_hook_cell form_canvas_widget_boxed_hook_cell;
// The toolkit's generic painting of the node with its text left out: face, state colours and
// focus look.
void form_paint_node_without_text(scenepaint_ctx* ctx, scene_node* node);
// A button without a face of its own until hovered, its text centred on the accent's text colour.
void form_paint_flat_button(uint64_t ignored, scenepaint_ctx* ctx, scene_node* node,
                            const scene_paint_hook_cell* cell);
extern const scene_paint_hook_cell form_flat_button_hook;

// An icon word (0 none; bit 63 an icon-font glyph; a registered symbol record; else a colour
// tile 0xRRGGBB) in the square (x, y, side); label's first character on a colour tile.
void form_draw_icon(uint64_t icon, int64_t x, int64_t y, uint64_t side, const char* label);
uint64_t form_text_width(const char* text, uint64_t size);
// Colour code 1..9 of the theme.
void form_draw_text(int64_t x, int64_t baseline, int64_t w, const char* text, uint64_t size,
                    bool bold, uint64_t colour_code);
// Character by character, stopping at the width; true only for an empty text.
bool form_draw_run(int64_t x, int64_t baseline, int64_t w, const char* text, uint64_t size,
                   bool bold, uint32_t colour);
// form_draw_run with one caret measure per character: the reference its single walk keeps to.
bool form_draw_run_plain(int64_t x, int64_t baseline, int64_t w, const char* text, uint64_t size,
                         bool bold, uint32_t colour);
// Tests only: the pen offset of each character form_draw_run walks, by its own walk or the plain.
std::vector<int64_t> form_run_pens_for_tests(const char* text, uint64_t size, bool bold, bool plain);
// 0xRRGGBB: 1 text, 2 secondary text, 3 selection, 4 selection text, 5 header, else the list.
uint32_t form_theme_colour(uint64_t role);

// Tests only: the shared words (callback cell, rule stamps, accent flag) back at their start.
void form_build_forget_for_tests();

}  // namespace tarn
