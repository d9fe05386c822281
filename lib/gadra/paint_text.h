// Text as the widget painters draw it: aligned in a width, fitted to a width with "...", and
// reported on the trace as what was drawn where, so that scripts can find a widget's text on the
// screen without reading pixels.
#pragma once

#include <cstdint>

namespace gadra {

enum wpaint_align : uint64_t { ALIGN_LEFT = 0, ALIGN_CENTRE = 1, ALIGN_RIGHT = 2 };

// The kinds the text trace names.
enum wpaint_trace_kind : uint64_t {
  TRACE_LABEL = 1, TRACE_BUTTON = 2, TRACE_LIST = 5, TRACE_TABLE_HEADER = 6, TRACE_TAB = 7,
  TRACE_DROPDOWN = 9, TRACE_TILE = 12,
};

// A shortened text keeps at most this many of its own bytes before the dots.
constexpr uint64_t ELLIPSIS_KEEP_BYTES = 188;

// Draws length bytes of text at the baseline, aligned in width from x (never left of x); the end
// x. An empty or absent text draws nothing and answers x. Remembers where the text started.
int64_t wpaint_text(uint64_t family, uint64_t size, uint64_t x, uint64_t baseline, uint64_t width,
                    const char* text, uint64_t length, uint32_t colour, uint64_t align);
// Where the last wpaint_text started drawing.
uint64_t wpaint_last_text_x();

// The longest prefix, ending on a character boundary, that fits the width; 0 when none.
uint64_t wpaint_fit_prefix(uint64_t family, uint64_t size, const char* text, uint64_t length,
                           uint64_t width);
// 0 when the text fits (or is empty); else the byte length of the shortened text, prefix and
// "...", now in wpaint_ellipsis_text.
uint64_t wpaint_ellipsis(uint64_t family, uint64_t size, const char* text, uint64_t length,
                         uint64_t width);
const char* wpaint_ellipsis_text();

// While tracing, one line for a non-empty text: shown of its source bytes are visible; a second
// line of a row names its size too.
void wpaint_text_trace(uint64_t window, uint64_t kind, uint64_t baseline, uint32_t fg, uint32_t bg,
                       const char* text, uint64_t length, uint64_t shown, uint64_t source,
                       uint64_t size, bool second);
void wpaint_trace_drawn_n(uint64_t window, uint64_t kind, uint64_t baseline, uint32_t fg,
                          uint32_t bg, const char* text, uint64_t length, uint64_t shown,
                          uint64_t source);
void wpaint_trace_drawn(uint64_t window, uint64_t kind, uint64_t baseline, uint32_t fg,
                        uint32_t bg, const char* text, uint64_t length);

// Tests only: no text drawn yet, the ellipsis buffer empty.
void paint_text_forget_for_tests();

}  // namespace gadra
