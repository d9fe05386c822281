// Trace lines of the window, font, text and animation traces: the trace switch and the
// process-wide line they are built in. A line is built from position 0 with the appenders, then
// ended and written in one write.
//
// Appending stops while the position + 2 would reach TRACE_LINE_BYTES, so a line keeps at most
// TRACE_LINE_BYTES - 2 bytes before its newline: what does not fit is cut, silently.
#pragma once

#include <cstdint>

namespace gadra {

constexpr uint64_t TRACE_LINE_BYTES = 320;

// Off at start; while on, the library writes its trace lines on standard output. The switch is
// kept with the debug switch files (conf.cpp): the first question while it is off looks for
// "/etc/uitrace" once, and when the file is there the switch goes on, and with it the drawing
// bridge's radius trace.
bool wconf_trace_on();
void wconf_set_trace(bool on);

// The process-wide line of TRACE_LINE_BYTES bytes.
char* wpaint_trace_line();
// Each returns the position after what it appended.
uint64_t wpaint_trace_append(char* buffer, uint64_t position, const char* text);
// Unsigned decimal, "0" for 0.
uint64_t wpaint_trace_number(char* buffer, uint64_t position, uint64_t value);
// A label and a number, as in " x=12".
uint64_t wpaint_trace_field(char* buffer, uint64_t position, const char* label, uint64_t value);
// Puts the newline after the position and writes the line.
void wpaint_trace_write(char* buffer, uint64_t position);

// Tests only: the line empty (the switch goes with conf_forget_for_tests).
void trace_forget_for_tests();

}  // namespace gadra
