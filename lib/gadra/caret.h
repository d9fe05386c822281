// The text caret of the focused text field or editor: shown at once after every key and focus
// change, then blinking every CARET_BLINK_MS, unless the host asks for a steady caret. It blinks
// only when not tracing, so that trace runs stay byte for byte alike, or when "/etc/uiblink" says
// so.
#pragma once

#include <cstdint>

namespace gadra {

constexpr uint64_t CARET_BLINK_MS = 500;

void wconf_caret_setup();
// After a key or a focus change: visible, and the period starts again.
void wconf_caret_restart();
// Once per pump turn.
void wconf_caret_tick();
bool wconf_caret_blinks();
bool wconf_caret_visible();

// Monotonic milliseconds; 0 when the clock cannot be read.
uint64_t wconf_clock_ms();

// Tests only: not blinking, visible, never toggled.
void caret_forget_for_tests();

}  // namespace gadra
