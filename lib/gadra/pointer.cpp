// Hit testing and the pointer handlers: the pump hands each press, release, move and wheel of a
// window here with window coordinates. A handler changes widget state by kind, posts the turn's
// activation, queues the events of canvases, and on every move sets the pointer shape and the
// hovered flags. Lists and tables have their own file.
#include <algorithm>

#include "base/host_calls.h"
#include "base/osapi.h"
#include "base/surface.h"
#include "base/syscall.h"
#include "gadra/anim.h"
#include "gadra/caret.h"
#include "gadra/conf.h"
#include "gadra/damage.h"
#include "gadra/editor_model.h"
#include "gadra/editor_view.h"
#include "gadra/events.h"
#include "gadra/focus.h"
#include "gadra/paint_field.h"
#include "gadra/paint_image.h"
#include "gadra/paint_ops.h"
#include "gadra/paint_slider.h"
#include "gadra/paint_tabs.h"
#include "gadra/pointer_cells.h"
#include "gadra/popup.h"
#include "gadra/tables.h"
#include "tarn/text/font_set.h"
#include "tarn/text/glyph_cache.h"

namespace gadra {
namespace {

// One set of cells serves all windows. press_target and drop_target hold a widget id plus one, so
// zeroed cells mean no widget. A press stores its widget in press_target, moves with the primary
// button held go to that widget, and the release clears it.
pointer_cells cells{};

// Hover and press animations run at speed 0 with argument 1.
constexpr uint64_t ANIM_SPEED = 0;
constexpr uint64_t ANIM_ARGUMENT = 1;

// Popup menu items lie below a 2-pixel top edge, each a row and 2 pixels of gap high.
constexpr uint64_t MENU_TOP = 2;
constexpr uint64_t MENU_ITEM_GAP = 2;

// Menu bar items start 4 pixels in, each its text and 16 pixels wide; the painter shows 8.
constexpr uint64_t MENU_BAR_LEFT = 4;
constexpr uint64_t MENU_BAR_ITEM_PAD = 16;
constexpr uint64_t MENU_BAR_MAX_ITEMS = 8;

uint64_t kind_of(uint64_t id) { return widget_get(id, WD_KIND); }
bool has_flag(uint64_t id, uint64_t flag) { return (widget_get(id, WD_FLAGS) & flag) != 0; }
// Rewrites the whole flag word, keeping the other bits.
void set_flag(uint64_t id, uint64_t flag, bool on) {
  const uint64_t flags = widget_get(id, WD_FLAGS);
  widget_set(id, WD_FLAGS, on ? flags | flag : flags & ~flag);
}
wrect rect_of(uint64_t id) {
  return wrect_box(widget_get(id, WD_X), widget_get(id, WD_Y), widget_get(id, WD_W),
                   widget_get(id, WD_H));
}
// The text word holds the address of the string.
const char* text_of(uint64_t id) { return reinterpret_cast<const char*>(widget_get(id, WD_TEXT)); }

// A point relative to the widget's top-left corner, packed as a canvas event's value; left of
// or above the widget counts as 0.
uint64_t relative(uint64_t id, uint64_t x, uint64_t y) {
  // Only the top and left are clamped: for a widget at x 100, pointer x 90 gives 0, while a point
  // beyond the right edge gives more than the widget's width.
  return base::win_pair_pack({sat_sub(x, widget_get(id, WD_X)), sat_sub(y, widget_get(id, WD_Y))});
}

uint64_t press_target() { return from_plus_one(cells.press_target); }

// ---- popup menu windows ----

// The item under window y, or WIDGET_NONE above the items or past the last.
uint64_t menu_item_at(uint64_t window, uint64_t y) {
  if (y < MENU_TOP) return WIDGET_NONE;
  // The gap belongs to the item above it. With rows 20 high the step is 22, so y 2 to 23 is item 0
  // and y 24 is item 1.
  const uint64_t item = (y - MENU_TOP) / (wpaint_row_height() + MENU_ITEM_GAP);
  return item < win_get(window, WIN_MENU_COUNT) ? item : WIDGET_NONE;
}

// The activation goes to the menu's owner widget and carries the item counted from 0, while the
// hover word stores it plus one.
void menu_press(uint64_t window, uint64_t y) {
  if (wconf_passive()) return;
  const uint64_t item = menu_item_at(window, y);
  if (widget_is_none(item)) return;
  win_set(window, WIN_MENU_HOVER, item + 1);
  wevent_post_activation(win_get(window, WIN_MENU_OWNER), WCODE_MENU, item, window);
}

// Moving off the items keeps the last one highlighted, and moving within an item does not repaint.
void menu_move(uint64_t window, uint64_t y) {
  const uint64_t item = menu_item_at(window, y);
  if (widget_is_none(item) || win_get(window, WIN_MENU_HOVER) == item + 1) return;
  win_set(window, WIN_MENU_HOVER, item + 1);
  damage_window(window);
}

// ---- text fields ----

// The boundary before the first character whose end lies right of x, with characters ended
// where the painter puts the caret.
uint64_t field_offset_at(uint64_t id, uint64_t x) {
  const char* text = text_of(id);
  const uint64_t n = text_len(text);
  uint64_t at = 0;
  while (at < n) {
    // A character cut off by the end of the text must not carry the offset past n.
    const uint64_t end = std::min(n, at + wevent_utf8_step(text, n, at));
    // A click anywhere on a character puts the caret before it. With character ends at 20, 28 and
    // 36, x 30 stops at the third character, and an x past 36 gives the end of the text.
    if (wpaint_field_caret_x(id, end) > x) break;
    at = end;
  }
  return at;
}

void field_press(uint64_t id, uint64_t x) {
  // A press on the eye only toggles it: caret and selection stay, and the field does not become
  // the press target.
  if (has_flag(id, WF_PASSWORD) && wpaint_eye_hit(id, x)) {
    wpaint_eye_toggle(id, has_flag(id, WF_MASKED));
    wconf_caret_restart();
    return;
  }
  wconf_caret_restart();
  const uint64_t caret = field_offset_at(id, x);
  widget_set(id, WD_CARET, caret);
  // Caret and anchor on the same offset make an empty selection, from which field_drag then
  // extends.
  widget_set(id, WD_ANCHOR, caret);
  cells.press_target = plus_one(id);
  damage_widget(id);
}

// The selection grows from the anchor, which stays.
void field_drag(uint64_t id, uint64_t x) {
  const uint64_t caret = field_offset_at(id, x);
  // Moves within one character cause no repaint.
  if (caret == widget_get(id, WD_CARET)) return;
  widget_set(id, WD_CARET, caret);
  damage_widget(id);
}

// ---- editors ----

bool names_an_editor(uint64_t id) { return widget_get(id, WD_VALUE) < EDITOR_COUNT; }

// A Shift press keeps the anchor, so that it extends the selection.
void editor_press(uint64_t id, uint64_t x, uint64_t y, uint64_t flags) {
  if (!names_an_editor(id)) return;
  // The pointer position is applied before the collapse, so that a plain press leaves the empty
  // selection at the new place.
  editor_pointer(id, x, y);
  if ((flags & base::WIN_FLAG_SHIFT) == 0) editor_collapse_selection(widget_get(id, WD_VALUE));
  cells.press_target = plus_one(id);
  widget_set_focus(id);
  damage_widget(id);
}

// The anchor stays where the press left it: dragging selects.
void editor_drag(uint64_t id, uint64_t x, uint64_t y) {
  // No range check is needed here, because editor_press takes the press only after names_an_editor
  // has passed.
  editor_pointer(id, x, y);
  damage_widget(id);
}

// ---- other kinds ----

void menu_bar_press(uint64_t id, uint64_t window, uint64_t x) {
  // Walks the labels from the left and adds up their widths, which must agree with the painter's
  // layout. In a bar at x 0 with labels 30 and 40 wide, the items cover 4 to 49 and 50 to 105.
  const char* text = text_of(id);
  const uint64_t px = base::surface_font_px();
  uint64_t left = widget_get(id, WD_X) + MENU_BAR_LEFT;
  for (uint64_t item = 0; item < MENU_BAR_MAX_ITEMS; ++item) {
    const char* line = wpaint_line_at(text, item);
    if (!line) return;
    const int64_t tw = tarn::glyph_text_width(tarn::FAMILY_SANS, px, line, wpaint_line_len(line));
    const uint64_t right = left + uint64_t(std::max<int64_t>(tw, 0)) + MENU_BAR_ITEM_PAD;
    if (x >= left && x < right) {
      // The value is the open item plus one, whereas the activation carries the item offset by
      // WMENU_BAR_ITEM.
      widget_set(id, WD_VALUE, item + 1);
      damage_widget(id);
      wevent_post_activation(id, WCODE_MENU, item + WMENU_BAR_ITEM, window);
      return;
    }
    left = right;
  }
}

void tab_press(uint64_t id, uint64_t window, uint64_t x, uint64_t y) {
  const uint64_t tab = wpaint_tab_at(id, x, y);
  // A press beside the tabs or on the current tab changes nothing and posts nothing.
  if (tab == TAB_STRIP_MAX_TABS || tab == widget_get(id, WD_VALUE)) return;
  widget_set(id, WD_VALUE, tab);
  damage_widget(id);
  wevent_post_activation(id, WCODE_TAB, tab, window);
}

bool selects(uint64_t id) { return widget_get(id, WD_IMAGE_MODE) == IMAGE_MODE_SELECT; }

void image_press(uint64_t id, uint64_t x, uint64_t y) {
  // Set before the mode is checked, because panning and selecting both need the following moves
  // and the release.
  cells.press_target = plus_one(id);
  cells.pan_x = x;
  cells.pan_y = y;
  if (!selects(id)) return;
  // Anchor and moving end start on the same cell; image_drag moves only the end.
  cells.sel_anchor_x = cells.sel_x = wpaint_image_col_at(id, x);
  cells.sel_anchor_y = cells.sel_y = wpaint_image_row_at(id, y);
  cells.selecting = true;
  damage_widget(id);
}

void image_drag(uint64_t id, uint64_t x, uint64_t y) {
  if (selects(id)) {
    cells.sel_x = wpaint_image_col_at(id, x);
    cells.sel_y = wpaint_image_row_at(id, y);
    damage_widget(id);
    return;
  }
  // The unsigned difference wraps and the cast makes it signed: from 100 to 90 gives -10. Each pan
  // is the step since the last move, so pan_x and pan_y must be updated afterwards.
  wpaint_image_pan(id, int64_t(x - cells.pan_x), int64_t(y - cells.pan_y));
  cells.pan_x = x;
  cells.pan_y = y;
}

void slider_press(uint64_t id, uint64_t window, uint64_t x) {
  set_flag(id, WF_PRESSED, true);
  cells.press_target = plus_one(id);
  // The value is set before the post, so that the activation carries the new one.
  wpaint_slider_set_from_x(id, x);
  wevent_post_activation(id, WCODE_SLIDER, widget_get(id, WD_VALUE), window);
}

void press_widget(uint64_t id, uint64_t window, uint64_t x, uint64_t y, uint64_t flags) {
  switch (kind_of(id)) {
    case KIND_BUTTON:
      // A button posts nothing yet; release_target decides whether the press counts.
      set_flag(id, WF_PRESSED, true);
      wanim_start(WANIM_KIND_PRESS, window, id, ANIM_SPEED, ANIM_ARGUMENT);
      cells.press_target = plus_one(id);
      damage_widget(id);
      return;
    case KIND_CHECKBOX:
      // Swaps 0 and 1, and relies on the value being one of them.
      widget_set(id, WD_VALUE, 1 - widget_get(id, WD_VALUE));
      damage_widget(id);
      wevent_post_activation(id, WCODE_CHECKBOX, widget_get(id, WD_VALUE), window);
      return;
    case KIND_TEXT_FIELD: field_press(id, x); return;
    case KIND_LIST:
    case KIND_TABLE: list_press(id, window, x, y, flags); return;
    case KIND_TAB_STRIP: tab_press(id, window, x, y); return;
    case KIND_MENU_BAR: menu_bar_press(id, window, x); return;
    case KIND_DROPDOWN: wevent_post_activation(id, WCODE_DROPDOWN, WDROPDOWN_VALUE, window); return;
    case KIND_TILE:
      // A tile acts on the press itself and does not become the press target, so its release does
      // nothing.
      damage_widget(id);
      wevent_post_activation(id, WCODE_TILE, 0, window);
      return;
    case KIND_CANVAS:
      wevent_queue_push(id, CANVAS_PRESS, relative(id, x, y), flags);
      // As press target the canvas gets its release even when the pointer has left it.
      cells.press_target = plus_one(id);
      return;
    case KIND_IMAGE_VIEW: image_press(id, x, y); return;
    case KIND_SLIDER: slider_press(id, window, x); return;
    case KIND_EDITOR: editor_press(id, x, y, flags); return;
    default:
      return;
  }
}

// ---- release ----

void drop_ring_off() {
  const uint64_t ring = from_plus_one(cells.drop_target);
  // The id is read first because this clears it; the repaint then removes the ring from the old
  // target.
  cells.drop_target = 0;
  if (!widget_is_none(ring)) damage_widget(ring);
}

bool is_list(uint64_t id) { return kind_of(id) == KIND_LIST || kind_of(id) == KIND_TABLE; }

// Runs for the widget that took the press, wherever the pointer is now. Fields, editors and lists
// fall to the default and need nothing here.
void release_target(uint64_t target, uint64_t window, uint64_t x, uint64_t y) {
  switch (kind_of(target)) {
    case KIND_CANVAS: wevent_queue_push(target, CANVAS_RELEASE, relative(target, x, y), 0); return;
    case KIND_SLIDER:
      set_flag(target, WF_PRESSED, false);
      damage_widget(target);
      // The moves have already posted values; this post comes after the pressed flag is cleared,
      // so it marks the end of the drag.
      wevent_post_activation(target, WCODE_SLIDER, widget_get(target, WD_VALUE), window);
      return;
    case KIND_IMAGE_VIEW: wevent_post_activation(target, WCODE_IMAGE, 0, window); return;
    case KIND_BUTTON:
      set_flag(target, WF_PRESSED, false);
      damage_widget(target);
      // Sliding off the button before letting go cancels the click, though the pressed look is
      // still removed.
      if (widget_hit_test(window, x, y) == target) {
        wevent_post_activation(target, WCODE_BUTTON, 0, window);
      }
      return;
    default: return;
  }
}

// ---- move ----

void follow_drag(uint64_t window, uint64_t x, uint64_t y) {
  // The tooltip is placed in screen coordinates, so the window's position is added.
  popup_move_tooltip(win_get(window, WIN_SCREEN_X) + x, win_get(window, WIN_SCREEN_Y) + y);
  if (!cells.drag_drop) return;
  const uint64_t hit = widget_hit_test(window, x, y);
  const bool takes = !widget_is_none(hit) && (is_list(hit) || kind_of(hit) == KIND_TILE);
  const uint64_t target = takes ? plus_one(hit) : 0;
  // Staying over the same target needs no repaint.
  if (target == cells.drop_target) return;
  // Must come before the new target is stored, since it repaints the old one and sets drop_target
  // to 0.
  drop_ring_off();
  cells.drop_target = target;
  if (takes) damage_widget(hit);
}

// Text fields are handled first, since widget_hand_cursor_kind knows nothing of them or of the
// eye.
uint64_t shape_over(uint64_t id, uint64_t x) {
  if (widget_is_none(id)) return base::POINTER_ARROW;
  if (kind_of(id) == KIND_TEXT_FIELD) {
    return wpaint_eye_hit(id, x) ? base::POINTER_HAND : base::POINTER_TEXT;
  }
  return widget_hand_cursor_kind(id) ? base::POINTER_HAND : base::POINTER_ARROW;
}

void set_shape(uint64_t id, uint64_t x) {
  // An app that set its own shape keeps it over its canvas.
  if (!widget_is_none(id) && kind_of(id) == KIND_CANVAS && base::surface_cursor_held()) return;
  base::surface_set_cursor(shape_over(id, x));
}

// A move with the primary button held drives the widget that took the press, wherever the
// pointer is; false when the target leaves the move to the hover step.
bool drag_target(uint64_t window, uint64_t x, uint64_t y) {
  // Buttons and canvases fall to the default, so hovering goes on while they are held; a canvas
  // has already had its move event from wevent_move.
  const uint64_t target = press_target();
  if (widget_is_none(target)) return false;
  switch (kind_of(target)) {
    case KIND_SLIDER:
      wpaint_slider_set_from_x(target, x);
      wevent_post_activation(target, WCODE_SLIDER, widget_get(target, WD_VALUE), window);
      return true;
    case KIND_IMAGE_VIEW: image_drag(target, x, y); return true;
    case KIND_EDITOR: editor_drag(target, x, y); return true;
    case KIND_LIST:
    case KIND_TABLE: return list_drag(target, window, x, y);
    case KIND_TEXT_FIELD: field_drag(target, x); return true;
    default: return false;
  }
}

// One pass both sets the flag on the widget under the pointer and clears it on the one left
// behind. With WIDGET_NONE it clears every flag in this window; other windows keep theirs.
void hover(uint64_t window, uint64_t under) {
  const uint64_t n = widget_count();
  for (uint64_t id = 0; id < n; ++id) {
    if (widget_get(id, WD_WINDOW) != window) continue;
    const bool over = id == under;
    // Only a change goes further, so the animation starts once on entering and once on leaving,
    // not on each move.
    if (has_flag(id, WF_HOVERED) == over) continue;
    set_flag(id, WF_HOVERED, over);
    wanim_start(WANIM_KIND_HOVER, window, id, ANIM_SPEED, ANIM_ARGUMENT);
    if (kind_of(id) == KIND_BUTTON) damage_widget(id);
  }
}

void wheel(uint64_t window, uint64_t x, uint64_t y, uint64_t flags, uint64_t type) {
  const uint64_t id = widget_hit_test(window, x, y);
  // The wheel is passed on only to a canvas directly under the pointer, not to the press target.
  if (widget_is_none(id) || kind_of(id) != KIND_CANVAS) return;
  wevent_queue_push(id, type, relative(id, x, y), flags);
}

}  // namespace

// Hands out the live cells, so a change through the reference is seen by the handlers here.
pointer_cells& pointer() { return cells; }
void pointer_forget() { cells = pointer_cells{}; }


// The hit test passes over these kinds, so a widget lying on a card is found even if the card has
// the lower id.
bool widget_not_hittable_kind(uint64_t kind) { return kind == KIND_SEPARATOR || kind == KIND_CARD; }

bool widget_hand_cursor_kind(uint64_t id) {
  if (widget_is_none(id) || has_flag(id, WF_INERT)) return false;
  switch (kind_of(id)) {
    case KIND_LIST:
    case KIND_TABLE:
    case KIND_TAB_STRIP:
    case KIND_MENU_BAR:
    case KIND_TILE: return true;
    default: return false;
  }
}

// Where widgets overlap, the lowest id wins. In passive mode nothing is hit, which also stops
// presses, hovering and the wheel.
uint64_t widget_hit_test(uint64_t window, uint64_t x, uint64_t y) {
  if (wconf_passive()) return WIDGET_NONE;
  const uint64_t n = widget_count();
  for (uint64_t id = 0; id < n; ++id) {
    if (widget_get(id, WD_WINDOW) != window || has_flag(id, WF_INERT)) continue;
    if (widget_not_hittable_kind(kind_of(id))) continue;
    if (wrect_contains(rect_of(id), x, y)) return id;
  }
  return WIDGET_NONE;
}

void wevent_press(uint64_t window, uint64_t x, uint64_t y, uint64_t flags) {
  // Menu windows are handled by item rows, without the widget hit test.
  if (win_get(window, WIN_LIB_TYPE) == WTYPE_MENU) {
    menu_press(window, y);
    return;
  }
  const uint64_t id = widget_hit_test(window, x, y);
  if (widget_is_none(id)) return;
  // A press on empty ground returns above and so leaves the focus where it was.
  if (has_flag(id, WF_FOCUSABLE)) widget_set_focus(id);
  press_widget(id, window, x, y, flags);
}

void wevent_release(uint64_t window, uint64_t x, uint64_t y) {
  // The drag's traces are cleared on every release, whether or not it ends as a drop.
  cells.drag_source = 0;
  if (!win_is_none(popup_tooltip_window())) popup_close_tooltip();
  drop_ring_off();
  const uint64_t hit = widget_hit_test(window, x, y);
  if (cells.drag_drop && base::osapi_drag_active() && !widget_is_none(hit)) {
    // A drop uses up the release: the widget that took the press gets no release handling, so a
    // drop cannot also count as a click.
    cells.press_target = 0;
    // Stored before the post, so that whoever handles the drop can read the position.
    cells.drop_x = x;
    cells.drop_y = y;
    // Only lists and tables have a row to name; any other widget gets WIDGET_NONE.
    const uint64_t row = is_list(hit) ? wevent_list_row_at(hit, y) : WIDGET_NONE;
    wevent_post_activation(hit, WCODE_DROP, row, window);
    return;
  }
  const uint64_t target = press_target();
  if (widget_is_none(target)) return;
  // Cleared before the release is handled, so later moves no longer drive the widget.
  cells.press_target = 0;
  release_target(target, window, x, y);
}

void wevent_move(uint64_t window, uint64_t x, uint64_t y, uint64_t flags) {
  if (win_get(window, WIN_LIB_TYPE) == WTYPE_MENU) {
    menu_move(window, y);
    return;
  }
  if (!win_is_none(popup_tooltip_window())) follow_drag(window, x, y);
  const uint64_t under = widget_hit_test(window, x, y);
  // Canvases get moves with or without a button held.
  if (!widget_is_none(under) && kind_of(under) == KIND_CANVAS) {
    wevent_queue_push(under, CANVAS_MOVE, relative(under, x, y), flags);
  }
  set_shape(under, x);
  // A drag that the target handles skips the hover step, so the hovered flags stay as they were
  // until a later move.
  if ((flags & base::WIN_FLAG_PRIMARY) && drag_target(window, x, y)) return;
  hover(window, under);
}

void wevent_wheel_vertical(uint64_t window, uint64_t x, uint64_t y, uint64_t flags) {
  wheel(window, x, y, flags, CANVAS_WHEEL_V);
}

void wevent_wheel_horizontal(uint64_t window, uint64_t x, uint64_t y, uint64_t flags) {
  wheel(window, x, y, flags, CANVAS_WHEEL_H);
}

// Window coordinates of the last drop, kept until the next drop or pointer_forget.
uint64_t wevent_drop_x() { return cells.drop_x; }
uint64_t wevent_drop_y() { return cells.drop_y; }
// Names a widget only during a drag; the release clears it before posting the drop, whose
// activation names the widget instead.
uint64_t wevent_drop_target() { return from_plus_one(cells.drop_target); }

void wevent_set_drop_target_for_tests(uint64_t widget) { cells.drop_target = plus_one(widget); }
void wevent_set_drag_drop_for_tests(bool on) { cells.drag_drop = on; }

}  // namespace gadra
