// Canvas widgets and tiles: their builders, the style rules they add once per build, the one
// callback cell they share and the hooks that call it.
#include "tarn/form/form_build.h"
#include "tarn/form/form_context.h"
#include "tarn/form/form_nodes.h"
#include "theme/scenetheme.h"

namespace tarn {
namespace {

// What the callbacks are told of a node's state.
constexpr uint64_t STATE_CHECKED = 1, STATE_HOVER = 2, STATE_PRESSED = 4, STATE_FOCUSED = 8,
                   STATE_DISABLED = 0x10;

// When a class's rules were last added: the build counter then, plus one (0 = never), and where
// in the sheet the first of them went.
struct rule_stamp {
  uint64_t build;
  uint64_t index;
};

// Shared by every instance: the cell given last serves every canvas widget and tile.
const form_paint_hook* widget_cell = nullptr;
rule_stamp widget_rules{};
rule_stamp tile_rules{};

void add_rule(uint32_t tag, uint32_t state, const style_base* base) {
  style_selector any, selector;
  sheet_selector_class(&any, tag);
  sheet_selector_with_state(&selector, &any, state);
  sheet_add_rule(form_style_sheet(), &selector, base);
}

// True once per build for each class. The counter alone would not do: two form instances, or a
// window started again, reach the same count with a sheet that lacks the rules, so the rule the
// stamp points at must still be there and be the class's own.
bool rules_missing(rule_stamp& stamp, uint32_t tag) {
  const uint64_t now = form_ctx().build_count + 1;
  const style_rule* first = sheet_rule_at(form_style_sheet(), stamp.index);
  if (stamp.build == now && first != nullptr && first->selector.class_count == 1 &&
      first->selector.classes[0] == tag)
    return false;
  stamp = {now, sheet_count(form_style_sheet())};
  return true;
}

// The toolkit draws neither face nor text of its own; hover and press tint the background.
void add_widget_rules() {
  style_base plain, clear, clear_text, hover, pressed;
  style_init(&plain);
  style_with_background(&clear, &plain, style_colour_none());
  style_with_text_colour(&clear_text, &clear, style_colour_none());
  add_rule(FORM_CLASS_CANVAS_WIDGET, STATE_ANY, &clear_text);
  style_with_background(&hover, &plain, style_colour_palette(theme::SCENE_FACE_HOVER));
  add_rule(FORM_CLASS_CANVAS_WIDGET, VISUAL_HOVER, &hover);
  style_with_background(&pressed, &plain, style_colour_palette(theme::SCENE_FACE_PRESSED));
  add_rule(FORM_CLASS_CANVAS_WIDGET, VISUAL_PRESSED, &pressed);
}

// Tiles have no border in any state.
void add_tile_rules() {
  style_base plain, borderless, hover, hover_borderless, pressed, pressed_borderless;
  style_init(&plain);
  style_with_border_width(&borderless, &plain, 0);
  add_rule(FORM_CLASS_TILE, STATE_ANY, &borderless);
  style_with_background(&hover, &plain, style_colour_palette(theme::SCENE_FACE_HOVER));
  style_with_border_width(&hover_borderless, &hover, 0);
  add_rule(FORM_CLASS_TILE, VISUAL_HOVER, &hover_borderless);
  style_with_background(&pressed, &plain, style_colour_palette(theme::SCENE_FACE_PRESSED));
  style_with_border_width(&pressed_borderless, &pressed, 0);
  add_rule(FORM_CLASS_TILE, VISUAL_PRESSED, &pressed_borderless);
}

uint64_t hover_press_focus(const scene_node* node) {
  return (node_is_hovered(node) ? STATE_HOVER : 0) | (node_is_pressed(node) ? STATE_PRESSED : 0) |
         (node_is_focused(node) ? STATE_FOCUSED : 0);
}

uint64_t every_state(const scene_node* node) {
  return hover_press_focus(node) | (node_is_checked(node) ? STATE_CHECKED : 0) |
         (node_is_disabled(node) ? STATE_DISABLED : 0);
}

void call_widget_cell(uint64_t value, const scene_node* node, uint64_t state) {
  if (widget_cell == nullptr || widget_cell->paint == nullptr) return;
  widget_cell->paint(value, static_cast<int64_t>(node_x(node)), static_cast<int64_t>(node_y(node)),
                     static_cast<int64_t>(node_w(node)), static_cast<int64_t>(node_h(node)), state,
                     widget_cell);
}

}  // namespace

uint64_t form_add_canvas_widget(uint64_t parent, uint64_t id, const char* text, uint64_t w,
                                uint64_t h, uint64_t value, const form_paint_hook* cell) {
  const uint64_t node = form_add_button(parent, text, id);
  if (form_is_none(node)) return FORM_NONE;
  scene_tree* tree = form_tree();
  form_node_set_size(node, w, h);
  scene_set_paint_hook(tree, node, value, &form_canvas_widget_hook_cell);
  scene_add_class(tree, node, FORM_CLASS_CANVAS_WIDGET);
  widget_cell = cell;
  if (rules_missing(widget_rules, FORM_CLASS_CANVAS_WIDGET)) add_widget_rules();
  return node;
}

uint64_t form_add_tile(uint64_t parent, uint64_t id, const char* text, uint64_t w, uint64_t h,
                       uint64_t value, const form_paint_hook* cell) {
  const uint64_t node = form_add_canvas_widget(parent, id, text, w, h, value, cell);
  if (form_is_none(node)) return FORM_NONE;
  scene_add_class(form_tree(), node, FORM_CLASS_TILE);
  if (rules_missing(tile_rules, FORM_CLASS_TILE)) add_tile_rules();
  return node;
}

void form_canvas_widget_hook(uint64_t value, scenepaint_ctx*, scene_node* node,
                             const scene_paint_hook_cell*) {
  if (form_node_unplaced(node)) return;
  call_widget_cell(value, node, hover_press_focus(node));
}

void form_canvas_widget_hook_full(uint64_t value, scenepaint_ctx*, scene_node* node,
                                  const scene_paint_hook_cell*) {
  if (form_node_unplaced(node)) return;
  call_widget_cell(value, node, every_state(node));
}

void form_canvas_widget_hook_boxed(uint64_t value, scenepaint_ctx* ctx, scene_node* node,
                                   const scene_paint_hook_cell*) {
  if (form_node_unplaced(node)) return;
  form_paint_node_without_text(ctx, node);
  call_widget_cell(value, node, every_state(node));
}

const scene_paint_hook_cell form_canvas_widget_hook_cell{form_canvas_widget_hook};
const scene_paint_hook_cell form_canvas_widget_full_hook_cell{form_canvas_widget_hook_full};
const scene_paint_hook_cell form_canvas_widget_boxed_hook_cell{form_canvas_widget_hook_boxed};

void form_build_forget_for_tests() {
  widget_cell = nullptr;
  widget_rules = {};
  tile_rules = {};
  form_set_accent_icon_buttons(false);
}

}  // namespace tarn
