// The text dump of trace mode: on standard output, one line per text of the scene as the last
// frame laid it out (its window, kind, x, baseline, colours, width, the window's screen position
// and, for a text cut by its control, the two widths), so that an outside tool can check the
// rendered text of a window without reading pixels. The list painter writes its cell lines
// through the same line and appenders.
//
// Lines are built in one process-wide line of FORM_DUMP_LINE_BYTES: the fixed part stops at
// FORM_DUMP_FIXED_END and a line's text copy at FORM_DUMP_TEXT_END, which leaves room for the LF.
// Bytes below 0x20 are written as blanks, so a text with an LF or a TAB forges no line.
#pragma once

#include <cstdint>

namespace tarn {

constexpr uint64_t FORM_DUMP_LINE_BYTES = 318;
// No fixed part of a line reaches it: the longest, every number at 20 digits, takes 282 bytes.
constexpr uint64_t FORM_DUMP_FIXED_END = 300;
constexpr uint64_t FORM_DUMP_TEXT_END = 316;

// Tracing is on and the caret does not blink ("/etc/uitrace" without "/etc/uiblink").
bool form_dump_enabled();

char* form_dump_line();
// Each returns the position after what it appended. Text while the position is below
// FORM_DUMP_FIXED_END.
uint64_t form_dump_put_text(char* line, uint64_t position, const char* text);
// Unsigned decimal, 1 to 20 digits.
uint64_t form_dump_put_number(char* line, uint64_t position, uint64_t value);
// A label and a number, as in " x=12".
uint64_t form_dump_put_field(char* line, uint64_t position, const char* label, uint64_t value);
// len bytes of a text while the position is below FORM_DUMP_TEXT_END.
uint64_t form_dump_put_copy(char* line, uint64_t position, const char* text, uint64_t len);
// The LF after the position, and the line on standard output.
void form_dump_write(char* line, uint64_t position);

// The widget library's kind number of a node kind, 0 for kinds it has none for.
uint64_t form_dump_kind(int64_t node_kind);
// 0 and 0 in the frame's own window, else 2 and 22: the inset of a canvas in someone else's
// window.
uint64_t form_dump_origin_dx();
uint64_t form_dump_origin_dy();

// The header line and a line per text node in index order; nothing while the dump is off.
void form_dump_texts();

}  // namespace tarn
