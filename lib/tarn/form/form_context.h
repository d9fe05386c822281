// The form context: every word of one form-layer window in one fixed record, with a fixed-size
// section per kind of form object. Nothing in it is allocated at run time, and switching between
// form instances copies the record whole, so everything that belongs to one window lives here;
// state shared by all instances stays in the modules that own it.
//
// A node word that holds no node holds FORM_NONE, the scene toolkit's none cut to 32 bits. Node
// words are valid only until the next rebuild, which sets them all to none again.
#pragma once

#include <cstdint>

#include "tarn/form/frame.h"
#include "tarn/scene/input.h"
#include "tarn/scene/scene_tree.h"
#include "tarn/scene/style_sheet.h"

namespace tarn {

constexpr uint64_t FORM_NONE = 0xFFFFFFFF;
inline bool form_is_none(uint64_t node) { return node == FORM_NONE; }

// Room kept for the scene toolkit's records: the records only need to fit.
constexpr uint64_t FORM_TREE_BYTES = 163840;
constexpr uint64_t FORM_SHEET_BYTES = 65536;
constexpr uint64_t FORM_DISPATCHER_BYTES = 8192;

// Slots per window of each kind of form object; a build past them makes nodes without a slot.
constexpr uint64_t FORM_MAX_FOCUS_RINGS = 8;
constexpr uint64_t FORM_MAX_FIELDS = 24;
constexpr uint64_t FORM_FIELD_TEXT_BYTES = 256;  // 255 bytes of text and a NUL
constexpr uint64_t FORM_TEXTAREA_BYTES = 4096;
constexpr uint64_t FORM_TEXTAREA_LINE_BYTES = 320;
constexpr uint64_t FORM_MAX_LISTS = 8;
constexpr uint64_t FORM_LIST_MAX_COLUMNS = 6;
constexpr uint64_t FORM_LIST_MARK_BYTES = 512;  // one bit for each of rows 0..4095
constexpr uint64_t FORM_LIST_CELL_BYTES = 200;
constexpr uint64_t FORM_MAX_VALUES = 24;
constexpr uint64_t FORM_MAX_CANVAS_NODES = 12;
constexpr uint64_t FORM_MAX_A11Y_LABELS = 16;
constexpr uint64_t FORM_MAX_IMAGE_VIEWS = 16;
constexpr uint64_t FORM_MAX_EDITORS = 2;
constexpr uint64_t FORM_DIALOG_INPUT_BYTES = 256;
// Keys of one step the launcher can still walk back over.
constexpr uint64_t FORM_KEY_RING_SIZE = 256;

// Defaults of a fresh record, in logical units where they are sizes.
constexpr uint64_t FORM_LIST_ROW_HEIGHT = 28;
constexpr uint64_t FORM_IMAGE_ZOOM = 100;  // per cent
constexpr uint64_t FORM_DIALOG_BUTTONS = 2;
constexpr uint64_t FORM_DIALOG_NO_PROGRESS = 255;

// The app's build callback, called through its cell with the cell's address.
struct form_build_hook {
  void (*build)(const form_build_hook* cell);
};

struct form_fields {
  char texts[FORM_MAX_FIELDS][FORM_FIELD_TEXT_BYTES];
  uint64_t carets[FORM_MAX_FIELDS];
  uint64_t ids[FORM_MAX_FIELDS];
  uint64_t nodes[FORM_MAX_FIELDS];
  uint64_t count;
  uint8_t caret_visible;  // shared with the text area
  uint8_t password[FORM_MAX_FIELDS];
};

struct form_key_state {
  uint64_t key_count;
  uint64_t resize_count_seen;
  uint64_t last_key;
  uint64_t last_caret_toggle_ms;
  // Where the pointer was last seen, in canvas pixels: a press held over a rebuild is replayed
  // there.
  uint64_t pointer_x, pointer_y;
  uint64_t recent_keys[FORM_KEY_RING_SIZE];  // key n (from 1) at n % size
};

struct form_textarea {
  char text[FORM_TEXTAREA_BYTES];
  char line[FORM_TEXTAREA_LINE_BYTES];
  uint64_t caret;
  uint64_t first_line;
  uint64_t node;
};

struct form_popup {
  uint8_t open;
  uint64_t x, y, width;
  uint64_t item_count;
  const char* items;
  uint64_t hovered_row;
  uint64_t chosen_plus_one;
};

// A list's cell texts, called through its cell with the cell's address: row FORM_NONE asks for a
// column's header. The text must stay valid until the next call.
struct list_cell_hook {
  const char* (*text)(uint64_t row, uint64_t column, const list_cell_hook* cell);
};
// Whether a row takes what is dragged over it.
struct list_drop_hook {
  bool (*accepts)(uint64_t row, const list_drop_hook* cell);
};

struct form_lists {
  uint64_t count;
  uint64_t ids[FORM_MAX_LISTS];
  uint64_t nodes[FORM_MAX_LISTS];
  uint64_t rows[FORM_MAX_LISTS];
  uint64_t columns[FORM_MAX_LISTS];
  uint64_t first_row[FORM_MAX_LISTS];
  uint64_t selected[FORM_MAX_LISTS];
  uint8_t header[FORM_MAX_LISTS];
  uint64_t row_height[FORM_MAX_LISTS];
  uint8_t text_list[FORM_MAX_LISTS];
  uint8_t two_line[FORM_MAX_LISTS];
  const uint64_t* row_icons[FORM_MAX_LISTS];
  uint8_t click_activates[FORM_MAX_LISTS];
  uint8_t keys_do_not_activate[FORM_MAX_LISTS];
  const uint8_t* separator_maps[FORM_MAX_LISTS];
  const uint8_t* indent_maps[FORM_MAX_LISTS];
  uint64_t right_aligned[FORM_MAX_LISTS];
  uint8_t hover_enabled[FORM_MAX_LISTS];
  uint64_t hover_list;  // slot + 1, 0 = none
  uint64_t hover_row;   // row + 1, 0 = none
  uint64_t column_widths[FORM_MAX_LISTS][FORM_LIST_MAX_COLUMNS];
  const list_cell_hook* cells[FORM_MAX_LISTS];
  uint64_t last_click_row;
  uint64_t last_click_ms;
  uint64_t clicked_header_column;
  uint8_t marks[FORM_MAX_LISTS][FORM_LIST_MARK_BYTES];
  uint8_t multi_select[FORM_MAX_LISTS];
  uint64_t anchors[FORM_MAX_LISTS];
  uint8_t item_drag[FORM_MAX_LISTS];
  uint8_t no_focus_activation[FORM_MAX_LISTS];
  uint8_t centred_baseline[FORM_MAX_LISTS];
  const list_drop_hook* drop_cells[FORM_MAX_LISTS];
  uint8_t drop_filter[FORM_MAX_LISTS];
  uint64_t press_list, press_row;
  uint8_t item_dragging;
  uint64_t scrollbar_drag_list;
  uint64_t drag_source_id, drag_source_row;
  uint64_t drop_list_id, drop_row, drop_x, drop_y;
  uint64_t drop_target_list, drop_target_row;
  char cell_buffer[FORM_LIST_CELL_BYTES];
};

// Values of nodes bound to the app's keys; keys and values outlive rebuilds, nodes do not.
struct form_values {
  uint64_t keys[FORM_MAX_VALUES];
  int64_t values[FORM_MAX_VALUES];
  uint64_t nodes[FORM_MAX_VALUES];
  uint64_t count;
  // A changed key that a step with a result of its own could not report; 0 = none.
  uint64_t held_key;
};

struct fnode_draw_cell;
struct fnode_user_paint_hook;
struct fnode_field_box_hook;

struct form_canvas_nodes {
  uint64_t count;
  uint64_t nodes[FORM_MAX_CANVAS_NODES];
  const fnode_draw_cell* draw_cells[FORM_MAX_CANVAS_NODES];  // each node's draw callback
  // The app's cells of the hooks no builder installs; null = nothing drawn.
  const fnode_user_paint_hook* user_paint;
  const fnode_field_box_hook* field_box_paint;
};

struct form_a11y_labels {
  uint64_t ids[FORM_MAX_A11Y_LABELS];
  const char* texts[FORM_MAX_A11Y_LABELS];
  uint64_t count;
  uint64_t activated_id;
};

struct form_image_views {
  uint64_t count;
  uint64_t ids[FORM_MAX_IMAGE_VIEWS];
  uint64_t nodes[FORM_MAX_IMAGE_VIEWS];
  const uint8_t* pixels[FORM_MAX_IMAGE_VIEWS];
  uint64_t widths[FORM_MAX_IMAGE_VIEWS];
  uint64_t heights[FORM_MAX_IMAGE_VIEWS];
  uint64_t zooms[FORM_MAX_IMAGE_VIEWS];
  uint64_t rotations[FORM_MAX_IMAGE_VIEWS];
  int64_t pan_x[FORM_MAX_IMAGE_VIEWS];
  int64_t pan_y[FORM_MAX_IMAGE_VIEWS];
  uint8_t activate[FORM_MAX_IMAGE_VIEWS];
  uint8_t selecting[FORM_MAX_IMAGE_VIEWS];
  uint8_t selection_valid[FORM_MAX_IMAGE_VIEWS];
  uint64_t selection_x0[FORM_MAX_IMAGE_VIEWS];
  uint64_t selection_y0[FORM_MAX_IMAGE_VIEWS];
  uint64_t selection_x1[FORM_MAX_IMAGE_VIEWS];
  uint64_t selection_y1[FORM_MAX_IMAGE_VIEWS];
  uint64_t selection_drag_view;
  uint64_t anchor_x, anchor_y;
  uint64_t pan_drag_view;
  uint64_t press_x, press_y;
  int64_t pan_x_at_press, pan_y_at_press;
};

struct form_editor_nodes {
  uint64_t editors[FORM_MAX_EDITORS];
  uint64_t nodes[FORM_MAX_EDITORS];
  uint64_t count;
  uint64_t drag_slot;
};

struct form_dialog {
  uint8_t open;
  const char* title;
  const char* text;
  const char* first_button;
  const char* second_button;  // null: one button
  uint64_t result;            // answering button from 1; 0 = none
  uint64_t focused_button;
  uint64_t kind;
  uint64_t button_count;
  const char* choices;
  uint64_t progress;  // 0..100, or FORM_DIALOG_NO_PROGRESS
  uint8_t cancelled;
  char input[FORM_DIALOG_INPUT_BYTES];
  uint64_t input_caret;
};

// The toolkit's records in the room kept for them.
union form_tree_area {
  scene_tree tree;
  uint8_t bytes[FORM_TREE_BYTES];
};
union form_sheet_area {
  style_sheet sheet;
  uint8_t bytes[FORM_SHEET_BYTES];
};
union form_dispatcher_area {
  input_dispatcher dispatcher;
  uint8_t bytes[FORM_DISPATCHER_BYTES];
};
static_assert(sizeof(scene_tree) <= FORM_TREE_BYTES);
static_assert(sizeof(style_sheet) <= FORM_SHEET_BYTES);
static_assert(sizeof(input_dispatcher) <= FORM_DISPATCHER_BYTES);

// The sections in their order.
struct form_context {
  uint64_t ui_scale;  // 1..4
  uint64_t secondary_press_x, secondary_press_y;
  form_tree_area tree;
  form_sheet_area sheet;
  form_dispatcher_area dispatcher;
  // counters
  uint64_t paint_count;  // since the start
  uint64_t build_count;
  uint64_t a11y_skip;
  uint8_t rebuild_pending;  // in a word of its own
  // focus rings
  uint64_t focus_ring_ids[FORM_MAX_FOCUS_RINGS];
  uint64_t focus_ring_count;
  const form_build_hook* build;
  form_fields fields;
  form_key_state keys;
  form_textarea textarea;
  form_popup popup;
  uint8_t small_labels;
  form_lists lists;
  const char* text_list_texts[FORM_MAX_LISTS];
  form_values values;
  form_canvas_nodes canvas_nodes;
  form_a11y_labels a11y_labels;
  form_image_views image_views;
  form_editor_nodes editors;
  form_dialog dialog;
  frame_state saved_frame;
};

// The record of the current instance; zero at load.
form_context& form_ctx();

// The defaults of a fresh record, later sections' included; every other word stays as it is.
void form_defaults();
// Every node word of every node table := none, before a build makes the nodes again; the data
// beside them (texts, carets, list contents, values) stays.
void form_forget_nodes();
// The host's UI scale as the record keeps it: 0 reads as 1.
void form_set_ui_scale(uint64_t scale);

uint64_t form_scale(uint64_t n);
double form_scale_f(double x);
// The bridge's scene-theme corner radii times the UI scale.
double form_radius_button();
double form_radius_input();
double form_radius_panel();
// a - b, or 0 when b is not smaller.
double form_excess(double a, double b);
// h / 2 on a theme with rounded panels (a fully rounded bar end), else 0.
double form_bar_radius(double h);

scene_tree* form_tree();
style_sheet* form_style_sheet();
input_dispatcher* form_dispatcher();
const form_build_hook*& form_build_cell();
// The node apps build under: the tree's root.
uint64_t form_content_root();
uint64_t form_secondary_press_x();
uint64_t form_secondary_press_y();

// Tests only: the record back to zero.
void form_context_forget_for_tests();

}  // namespace tarn
