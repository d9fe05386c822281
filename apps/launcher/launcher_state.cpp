/*
 * Holds the launcher's one state record, next to a copy of its starting values that a reset
 * assigns back over it.
 */
#include "launcher/launcher_state.h"

#include "base/str.h"
#include "base/syscall.h"

namespace launcher {

namespace {

constexpr uint64_t INITIAL_TASKBAR_HEIGHT = 40;
constexpr uint64_t INITIAL_GRID_ROWS = 3;
constexpr uint64_t INITIAL_GRID_HEIGHT = 640;

launcher_state g_state = [] {
  launcher_state s{};
  s.style_tiles = 1;
  s.home_view = 1;
  s.taskbar_height = INITIAL_TASKBAR_HEIGHT;
  s.logged_visible = LAUNCHER_NO_VISIBILITY_LOGGED;
  s.last_uid = LAUNCHER_NO_UID;
  s.pinned_rows = INITIAL_GRID_ROWS;
  s.recommended_rows = INITIAL_GRID_ROWS;
  s.grid_height = INITIAL_GRID_HEIGHT;
  return s;
}();

// Must stay below g_state: objects in one file are initialised in order of definition, and the
// other way round this would copy zeros.
const launcher_state g_initial = g_state;

}  // namespace

launcher_state& state() { return g_state; }

void launcher_state_reset() { g_state = g_initial; }

void launcher_copy_text(char* out, const char* text) {
  uint64_t n = text ? base::str_len(text) : 0;
  // With a 3-byte character at bytes 60 to 62, n steps from 61 back to 60.
  if (n > LAUNCHER_TEXT_MAX) {
    n = LAUNCHER_TEXT_MAX;
    // A continuation byte at the cut belongs to a character that does not fit whole.
    while (n > 0 && (static_cast<uint8_t>(text[n]) & 0xC0) == 0x80) n--;
  }
  for (uint64_t i = 0; i < n; i++) out[i] = text[i];
  out[n] = 0;
}

}  // namespace launcher
