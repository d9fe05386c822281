// The input dispatcher: the scene toolkit's entry for one window's input. It routes pointer moves,
// presses, releases, wheel turns, navigation keys, typed characters and pointer leaves to an
// optional grab, to the scroll views of the scene, to its embedded focus manager and to optional
// hooks; keeps the pointer position and the node activated last; and decides whether the window
// needs repainting and which part of it. After each painted frame the caller ends the frame here.
//
// Pointer moves are coalesced: more than INPUT_MOVES_PER_TIME moves with one event time keep only
// the latest position, which the next press or release, or input_replay_move at the end of a batch
// of events, performs. The caller supplies the event time (monotonic milliseconds) with
// input_set_event_time before each event; without it every move after the sixth would wait.
//
// Hooks are function cells that start at no-op defaults and disabled; the record's fields are the
// only way to install them. Tree indices are 64-bit words with SCENE_NONE for none.
#pragma once

#include <cstdint>

#include "tarn/scene/damage.h"
#include "tarn/scene/focus.h"

namespace tarn {

struct scene_tree;
struct scenepaint_ctx;
struct input_listener_table;
struct anim_table;

// Six moves in one millisecond are more than a pointer reports; beyond that only the last counts.
constexpr uint64_t INPUT_MOVES_PER_TIME = 6;
constexpr int64_t INPUT_FRAME_RATE = 60;
constexpr uint64_t INPUT_WHEEL_STEP = 72;  // logical units per wheel step
constexpr uint64_t INPUT_KEY_SCROLL = 24;  // logical units per arrow key
constexpr uint64_t INPUT_NO_TIME = ~uint64_t{0};

// Results of the event operations (or the focus manager's bits ORed with the pointer hook's).
constexpr uint64_t INPUT_IGNORED = 0, INPUT_HANDLED = 1, INPUT_REPAINT = 3;

// Pointer hook and grab pointer kinds.
enum input_pointer_kind : uint64_t {
  INPUT_MOVE = 1, INPUT_LEAVE = 2, INPUT_PRESS = 3, INPUT_RELEASE = 4, INPUT_WHEEL = 5,
};
// Answer bits of the grab pointer handler.
enum input_grab_answer : uint64_t {
  INPUT_GRAB_HANDLED = 1, INPUT_GRAB_PASS_PRESS = 8, INPUT_GRAB_REPAINT = 16,
};
// Activation sources.
enum input_activation_source : uint32_t {
  INPUT_SOURCE_SECONDARY = 1, INPUT_SOURCE_CONTEXT_KEY = 4, INPUT_SOURCE_CONTEXT_KEY_SHIFT = 5,
};
// Navigation codes of input_nav_key.
enum input_nav_code : uint64_t {
  INPUT_NAV_TAB = 1, INPUT_NAV_ACTIVATE = 2, INPUT_NAV_UP = 3, INPUT_NAV_DOWN = 4, INPUT_NAV_LEFT = 5,
  INPUT_NAV_RIGHT = 6, INPUT_NAV_PAGE_UP = 7, INPUT_NAV_PAGE_DOWN = 8, INPUT_NAV_HOME = 9,
  INPUT_NAV_END = 10, INPUT_NAV_CANCEL = 11, INPUT_NAV_CONTEXT = 12, INPUT_NAV_CONTEXT_SHIFT = 13,
};
constexpr uint64_t INPUT_MOD_SHIFT = 1;     // Tab backwards; the context key's second code
constexpr uint64_t INPUT_MOD_NO_SPACE = 4;  // a space with this bit does not activate
constexpr uint32_t INPUT_CHAR_SPACE = 32;

// Callback cells: each function gets its own cell last.
struct input_pointer_hook_cell;
using input_pointer_hook_fn = bool (*)(uint64_t user, uint64_t kind, double x, double y,
                                       const input_pointer_hook_cell* cell);
struct input_pointer_hook_cell {
  input_pointer_hook_fn fn;
};

struct input_activate_hook_cell;
using input_activate_hook_fn = bool (*)(uint64_t user, uint64_t node, uint32_t source,
                                        uint32_t modifiers, double x, double y, double top,
                                        const input_activate_hook_cell* cell);
struct input_activate_hook_cell {
  input_activate_hook_fn fn;
};

struct input_grab_active_cell;
using input_grab_active_fn = bool (*)(uint64_t grab_user, const input_grab_active_cell* cell);
struct input_grab_active_cell {
  input_grab_active_fn fn;
};

struct input_grab_pointer_cell;
using input_grab_pointer_fn = uint64_t (*)(uint64_t grab_user, uint64_t kind, uint64_t button,
                                           uint64_t time, double x, double y,
                                           const input_grab_pointer_cell* cell);
struct input_grab_pointer_cell {
  input_grab_pointer_fn fn;
};

// Keys and characters share one shape: (grab user, key code or character, modifiers, time).
struct input_grab_key_cell;
using input_grab_key_fn = uint64_t (*)(uint64_t grab_user, uint64_t code, uint64_t modifiers,
                                       uint64_t time, const input_grab_key_cell* cell);
struct input_grab_key_cell {
  input_grab_key_fn fn;
};

// The reserved hooks are never called.
struct input_word_hook_cell;
using input_word_hook_fn = int64_t (*)(uint64_t user, const input_word_hook_cell* cell);
struct input_word_hook_cell {
  input_word_hook_fn fn;
};
struct input_void_hook_cell;
using input_void_hook_fn = void (*)(uint64_t user, const input_void_hook_cell* cell);
struct input_void_hook_cell {
  input_void_hook_fn fn;
};

bool input_default_pointer_hook(uint64_t user, uint64_t kind, double x, double y,
                                const input_pointer_hook_cell* cell);
bool input_default_activate_hook(uint64_t user, uint64_t node, uint32_t source, uint32_t modifiers,
                                 double x, double y, double top, const input_activate_hook_cell* cell);
bool input_default_grab_active(uint64_t grab_user, const input_grab_active_cell* cell);
uint64_t input_default_grab_pointer(uint64_t grab_user, uint64_t kind, uint64_t button, uint64_t time,
                                    double x, double y, const input_grab_pointer_cell* cell);
uint64_t input_default_grab_key(uint64_t grab_user, uint64_t code, uint64_t modifiers, uint64_t time,
                                const input_grab_key_cell* cell);
int64_t input_default_hook_zero(uint64_t user, const input_word_hook_cell* cell);
int64_t input_default_hook_minus(uint64_t user, const input_word_hook_cell* cell);
void input_default_hook_void(uint64_t user, const input_void_hook_cell* cell);
int64_t input_default_aux_zero(uint64_t user, const input_word_hook_cell* cell);
int64_t input_default_aux_minus(uint64_t user, const input_word_hook_cell* cell);

// Field order follows the record's layout.
struct input_dispatcher {
  scene_tree* tree;
  scenepaint_ctx* paint;
  focus_manager focus;
  uint8_t redraw;
  input_damage damage;
  uint64_t frames;
  double pointer_x, pointer_y;
  uint8_t inside;
  uint64_t bar_drag;           // scroll view whose bar is dragged
  uint64_t last_scroll_view;   // scroll view last under the pointer
  uint64_t activated;          // node activated last
  uint64_t unhandled_chars;
  const input_pointer_hook_cell* pointer_hook;
  uint64_t hook_user;
  uint32_t hook_enabled;
  input_listener_table* listeners;  // null: none
  anim_table* animation;            // null: none
  uint32_t modifiers;
  uint64_t event_time;  // milliseconds
  const input_activate_hook_cell* activate_hook;
  uint64_t activate_user;
  uint32_t activate_enabled;
  uint64_t grab_user;
  const input_grab_active_cell* grab_active;
  const input_grab_pointer_cell* grab_pointer;
  const input_grab_key_cell* grab_key;
  const input_grab_key_cell* grab_char;
  const input_word_hook_cell* grab_reserved_zero;
  const input_word_hook_cell* grab_reserved_minus;
  const input_void_hook_cell* grab_reserved_void;
  uint32_t grab_enabled;
  uint64_t reserved_user;
  const input_word_hook_cell* reserved_zero;
  const input_word_hook_cell* reserved_minus;
  uint32_t reserved_enabled;
  input_clock clock;
  uint8_t smooth_scrolling;
  uint8_t rubber_band;
  uint64_t last_move_time;  // INPUT_NO_TIME after init
  uint64_t moves;           // moves seen with that time
  uint8_t deferred;
  double deferred_x, deferred_y;
};

// Setup and access.
void input_init(input_dispatcher* d, scene_tree* tree, scenepaint_ctx* paint);
// After every rebuild: focus indices become the tree's indices, only its controls can be hit.
void input_bind_scene(input_dispatcher* d);
scene_tree* input_tree(const input_dispatcher* d);
scenepaint_ctx* input_paint_ctx(const input_dispatcher* d);
focus_manager* input_focus(input_dispatcher* d);
input_listener_table* input_listeners(const input_dispatcher* d);
bool input_needs_redraw(const input_dispatcher* d);
uint64_t input_focused_index(const input_dispatcher* d);  // SCENE_NONE for none
uint64_t input_take_activated(input_dispatcher* d);       // once, then SCENE_NONE

// The time of the events that follow, in monotonic milliseconds.
void input_set_event_time(input_dispatcher* d, uint64_t ms);
// Performs a kept move, if any; the caller's step does this once its batch of events is drained.
uint64_t input_replay_move(input_dispatcher* d);

// Events.
uint64_t input_pointer_move(input_dispatcher* d, double x, double y);
uint64_t input_pointer_move_now(input_dispatcher* d, double x, double y);
uint64_t input_button(input_dispatcher* d, uint64_t button, double x, double y);
uint64_t input_release(input_dispatcher* d, uint64_t button, double x, double y);
uint64_t input_leave(input_dispatcher* d);
uint64_t input_refresh_hover(input_dispatcher* d);
uint64_t input_nav_key(input_dispatcher* d, uint64_t code, uint64_t modifiers);
uint64_t input_char(input_dispatcher* d, uint32_t character, uint64_t modifiers);
uint64_t input_wheel(input_dispatcher* d, double x, double y, double dx, double dy);

// Pieces of the events, for the callers that route by hand.
uint64_t input_pointer_hook_call(input_dispatcher* d, uint64_t kind, double x, double y);
bool input_grab_is_active(const input_dispatcher* d);
uint64_t input_activate_hooks(input_dispatcher* d, uint32_t source, uint64_t node, double x,
                              double y, double top);
uint64_t input_key_activate(input_dispatcher* d, uint32_t source);
uint64_t input_activate_focused(input_dispatcher* d);
uint64_t input_focus_key_code(uint64_t nav_code);  // 0 for codes focus_key does not take
uint64_t input_key_scroll_view(input_dispatcher* d);

// Repaint.
void input_request_redraw(input_dispatcher* d);  // the redraw flag only
void input_redraw_full(input_dispatcher* d);     // the flag and the whole window
uint64_t input_apply_result(input_dispatcher* d, uint64_t bits);
void input_collect_damage(input_dispatcher* d);
void input_end_frame(input_dispatcher* d);

}  // namespace tarn
