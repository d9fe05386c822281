// The 41 colour roles painters read, their map onto the semantic tokens, the role override
// values, and the double-buffered role table: a rebuild always writes the half readers do not
// see, and a paint freezes the reader half so that one frame never mixes old and new colours.
// Also the name lists of roles, tokens and short aliases and the lookup of a role by name.
#pragma once

#include <cstdint>

namespace theme {

// The colour roles, in table order, named as in the theme files.
enum colour_role : uint64_t {
  ROLE_WINDOW_BG = 0,
  ROLE_WINDOW_TEXT = 1,
  ROLE_TEXT_MUTED = 2,
  ROLE_PANEL_BG = 3,
  ROLE_BUTTON_FACE = 4,
  ROLE_BUTTON_HOVER = 5,
  ROLE_BUTTON_PRESSED = 6,
  ROLE_BORDER = 7,
  ROLE_SELECT_BG = 8,
  ROLE_SELECT_TEXT = 9,
  ROLE_FOCUS_RING = 10,
  ROLE_INPUT_BG = 11,
  ROLE_HEADER_BG = 12,
  ROLE_SCROLL_TRACK = 13,
  ROLE_SCROLL_THUMB = 14,
  ROLE_ACCENT = 15,
  ROLE_DIALOG_BG = 16,
  ROLE_MENU_BG = 17,
  ROLE_TITLEBAR_BG = 18,
  ROLE_TITLEBAR_TEXT = 19,
  ROLE_TITLEBAR_OFF_BG = 20,
  ROLE_TITLEBAR_OFF_TEXT = 21,
  ROLE_WINDOW_FRAME = 22,
  ROLE_TASKBAR_BG = 23,
  ROLE_TASKBAR_TEXT = 24,
  ROLE_TASKBAR_ACTIVE = 25,
  ROLE_DESKTOP_TOP = 26,
  ROLE_DESKTOP_BOTTOM = 27,
  ROLE_BUTTON_TEXT = 28,
  ROLE_BUTTON_DISABLED_TEXT = 29,
  ROLE_INPUT_TEXT = 30,
  ROLE_INPUT_BORDER = 31,
  ROLE_LIST_BG = 32,
  ROLE_MENU_TEXT = 33,
  ROLE_SHADOW = 34,
  ROLE_DANGER = 35,
  ROLE_WARNING = 36,
  ROLE_SUCCESS = 37,
  ROLE_ON_ACCENT = 38,
  ROLE_ACCENT_HOVER = 39,
  ROLE_ACCENT_PRESSED = 40,
};
constexpr uint64_t ROLE_LAST = ROLE_ACCENT_PRESSED;
constexpr uint64_t ROLE_COUNT = ROLE_LAST + 1;
constexpr uint64_t ROLE_NONE = ROLE_COUNT;  // a name that is no role's nor alias's
constexpr uint64_t ALIAS_COUNT = 18;

void role_map_defaults();
// The token role i takes its colour from; TOKEN_COUNT above 40.
uint64_t role_map_token(uint64_t role);

void role_set_override(uint64_t role, uint64_t colour);
void role_clear_overrides();
bool role_has_override(uint64_t role);

void role_table_rebuild();
uint64_t role_get_colour(uint64_t role);
uint64_t role_get_colour_newest(uint64_t role);
uint64_t role_rebuild_count();
uint64_t role_freeze_for_paint();
bool role_thaw_after_paint();
uint64_t role_select_text_colour();

void theme_names_init();
// Splits a NUL-separated list: table[i] is the start of the i-th name.
void theme_split_names(const char* text, const char** table, uint64_t count);
// The role, token or alias name i; null out of range.
const char* role_name(uint64_t role);
const char* token_name(uint64_t token);
const char* alias_name(uint64_t alias);
bool theme_key_equals(const char* bytes, uint64_t length, const char* name);
uint64_t role_lookup(const char* bytes, uint64_t length);

// Back to the state before the first rebuild (both halves 0, counter 0); for tests.
void role_table_reset();

}  // namespace theme
