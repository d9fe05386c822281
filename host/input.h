// Routing of the desktop's input to windows, shared by both front ends. x, y are screen pixels.
//
// The pointer goes to the topmost shown window under it (tooltips, type 6, take none); from a
// press to the release of the last held button, moves and the release go to the pressed window.
// A press outside every window lands on the taskbar, its start square or the desktop. Keys go to
// the active window, hidden or not; with none active they are dropped and logged.
#pragma once

#include <cstdint>

#include "base/host_calls.h"

namespace host {

enum input_button : uint64_t {
  INPUT_PRIMARY = base::WIN_FLAG_PRIMARY,
  INPUT_SECONDARY = base::WIN_FLAG_SECONDARY,
};
enum input_modifier : uint64_t {
  INPUT_SHIFT = base::WIN_FLAG_SHIFT,
  INPUT_CTRL = base::WIN_FLAG_CTRL,
};

// One key's bytes (1..8, from the key encoder or one typed character) to the active window:
// they stay in one batch of 2103, and a lone 27 ends its batch.
constexpr uint64_t INPUT_KEY_MAX_BYTES = 8;
void input_key(const uint8_t* bytes, uint64_t n);
// Bytes outside the batch rules, an event each (the script's `bytes`).
void input_raw_bytes(const uint8_t* bytes, uint64_t n);
// Typed text: each character's bytes go as one key (a stray byte as a key of its own), so that
// the batch rules keep a character together.
void input_text(const uint8_t* bytes, uint64_t n);

void input_move(int64_t x, int64_t y, uint64_t modifiers);
void input_press(int64_t x, int64_t y, uint64_t button, uint64_t modifiers);
void input_release(int64_t x, int64_t y, uint64_t button, uint64_t modifiers);
// notches: up or right positive.
// The wheel's notches travel as the signed 16-bit flags of the event: a turn beyond them is held
// at the end.
constexpr int64_t INPUT_WHEEL_MIN_NOTCHES = -32768;
constexpr int64_t INPUT_WHEEL_MAX_NOTCHES = 32767;
void input_wheel(int64_t x, int64_t y, int64_t notches, bool horizontal);

// What a press on the start square does: the newest open launcher window (type 4) becomes
// active, hidden or not. The window front end's Super key does the same.
void input_start_square();

// Forgets held buttons and the pressed window (windows_reset calls it).
void input_reset();

}  // namespace host
