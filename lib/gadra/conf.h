// The widget library's start, its debug switch files and the short trace line.
//
// The debug switches are files of the system root: each is looked for once, at its first query,
// and the answer holds for the life of the process, so creating or removing one later changes
// nothing until a restart.
#pragma once

#include <cstdint>

namespace gadra {

// The display surface, fonts, role-colour overrides, the passive and trace switches and the
// caret, in that order; false, before fonts and theme are touched, when the surface cannot be set
// up. Passive: hit testing finds no widget and popup menus ignore presses.
bool wconf_init(bool passive, bool no_clipboard);
bool wconf_passive();

// A marker file of the system root counts as present when it opens for reading.
bool wconf_marker_present(const char* path);

// The form layer's frame paint log, whole-canvas damage and single-buffer painting.
bool wconf_paintlog();
bool wconf_fulldamage();
bool wconf_paintdirect();

// The short line: this many bytes of text, then its newline. Appending stops once it is full;
// the rest is cut, silently.
constexpr uint64_t TRACE_SHORT_TEXT_BYTES = 180;
void wconf_trace_text(const char* text);
void wconf_trace_number(int64_t n);
// " pid=" and the process id.
void wconf_trace_pid();
// The newline, one write, and the line is empty again.
void wconf_trace_flush();

// Tests only: passive off, every switch untested, the short line empty.
void conf_forget_for_tests();

}  // namespace gadra
