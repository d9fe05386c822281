// The app frame: one widget-library window whose whole client area is a single canvas widget over
// 32-bit pixels, with the drawing bridge's app painter bound to those pixels. The form layer paints
// a frame into the pixels and presents it; the frame finds the changed part and hands only that
// rectangle to the widget library. In the other direction it turns the canvas widget's queued input
// into form events, follows window resizes, clears the canvas and marks pixels that must stay
// opaque on a translucent window.
//
// Double-buffered (the launcher's case) the painter draws into a back buffer and the canvas widget
// shows the window's own shared buffer (the front buffer); presenting copies the changed 8-byte
// words from back to front. Single-buffered the painter draws straight into what the widget shows
// and every present paints the whole canvas.
//
// Pixels are 0x00RRGGBB words; a top byte of 1 is the keep-opaque mark.
#pragma once

#include <cstdint>

#include "tarn/scene/scenepaint.h"
#include "theme/scenetheme.h"

namespace tarn {

// The frame's words as one record, for instance switching; the live words are the frame module's.
struct frame_state {
  uint64_t window;     // in the widget library's window table; none from gadra::WIN_NONE up
  uint64_t own_window;  // 1 once the frame opened its window itself
  uint64_t canvas;     // the canvas widget; all ones = none
  uint32_t* pixels;    // what the painter draws into: the back buffer when double-buffered
  uint64_t width;
  uint64_t height;
  uint64_t bound;   // 1 while the painter holds the pixels
  uint64_t column;  // the layout container holding the canvas widget
  uint32_t* front;  // the window's own buffer while double-buffered, else null
  uint64_t resized;  // 1 after a double-buffered resize until the next present
};
constexpr uint64_t FRAME_STATE_WORDS = 10;
static_assert(sizeof(frame_state) == FRAME_STATE_WORDS * sizeof(uint64_t));

// The smallest canvas a resize follows; a smaller window keeps the canvas it has.
constexpr uint64_t FRAME_MIN_W = 16;
constexpr uint64_t FRAME_MIN_H = 8;

// The top byte of a pixel that must stay opaque on a translucent window.
constexpr uint32_t FRAME_OPAQUE_MARK = 0x01000000;
constexpr uint32_t FRAME_COLOUR_MASK = 0x00FFFFFF;

// ---- input ----
enum form_event_kind : uint64_t {
  FORM_EVENT_NONE = 0,
  FORM_EVENT_KEY = 1,
  FORM_EVENT_PRESS = 2,
  FORM_EVENT_RELEASE = 3,
  FORM_EVENT_MOVE = 4,
  FORM_EVENT_DROP = 5,
  FORM_EVENT_WHEEL_V = 6,
  FORM_EVENT_WHEEL_H = 7,
};

// Pointer flags of press, release and move events, as the widget library queued them.
enum form_event_flag : uint64_t {
  FORM_FLAG_PRIMARY = 0x1,
  FORM_FLAG_SECONDARY = 0x2,
  FORM_FLAG_SHIFT = 0x8,
  FORM_FLAG_CTRL = 0x10,
};

struct form_event {
  uint64_t kind;  // form_event_kind
  uint64_t key;   // keys only: the decoder's key code
  uint64_t x;     // canvas pixels
  uint64_t y;
  uint64_t flags;  // form_event_flag bits; wheels: the signed delta as a 64-bit word
};

// ---- window and canvas ----
// On only when "/etc/paintdirect" is absent. Read when the canvas is bound, not later.
void frame_set_double_buffer(bool on);
// A window with its own shared buffer when the host gives one, Tab delivered to the canvas, and
// the canvas bound; false when the window table refuses the window or binding fails.
bool frame_open_window(uint64_t x, uint64_t y, uint64_t w, uint64_t h, const char* title,
                       uint64_t host_type);
// The canvas widget in a padding-free column over the window, its pixels and the app painter.
// Prints "tarnapp: canvas w=W h=H", or why it failed, tracing or not.
bool frame_bind_canvas(uint64_t window, uint64_t w, uint64_t h);
// Follows the window's size: true when the canvas was made anew at it; false when there was
// nothing to follow, the size is below FRAME_MIN_W x FRAME_MIN_H, or no new buffer could be had
// (the old size then stays, still presented) or the painter refused it (the frame is then unbound
// until a later resize binds again).
bool frame_resize();

uint64_t frame_width();
uint64_t frame_height();
uint64_t frame_window();
bool frame_owns_window();
bool frame_main_open();
uint64_t frame_canvas_widget();
// The drawing bridge's paint context over the app pixels, and its scene theme.
scenepaint_ctx* frame_painter();
theme::scenetheme* frame_theme();
// Monotonic milliseconds; 0 when the clock cannot be read.
uint64_t frame_clock_ms();

void frame_save_state(frame_state* out);
// True only when the loaded words are bound and the painter takes their pixels again.
bool frame_load_state(const frame_state* in);

// ---- painting ----
// The whole canvas in the window background colour (palette word 0), opaque, clip reset.
void frame_clear();
// The changed part of the frame to the window: nothing when nothing changed.
void frame_present();
// Top byte FRAME_OPAQUE_MARK on every pixel of the box (cut to the canvas).
void frame_mark_opaque_rect(uint64_t x, uint64_t y, uint64_t w, uint64_t h);
// Taking the pixel at (x, y) as the background, every pixel of the box of another colour marks
// the 5 x 5 square around it: text keeps itself and a two-pixel halo opaque.
void frame_mark_opaque_text(uint64_t x, uint64_t y, uint64_t w, uint64_t h);

// Changed words of the last present; all ones before the first.
uint64_t frame_changed_words();

// The word comparison: every 8-byte word of back that differs from front is copied into front
// and counted; n is the byte size. Its statistics are byte offsets into the buffers, rows of
// width x 4 bytes (n when the width is 0).
uint64_t frame_diff_words(uint32_t* front, const uint32_t* back, uint64_t n);
struct frame_diff_stats {
  uint64_t first;       // first changed byte; n when none changed
  uint64_t end;         // end of the last changed bytes; 0 when none
  uint64_t min_column;  // smallest changed byte column within a row; row bytes when none
  uint64_t max_column_end;  // end of the largest changed byte column; 0 when none
};
frame_diff_stats frame_last_diff();

// ---- input ----
void frame_event_clear(form_event* ev);
// The next input event of the canvas, running one pump turn whenever its queue is empty; false
// when none is left. A key writes only the kind and the key code.
bool frame_next_event(form_event* ev);

// Tests only: every frame word back at its load-time value. Buffers are not freed.
void frame_forget_for_tests();

}  // namespace tarn
