// The launcher's trace lines: four calls (text, signed number, line end, a label with a number
// and one blank) that write to standard output, unbuffered, while tracing is on. Every line
// begins with "launcher: ".
#pragma once

#include <cstdint>

namespace launcher {

// The switch file whose presence turns tracing on.
constexpr const char* LAUNCHER_TRACE_FILE = "/etc/uitrace";

// On when the switch file opens for reading or any argument 1 .. count - 1 is "debug".
void launcher_trace_init(const uint64_t* start_block);
// Bytes below 0x20 are written as blanks, so that a text holding a line end cannot forge a line.
void launcher_trace(const char* text);
void launcher_trace_number(int64_t n);
void launcher_trace_end();
void launcher_trace_field(const char* label, int64_t n);

}  // namespace launcher
