// The launcher's module state: one fixed record of plain words, flags and buffers, reached
// directly by the launcher's operations. Counts and indices are unsigned words, flags bytes of 0
// or 1, texts NUL-terminated UTF-8. An app is named by its position in the app directory's name
// order; an icon is a form icon word.
#pragma once

#include <cstdint>

#include "launcher/appdir.h"

namespace launcher {

// Texts the launcher copies into its 64-byte buffers keep at most this many bytes, cut on a
// character boundary.
constexpr uint64_t LAUNCHER_TEXT_BYTES = 64;
constexpr uint64_t LAUNCHER_TEXT_MAX = 61;
// Result rows: 24 apps and 12 files found, 32 rows shown at most, in a 4 KiB row text.
constexpr uint64_t LAUNCHER_APP_HITS = APPDIR_MAX_APPS;
constexpr uint64_t LAUNCHER_FILE_HITS = 12;
constexpr uint64_t LAUNCHER_MAX_ROWS = 32;
constexpr uint64_t LAUNCHER_ROWS_BYTES = 4096;
constexpr uint64_t LAUNCHER_PATH_BYTES = 256;
// The home view: six columns of pinned tiles in three rows, two columns of recommended rows.
constexpr uint64_t LAUNCHER_PINNED_SLOTS = 18;
constexpr uint64_t LAUNCHER_RECOMMENDED_SLOTS = 6;
constexpr uint64_t LAUNCHER_RECENT_SLOTS = 8;
constexpr uint64_t LAUNCHER_PIN_NAMES = 24;
constexpr uint64_t LAUNCHER_SHORT_NAME_BYTES = 24;
constexpr uint64_t LAUNCHER_MENU_BYTES = 200;
// The visibility of no "loop" line yet: neither 0 nor 1, so the first turn writes one.
constexpr uint64_t LAUNCHER_NO_VISIBILITY_LOGGED = 9;
// No user refreshed yet: differs from every ordinary user id.
constexpr uint64_t LAUNCHER_NO_UID = 0xFFFFFFFF;

struct launcher_state {
  uint8_t trace_on;
  uint8_t visible;
  uint8_t closed;
  uint8_t style_tiles;
  uint8_t home_view;
  uint8_t all_apps_view;
  uint8_t no_index;
  uint8_t tiles_trace_pending;
  uint8_t started_hidden;
  uint64_t grace_until;
  uint64_t seen_keys;
  char query[LAUNCHER_TEXT_BYTES];
  // The query the last search ran on: the loop searches again when the field's text differs.
  char searched[LAUNCHER_TEXT_BYTES];
  char window_name[LAUNCHER_TEXT_BYTES];
  uint64_t all_apps[APPDIR_MAX_APPS];
  uint64_t all_app_count;
  uint64_t index_entries;
  uint64_t index_load_us;
  uint64_t display_head;
  uint64_t screen_word;
  uint64_t logged_screen;
  uint64_t logged_visible;
  uint64_t replace_at;
  uint64_t width, height;
  uint64_t power_anchor_x, power_anchor_y;

  char rows_text[LAUNCHER_ROWS_BYTES];
  uint64_t row_icons[LAUNCHER_MAX_ROWS];
  uint64_t app_hits[LAUNCHER_APP_HITS];
  uint64_t app_hit_count;
  uint64_t file_hits[LAUNCHER_FILE_HITS];
  uint64_t file_hits_shown;
  uint64_t row_count;
  char path_buffer[LAUNCHER_PATH_BYTES];

  uint64_t taskbar_height;
  uint8_t taskbar_centred;

  char user_name[LAUNCHER_TEXT_BYTES];
  uint64_t last_uid;
  uint8_t standby_pending;
  uint64_t power_question;
  uint8_t power_menu_open;
  char power_menu_items[LAUNCHER_MENU_BYTES];

  uint64_t pinned[LAUNCHER_PINNED_SLOTS];
  uint64_t pinned_icons[LAUNCHER_PINNED_SLOTS];
  uint64_t pinned_count;
  uint64_t recommended[LAUNCHER_RECOMMENDED_SLOTS];
  uint64_t recommended_icons[LAUNCHER_RECOMMENDED_SLOTS];
  uint64_t recommended_count;
  uint64_t recents[LAUNCHER_RECENT_SLOTS];
  uint64_t recent_count;
  uint64_t pinned_rows;
  uint64_t recommended_rows;
  uint64_t grid_height;

  uint8_t pins_loaded;
  char pin_names[LAUNCHER_PIN_NAMES][LAUNCHER_SHORT_NAME_BYTES];
  uint64_t pin_count;
  uint8_t ctx_menu_open;
  uint64_t ctx_tile;
  char ctx_items[LAUNCHER_MENU_BYTES];
};

launcher_state& state();
// Every field back at its initial value: zero, except the tile style, the home view, the
// taskbar height, the unlogged visibility, the unknown user and the grid of 3 and 3 rows.
void launcher_state_reset();

// Copies text into a 64-byte buffer: at most LAUNCHER_TEXT_MAX bytes, cut back to the start of a
// character, and a NUL. Null copies as "".
void launcher_copy_text(char* out, const char* text);

}  // namespace launcher
