// The input dispatcher: routing, move coalescing, damage and the end of a frame.
#include "tarn/scene/input.h"

#include "tarn/scene/anim_table.h"
#include "tarn/scene/listeners.h"
#include "tarn/scene/scene_frame.h"
#include "tarn/scene/scene_tree.h"
#include "tarn/scene/scenepaint.h"
#include "tarn/scene/scroll_view.h"

namespace tarn {
namespace {

// These cells hold no state, so every dispatcher can share them. input_init points the hooks at
// them, which lets the call sites go through fn without a null test; each call also hands the cell
// itself to its function as the last argument.
const input_pointer_hook_cell DEFAULT_POINTER_HOOK = {input_default_pointer_hook};
const input_activate_hook_cell DEFAULT_ACTIVATE_HOOK = {input_default_activate_hook};
const input_grab_active_cell DEFAULT_GRAB_ACTIVE = {input_default_grab_active};
const input_grab_pointer_cell DEFAULT_GRAB_POINTER = {input_default_grab_pointer};
const input_grab_key_cell DEFAULT_GRAB_KEY = {input_default_grab_key};
const input_word_hook_cell DEFAULT_HOOK_ZERO = {input_default_hook_zero};
const input_word_hook_cell DEFAULT_HOOK_MINUS = {input_default_hook_minus};
const input_void_hook_cell DEFAULT_HOOK_VOID = {input_default_hook_void};
const input_word_hook_cell DEFAULT_AUX_ZERO = {input_default_aux_zero};
const input_word_hook_cell DEFAULT_AUX_MINUS = {input_default_aux_minus};

// Key codes the grab key handler gets, by navigation code; any other code gives 0.
constexpr uint64_t GRAB_KEY_CODES[] = {
    0,     // no navigation code
    4117,  // INPUT_NAV_TAB
    4114,  // INPUT_NAV_ACTIVATE
    4123,  // INPUT_NAV_UP
    4124,  // INPUT_NAV_DOWN
    4125,  // INPUT_NAV_LEFT
    4126,  // INPUT_NAV_RIGHT
    4121,  // INPUT_NAV_PAGE_UP
    4122,  // INPUT_NAV_PAGE_DOWN
    4119,  // INPUT_NAV_HOME
    4120,  // INPUT_NAV_END
    4115,  // INPUT_NAV_CANCEL
    4118,  // INPUT_NAV_CONTEXT
    4106,  // INPUT_NAV_CONTEXT_SHIFT
};
constexpr uint64_t GRAB_KEY_COUNT = sizeof(GRAB_KEY_CODES) / sizeof(GRAB_KEY_CODES[0]);
// The tables are indexed by navigation code, so entries must stay in code order. The assertion
// checks only the number of entries: a code added after INPUT_NAV_CONTEXT_SHIFT needs its own line
// and a new bound here.
static_assert(GRAB_KEY_COUNT == INPUT_NAV_CONTEXT_SHIFT + 1);

// focus_key codes of the navigation codes that move within a focused control; the others are no
// focus keys (0).
constexpr uint64_t FOCUS_KEY_FIRST_NAV = INPUT_NAV_UP, FOCUS_KEY_LAST_NAV = INPUT_NAV_END;
// Indexed by the navigation code minus FOCUS_KEY_FIRST_NAV, so the navigation codes from up to end
// must stay consecutive and in this order.
constexpr uint64_t FOCUS_KEY_CODES[] = {
    FOCUS_KEY_UP,         // INPUT_NAV_UP
    FOCUS_KEY_DOWN,       // INPUT_NAV_DOWN
    FOCUS_KEY_LEFT,       // INPUT_NAV_LEFT
    FOCUS_KEY_RIGHT,      // INPUT_NAV_RIGHT
    FOCUS_KEY_PAGE_UP,    // INPUT_NAV_PAGE_UP
    FOCUS_KEY_PAGE_DOWN,  // INPUT_NAV_PAGE_DOWN
    FOCUS_KEY_HOME,       // INPUT_NAV_HOME
    FOCUS_KEY_END,        // INPUT_NAV_END
};
static_assert(sizeof(FOCUS_KEY_CODES) / sizeof(FOCUS_KEY_CODES[0]) ==
              FOCUS_KEY_LAST_NAV - FOCUS_KEY_FIRST_NAV + 1);

// Buttons 4..7 turn the wheel by these steps.
struct wheel_step {
  double dx, dy;
};
constexpr uint64_t WHEEL_BUTTON_FIRST = 4, WHEEL_BUTTON_LAST = 7;
// Unit directions, indexed by button minus 4: button 6 takes entry 2 and gives dx -1. input_wheel
// turns them into a scaled distance.
constexpr wheel_step WHEEL_STEPS[] = {
    {0, -1},  // button 4: up
    {0, 1},   // button 5: down
    {-1, 0},  // button 6: left
    {1, 0},   // button 7: right
};
static_assert(sizeof(WHEEL_STEPS) / sizeof(WHEEL_STEPS[0]) == WHEEL_BUTTON_LAST - WHEEL_BUTTON_FIRST + 1);

constexpr uint64_t PRIMARY_BUTTON = 1, SECONDARY_BUTTON = 3;

// The focus manager marks "no control" with a negative signed index, the scene with SCENE_NONE.
// Indices crossing from one to the other go through here.
uint64_t focus_index_word(int64_t i) { return i < 0 ? SCENE_NONE : static_cast<uint64_t>(i); }

double scaled(const input_dispatcher* d, uint64_t v) { return scenepaint_scaled(d->paint, v).value; }

// The scroll view of a scroll-view node; null for any other index, so that an index kept from an
// earlier tree never reaches a view the new tree does not have there.
scroll_view* view_at(const input_dispatcher* d, uint64_t index) {
  // The range test has to come before scene_kind, since the index may have been stored while a
  // larger tree was in place.
  if (scene_is_none(index) || index >= scene_node_count(d->tree)) return nullptr;
  if (scene_kind(d->tree, index) != TREE_SCROLL) return nullptr;
  return scene_scroll_view(d->tree, index);
}

// Compares with offsets read before a scroll call. The comparison is exact on purpose: a call that
// left both offsets as they were needs no repaint and is reported as ignored.
bool offsets_moved(const scroll_view* v, double x, double y) {
  return scroll_offset_x(v) != x || scroll_offset_y(v) != y;
}

// Asks the grab handler about a pointer event. The repaint bit is acted on here, whether or not
// the handler took the event, so callers only look at the handled and pass-press bits. They must
// check input_grab_is_active first, as this function does not.
uint64_t grab_pointer(input_dispatcher* d, uint64_t kind, uint64_t button, double x, double y) {
  const uint64_t answer = d->grab_pointer->fn(d->grab_user, kind, button, d->event_time, x, y,
                                              d->grab_pointer);
  if (answer & INPUT_GRAB_REPAINT) input_redraw_full(d);
  return answer;
}

// The first scroll-view node in index order whose bar is under the point.
uint64_t scroll_bar_under(const input_dispatcher* d, double x, double y) {
  const uint64_t n = scene_node_count(d->tree);
  for (uint64_t i = 0; i < n; ++i) {
    const scroll_view* v = view_at(d, i);
    if (v != nullptr && scroll_bar_hit(v, x, y) != 0) return i;
  }
  return SCENE_NONE;
}

uint64_t first_scroll_view(const input_dispatcher* d) {
  const uint64_t n = scene_node_count(d->tree);
  for (uint64_t i = 0; i < n; ++i)
    if (view_at(d, i) != nullptr) return i;
  return SCENE_NONE;
}

}  // namespace

// Gives the same outcome as a disabled hook: input_pointer_hook_call turns false into
// INPUT_IGNORED.
bool input_default_pointer_hook(uint64_t, uint64_t, double, double, const input_pointer_hook_cell*) {
  return false;
}
bool input_default_activate_hook(uint64_t, uint64_t, uint32_t, uint32_t, double, double, double,
                                 const input_activate_hook_cell*) {
  return false;
}
// With this cell in place there is no grab, even if grab_enabled is set, so events take the normal
// route.
bool input_default_grab_active(uint64_t, const input_grab_active_cell*) { return false; }
uint64_t input_default_grab_pointer(uint64_t, uint64_t, uint64_t, uint64_t, double, double,
                                    const input_grab_pointer_cell*) {
  return 0;
}
uint64_t input_default_grab_key(uint64_t, uint64_t, uint64_t, uint64_t, const input_grab_key_cell*) {
  return 0;
}
int64_t input_default_hook_zero(uint64_t, const input_word_hook_cell*) { return 0; }
int64_t input_default_hook_minus(uint64_t, const input_word_hook_cell*) { return -1; }
void input_default_hook_void(uint64_t, const input_void_hook_cell*) {}
int64_t input_default_aux_zero(uint64_t, const input_word_hook_cell*) { return 0; }
int64_t input_default_aux_minus(uint64_t, const input_word_hook_cell*) { return -1; }

// Puts every field in a known state and stores the tree and paint pointers without taking
// ownership. Listeners and animation stay null, which their users test for. The focus manager is
// initialised but not yet bound to the tree; that takes a separate input_bind_scene call.
void input_init(input_dispatcher* d, scene_tree* tree, scenepaint_ctx* paint) {
  d->tree = tree;
  d->paint = paint;
  focus_init(&d->focus);
  // Starting at 1 makes input_needs_redraw true before the first event arrives.
  d->redraw = 1;
  input_damage_clear(&d->damage);
  d->frames = 0;
  d->pointer_x = d->pointer_y = 0;
  d->inside = 0;
  d->bar_drag = d->last_scroll_view = d->activated = SCENE_NONE;
  d->unhandled_chars = 0;
  d->pointer_hook = &DEFAULT_POINTER_HOOK;
  d->hook_user = 0;
  d->hook_enabled = 0;
  d->listeners = nullptr;
  d->animation = nullptr;
  d->modifiers = 0;
  d->event_time = 0;
  d->activate_hook = &DEFAULT_ACTIVATE_HOOK;
  d->activate_user = 0;
  d->activate_enabled = 0;
  d->grab_user = 0;
  d->grab_active = &DEFAULT_GRAB_ACTIVE;
  d->grab_pointer = &DEFAULT_GRAB_POINTER;
  // Both pointers start at the same cell but can be set apart later: input_char uses grab_key for
  // a space and grab_char for other characters.
  d->grab_key = d->grab_char = &DEFAULT_GRAB_KEY;
  d->grab_reserved_zero = &DEFAULT_HOOK_ZERO;
  d->grab_reserved_minus = &DEFAULT_HOOK_MINUS;
  d->grab_reserved_void = &DEFAULT_HOOK_VOID;
  d->grab_enabled = 0;
  d->reserved_user = 0;
  d->reserved_zero = &DEFAULT_AUX_ZERO;
  d->reserved_minus = &DEFAULT_AUX_MINUS;
  d->reserved_enabled = 0;
  input_clock_init(&d->clock, INPUT_FRAME_RATE);
  d->smooth_scrolling = d->rubber_band = 0;
  d->last_move_time = INPUT_NO_TIME;
  d->moves = 0;
  d->deferred = 0;
  d->deferred_x = d->deferred_y = 0;
}

void input_bind_scene(input_dispatcher* d) { scene_bind_focus(d->tree, &d->focus); }
scene_tree* input_tree(const input_dispatcher* d) { return d->tree; }
scenepaint_ctx* input_paint_ctx(const input_dispatcher* d) { return d->paint; }
focus_manager* input_focus(input_dispatcher* d) { return &d->focus; }
input_listener_table* input_listeners(const input_dispatcher* d) { return d->listeners; }
bool input_needs_redraw(const input_dispatcher* d) { return d->redraw != 0; }
uint64_t input_focused_index(const input_dispatcher* d) { return focus_index_word(d->focus.focused); }

// Reading clears the index, so one activation is reported once. A second activation before this
// call replaces the first.
uint64_t input_take_activated(input_dispatcher* d) {
  const uint64_t i = d->activated;
  d->activated = SCENE_NONE;
  return i;
}

// Set this before passing on the event it belongs to: move coalescing, smooth scrolling, the grab
// handlers and the frame clock all read the stored time.
void input_set_event_time(input_dispatcher* d, uint64_t ms) { d->event_time = ms; }

// Delivers the last move held back by input_pointer_move. It calls input_pointer_move_now directly
// because the counting version would hold the move back again while the event time is unchanged.
uint64_t input_replay_move(input_dispatcher* d) {
  if (d->deferred == 0) return INPUT_IGNORED;
  d->deferred = 0;
  return input_pointer_move_now(d, d->deferred_x, d->deferred_y);
}

// Repaint.

void input_request_redraw(input_dispatcher* d) { d->redraw = 1; }

// Marks the whole surface as damaged as well, whereas input_request_redraw only asks for a frame
// and leaves the damage as it is.
void input_redraw_full(input_dispatcher* d) {
  d->redraw = 1;
  input_damage_mark_full(&d->damage);
}

// Turns focus result bits into redraw and damage, then returns them unchanged so that callers can
// combine them with other results. A changed value or an activation damages everything; other
// redraws damage only the controls listed by the focus manager.
uint64_t input_apply_result(input_dispatcher* d, uint64_t bits) {
  if ((bits & FOCUS_REDRAW) == 0) return bits;
  d->redraw = 1;
  if (bits & (FOCUS_VALUE_CHANGED | FOCUS_ACTIVATED)) input_damage_mark_full(&d->damage);
  else input_collect_damage(d);
  return bits;
}

void input_collect_damage(input_dispatcher* d) {
  int64_t changed[FOCUS_CHANGED_SLOTS];
  const uint64_t n = focus_take_changed(&d->focus, changed);
  // The overflow value is a marker and not a count, so it must be tested before the loop. The list
  // is incomplete then, and only full damage covers it.
  if (n == FOCUS_CHANGED_OVERFLOW) {
    input_damage_mark_full(&d->damage);
    return;
  }
  // The second bound keeps the reads inside the local array whatever count comes back.
  for (uint64_t i = 0; i < n && i < FOCUS_CHANGED_SLOTS; ++i) {
    const scene_node* node = focus_node(&d->focus, changed[i]);
    const uint64_t index = node != nullptr ? scene_index_of(d->tree, node) : SCENE_NONE;
    double r[4];
    // A control that is no longer in the tree, or has no ink rectangle, cannot be damaged
    // precisely. Full damage covers the remaining entries too, so the loop can stop.
    if (scene_is_none(index) || !scene_ink_rect(d->tree, index, r)) {
      input_damage_mark_full(&d->damage);
      return;
    }
    input_damage_add(&d->damage, r[0], r[1], r[2], r[3]);
  }
}

// Closes the frame just painted, then opens the next one if an animation wants it. The flags and
// damage are cleared first because the animation request below belongs to the next frame; clearing
// afterwards would drop it.
void input_end_frame(input_dispatcher* d) {
  d->redraw = 0;
  input_damage_reset(&d->damage);
  d->frames++;
  input_clock_advance(&d->clock, static_cast<int64_t>(d->event_time));
  if (d->animation == nullptr) return;
  // Taking the request clears the table's flags, so one frame's request is answered once.
  const anim_frame_request req = anim_table_take_frame(d->animation);
  if (!req.wanted) return;
  // Without a partial region there are no rectangles to go by, so the next frame repaints
  // everything.
  if (!req.partial) {
    input_redraw_full(d);
    return;
  }
  for (uint64_t i = 0; i < req.damage.count && i < DAMAGE_RECTS; ++i)
    input_damage_add(&d->damage, req.damage.x0[i], req.damage.y0[i], req.damage.x1[i],
                     req.damage.y1[i]);
  // Set even if the request lists no rectangles, since the animation still wants a frame.
  d->redraw = 1;
}

// Hooks.

uint64_t input_pointer_hook_call(input_dispatcher* d, uint64_t kind, double x, double y) {
  if (d->hook_enabled == 0) return INPUT_IGNORED;
  return d->pointer_hook->fn(d->hook_user, kind, x, y, d->pointer_hook) ? INPUT_HANDLED
                                                                         : INPUT_IGNORED;
}

// Both the flag and the handler must agree. The handler is asked anew for each event, so a grab
// can end between two events without the dispatcher being told.
bool input_grab_is_active(const input_dispatcher* d) {
  return d->grab_enabled != 0 && d->grab_active->fn(d->grab_user, d->grab_active);
}

// Runs the listeners first; if they return false, the activate hook is not called. The event
// counts as handled only when the hook returns true, and then everything is repainted. For a
// pointer, y and top are equal; for a focused control they are its lower and upper edges.
uint64_t input_activate_hooks(input_dispatcher* d, uint32_t source, uint64_t node, double x,
                              double y, double top) {
  if (d->listeners != nullptr &&
      !input_listeners_activate(d->listeners, d->tree, node, source, d->modifiers, d->event_time, x, y))
    return INPUT_IGNORED;
  if (d->activate_enabled == 0) return INPUT_IGNORED;
  if (!d->activate_hook->fn(d->activate_user, node, source, d->modifiers, x, y, top,
                            d->activate_hook))
    return INPUT_IGNORED;
  input_redraw_full(d);
  return INPUT_HANDLED;
}

uint64_t input_key_activate(input_dispatcher* d, uint32_t source) {
  const uint64_t focused = input_focused_index(d);
  if (!scene_is_none(focused) && focused < scene_node_count(d->tree)) {
    const double y = scene_y(d->tree, focused);
    // The position is the control's lower left corner and top is its upper edge: a control at y
    // 100 with height 30 passes y 130 and top 100.
    return input_activate_hooks(d, source, focused, scene_x(d->tree, focused),
                                y + scene_h(d->tree, focused), y);
  }
  // Without focus the key acts on the node under the last known pointer position, then on node 0.
  // In an empty tree the hooks get SCENE_NONE.
  uint64_t node = scene_hit(d->tree, d->pointer_x, d->pointer_y);
  if (scene_is_none(node) && scene_node_count(d->tree) > 0) node = 0;
  return input_activate_hooks(d, source, node, d->pointer_x, d->pointer_y, d->pointer_y);
}

uint64_t input_activate_focused(input_dispatcher* d) {
  // Read before activating, so the recorded index is the control that had focus when the key came,
  // whatever the activation does to the focus.
  const uint64_t focused = input_focused_index(d);
  const uint64_t bits = focus_activate(&d->focus);
  if (bits & FOCUS_ACTIVATED) d->activated = focused;
  return input_apply_result(d, bits);
}

// Pointer.

uint64_t input_pointer_move(input_dispatcher* d, double x, double y) {
  if (d->event_time == d->last_move_time) {
    if (++d->moves > INPUT_MOVES_PER_TIME) {
      d->deferred = 1;
      d->deferred_x = x;
      d->deferred_y = y;
      return INPUT_IGNORED;
    }
  } else {
    d->last_move_time = d->event_time;
    d->moves = 1;
  }
  // This move is newer than any stored one, and replaying the older one later would send the
  // pointer back.
  d->deferred = 0;
  return input_pointer_move_now(d, x, y);
}

// Handles a move without counting it. The position is stored before the grab is asked, because
// input_leave, input_key_activate and input_refresh_hover rely on it even when the grab takes the
// move. After the grab, a running bar drag comes before hover.
uint64_t input_pointer_move_now(input_dispatcher* d, double x, double y) {
  d->pointer_x = x;
  d->pointer_y = y;
  d->inside = 1;
  if (input_grab_is_active(d) && (grab_pointer(d, INPUT_MOVE, 0, x, y) & INPUT_GRAB_HANDLED))
    return INPUT_HANDLED;
  scroll_view* dragged = view_at(d, d->bar_drag);
  if (dragged == nullptr) {
    // No drag, or the dragged view is gone with an earlier tree.
    d->bar_drag = SCENE_NONE;
    const uint64_t view = scene_scroll_view_at(d->tree, x, y);
    // Outside all scroll views the last one is kept, so keys can go on scrolling it.
    if (!scene_is_none(view)) d->last_scroll_view = view;
    // The single | makes both calls run and merges their bits; || would skip the hook whenever the
    // focus manager had a result. The language does not fix which call runs first, so neither may
    // depend on the other.
    return input_apply_result(d, focus_pointer_move(&d->focus, x, y)) |
           input_pointer_hook_call(d, INPUT_MOVE, x, y);
  }
  if (!scroll_bar_drag(d->paint, dragged, x, y)) return INPUT_IGNORED;
  input_redraw_full(d);
  return INPUT_REPAINT;
}

uint64_t input_button(input_dispatcher* d, uint64_t button, double x, double y) {
  // A held-back move comes first, so that hover reflects the latest move before the press is
  // routed.
  input_replay_move(d);
  d->pointer_x = x;
  d->pointer_y = y;
  if (input_grab_is_active(d)) {
    const uint64_t answer = grab_pointer(d, INPUT_PRESS, button, x, y);
    // With the pass-press bit the press goes on to the normal routing even though the grab handled
    // it.
    if ((answer & INPUT_GRAB_HANDLED) && !(answer & INPUT_GRAB_PASS_PRESS)) return INPUT_HANDLED;
  }
  if (button == PRIMARY_BUTTON) {
    // Bars are tested before the focus manager, so a control lying under a bar is not pressed. If
    // the bar does not take the press, it still goes to the focus manager below.
    const uint64_t bar = scroll_bar_under(d, x, y);
    if (!scene_is_none(bar)) {
      d->last_scroll_view = bar;
      scroll_view* v = view_at(d, bar);
      if (scroll_bar_press(d->paint, v, x, y)) {
        // A press may be taken by the bar without starting a drag. Only a real drag axis sets
        // bar_drag, which diverts later moves and the release.
        if (scroll_drag_axis(v) != SCROLL_AXIS_NONE) d->bar_drag = bar;
        input_redraw_full(d);
        return INPUT_REPAINT;
      }
    }
    return input_apply_result(d, focus_press(&d->focus, x, y)) |
           input_pointer_hook_call(d, INPUT_PRESS, x, y);
  }
  if (button == SECONDARY_BUTTON)
    return input_activate_hooks(d, INPUT_SOURCE_SECONDARY, scene_hit(d->tree, x, y), x, y, y);
  if (button >= WHEEL_BUTTON_FIRST && button <= WHEEL_BUTTON_LAST) {
    const wheel_step& step = WHEEL_STEPS[button - WHEEL_BUTTON_FIRST];
    return input_wheel(d, x, y, step.dx, step.dy);
  }
  return INPUT_IGNORED;
}

uint64_t input_release(input_dispatcher* d, uint64_t button, double x, double y) {
  input_replay_move(d);
  if (input_grab_is_active(d) && (grab_pointer(d, INPUT_RELEASE, button, x, y) & INPUT_GRAB_HANDLED))
    return INPUT_HANDLED;
  if (button != PRIMARY_BUTTON) return INPUT_IGNORED;
  // The press that began a drag returned before focus_press, so the focus manager has no matching
  // press and is not told of this release. The view may have gone with an earlier tree; the drag
  // is forgotten either way.
  if (!scene_is_none(d->bar_drag)) {
    if (scroll_view* v = view_at(d, d->bar_drag)) scroll_end_drag(v);
    d->bar_drag = SCENE_NONE;
    input_redraw_full(d);
    return INPUT_HANDLED;
  }
  // Read before focus_release, so that the index does not depend on what that call leaves behind.
  const uint64_t pressed = focus_index_word(focus_pressed(&d->focus));
  const uint64_t bits = focus_release(&d->focus, x, y);
  if (bits & FOCUS_ACTIVATED) d->activated = pressed;
  return input_apply_result(d, bits) | input_pointer_hook_call(d, INPUT_RELEASE, x, y);
}

uint64_t input_leave(input_dispatcher* d) {
  d->inside = 0;
  // A move kept from before the pointer left would bring the hover back on replay.
  d->deferred = 0;
  // The answer is not used to stop here: the focus manager and the pointer hook hear of the leave
  // even during a grab.
  if (input_grab_is_active(d)) grab_pointer(d, INPUT_LEAVE, 0, d->pointer_x, d->pointer_y);
  return input_apply_result(d, focus_leave(&d->focus)) |
         input_pointer_hook_call(d, INPUT_LEAVE, d->pointer_x, d->pointer_y);
}

// Works out hover again at the stored position, for when the content changed under a still
// pointer. It goes straight to the focus manager, without grab, pointer hook or move count, and
// does nothing while the pointer is outside or a bar is being dragged.
uint64_t input_refresh_hover(input_dispatcher* d) {
  if (d->inside == 0 || !scene_is_none(d->bar_drag)) return INPUT_IGNORED;
  return input_apply_result(d, focus_pointer_move(&d->focus, d->pointer_x, d->pointer_y));
}

uint64_t input_wheel(input_dispatcher* d, double x, double y, double dx, double dy) {
  const uint64_t index = scene_scroll_view_at(d->tree, x, y);
  scroll_view* v = view_at(d, index);
  // With no scroll view below, the hook gets the unscaled wheel steps in its two coordinate
  // arguments, not the pointer position.
  if (v == nullptr) return input_pointer_hook_call(d, INPUT_WHEEL, dx, dy);
  d->last_scroll_view = index;
  const double step = scaled(d, INPUT_WHEEL_STEP);
  const double ox = scroll_offset_x(v), oy = scroll_offset_y(v);
  // Passed on with every wheel event, so a view follows the current rubber_band setting even if it
  // was created after the setting changed.
  scroll_set_overscroll(v, d->rubber_band != 0);
  dx *= step;
  dy *= step;
  if (d->smooth_scrolling != 0) {
    // Smooth scrolling works from the event time, so the offsets are not compared here and the
    // call reports a repaint in any case.
    scroll_smooth_by(v, d->event_time, dx, dy);
    scroll_overscroll(v, d->event_time, dx, dy);
    input_request_redraw(d);
    return INPUT_REPAINT;
  }
  scroll_by(v, dx, dy);
  if (d->rubber_band != 0) {
    scroll_overscroll(v, d->event_time, dx, dy);
    // At the end of the range the offsets may stay put while the overscroll grows, which still has
    // to be painted.
    if (scroll_overscroll_x(v) != 0 || scroll_overscroll_y(v) != 0) {
      input_redraw_full(d);
      return INPUT_REPAINT;
    }
  }
  if (!offsets_moved(v, ox, oy)) return INPUT_IGNORED;
  input_redraw_full(d);
  return INPUT_REPAINT;
}

// Keys.

uint64_t input_focus_key_code(uint64_t nav_code) {
  // The range test also protects the subtraction, which would wrap for smaller unsigned codes.
  // INPUT_NAV_LEFT, two after INPUT_NAV_UP, gives entry 2, FOCUS_KEY_LEFT.
  if (nav_code < FOCUS_KEY_FIRST_NAV || nav_code > FOCUS_KEY_LAST_NAV) return 0;
  return FOCUS_KEY_CODES[nav_code - FOCUS_KEY_FIRST_NAV];
}

// Prefers the view last used by the pointer or wheel and otherwise takes the first in the tree,
// without storing that choice. Gives SCENE_NONE when there is no scroll view.
uint64_t input_key_scroll_view(input_dispatcher* d) {
  if (view_at(d, d->last_scroll_view) != nullptr) return d->last_scroll_view;
  return first_scroll_view(d);
}

namespace {

// Last stop for navigation keys that nothing else took. Arrows move by a scaled line, while the
// page, home and end keys leave the distance to the view. Other codes, and keys that move nothing,
// are ignored.
uint64_t key_scroll(input_dispatcher* d, uint64_t code) {
  scroll_view* v = view_at(d, input_key_scroll_view(d));
  if (v == nullptr) return INPUT_IGNORED;
  const double ox = scroll_offset_x(v), oy = scroll_offset_y(v);
  const double line = scaled(d, INPUT_KEY_SCROLL);
  switch (code) {
    case INPUT_NAV_UP: scroll_by(v, 0, -line); break;
    case INPUT_NAV_DOWN: scroll_by(v, 0, line); break;
    case INPUT_NAV_LEFT: scroll_by(v, -line, 0); break;
    case INPUT_NAV_RIGHT: scroll_by(v, line, 0); break;
    case INPUT_NAV_PAGE_UP: scroll_command(v, SCROLL_PAGE_UP); break;
    case INPUT_NAV_PAGE_DOWN: scroll_command(v, SCROLL_PAGE_DOWN); break;
    case INPUT_NAV_HOME: scroll_command(v, SCROLL_TOP); break;
    case INPUT_NAV_END: scroll_command(v, SCROLL_BOTTOM); break;
    default: return INPUT_IGNORED;
  }
  if (!offsets_moved(v, ox, oy)) return INPUT_IGNORED;
  input_redraw_full(d);
  return INPUT_REPAINT;
}

}  // namespace

// Order decides who gets a key: an active grab takes them all, then come the context, cancel, tab
// and activate keys, then the focused control, and last the scroll view.
uint64_t input_nav_key(input_dispatcher* d, uint64_t code, uint64_t modifiers) {
  if (input_grab_is_active(d)) {
    // A code beyond the table becomes 0, but the handler is still called and the key still counts
    // as handled.
    const uint64_t key = code < GRAB_KEY_COUNT ? GRAB_KEY_CODES[code] : 0;
    d->grab_key->fn(d->grab_user, key, modifiers, d->event_time, d->grab_key);
    input_redraw_full(d);
    return INPUT_HANDLED;
  }
  if (code == INPUT_NAV_CONTEXT) return input_key_activate(d, INPUT_SOURCE_CONTEXT_KEY);
  // Without the shift modifier this code passes through all later tests and is ignored in
  // key_scroll.
  if (code == INPUT_NAV_CONTEXT_SHIFT && (modifiers & INPUT_MOD_SHIFT))
    return input_key_activate(d, INPUT_SOURCE_CONTEXT_KEY_SHIFT);
  if (code == INPUT_NAV_CANCEL) return input_apply_result(d, focus_cancel(&d->focus));
  if (code == INPUT_NAV_TAB)
    return input_apply_result(d, focus_next(&d->focus, (modifiers & INPUT_MOD_SHIFT) != 0));
  if (code == INPUT_NAV_ACTIVATE) return input_activate_focused(d);
  if (const uint64_t key = input_focus_key_code(code)) {
    // Zero bits mean the focused control had no use for the key, so it goes on to scroll a view.
    if (const uint64_t bits = focus_key(&d->focus, key)) return input_apply_result(d, bits);
  }
  return key_scroll(d, code);
}

uint64_t input_char(input_dispatcher* d, uint32_t character, uint64_t modifiers) {
  if (!input_grab_is_active(d)) {
    // Counts every character that arrives outside a grab, including a space that then activates
    // the focused control.
    d->unhandled_chars++;
    if (character == INPUT_CHAR_SPACE && !(modifiers & INPUT_MOD_NO_SPACE))
      return input_activate_focused(d);
    return INPUT_IGNORED;
  }
  // The space goes to the key handler and other characters to the character handler; both receive
  // the character value itself, not a code from GRAB_KEY_CODES.
  const input_grab_key_cell* cell = character == INPUT_CHAR_SPACE ? d->grab_key : d->grab_char;
  cell->fn(d->grab_user, character, modifiers, d->event_time, cell);
  input_redraw_full(d);
  return INPUT_HANDLED;
}

}  // namespace tarn
