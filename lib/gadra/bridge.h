// The drawing bridge: the widget library's one way to the scene toolkit's vector painter. Widget
// shapes in integer window pixels go to the band framebuffer either through a painter laid over
// the band's own pixels (whenever the bridge has started) or, when it cannot start, through the
// band raster's software drawing. The app frame has its scene painted into its own pixels through
// a second canvas, painter and paint context kept here, with the same scene theme.
//
// The bridge starts on the first call that finds a band and stays started. The scene theme is
// filled from the colour roles and metrics once, at the start: later theme changes do not reach it.
//
// Colours are 0xRRGGBB words (the top byte ignored). A boolean result means true = handled (drawn,
// or nothing of it visible), false = refused: the caller then draws the shape itself.
#pragma once

#include <cstdint>

#include "tarn/canvas.h"
#include "tarn/painter.h"
#include "tarn/scene/scenepaint.h"
#include "theme/scenetheme.h"

namespace gadra {

// Radii reported by the radius trace per path and paint pass; a further new radius is neither kept
// nor printed (a pass with more shapes of distinct radii than this is not worth a longer list).
constexpr uint64_t BRIDGE_TRACE_RADII = 8;
// The rounded shapes of the widget painters are drawn with at most this radius.
constexpr uint64_t BRIDGE_RADIUS_CAP = 24;

// Control faces bridge_widget_face draws, in face-kind order.
enum bridge_face : uint64_t {
  FACE_BUTTON = 0, FACE_LABEL = 1, FACE_CHECK = 2, FACE_TEXT_FIELD = 3, FACE_SLIDER = 4,
  FACE_SWITCH = 5, FACE_CHIP = 6, FACE_SEPARATOR = 7, FACE_TAB = 8, FACE_CARD = 9,
  FACE_DROP_DOWN = 10, FACE_SCROLL_BAR = 11, FACE_PROGRESS = 12,
};
constexpr uint64_t FACE_LAST = FACE_PROGRESS;
constexpr uint64_t FACE_COUNT = FACE_LAST + 1;
// Visual states of a face; any other value is the plain face.
enum bridge_face_state : uint64_t {
  FACE_PLAIN = 0, FACE_HOVER = 1, FACE_PRESSED = 2, FACE_DISABLED = 3, FACE_FOCUSED = 4,
};

// True when started (starting it on the first success).
bool bridge_init();

// 0xRRGGBB -> 0x00BBGGRR: the canvas keeps bytes R, G, B, A where the band keeps 0x00RRGGBB words.
uint32_t bridge_bgr(uint32_t colour);
// (alpha << 24) | bridge_bgr(colour).
uint32_t bridge_bgra(uint32_t colour, uint64_t alpha);
// The window row y as a row of the band (negative above it).
double bridge_band_y(uint64_t y);

void bridge_fill_rect(uint64_t x, uint64_t y, uint64_t w, uint64_t h, uint32_t colour);
void bridge_hline(uint64_t x, uint64_t y, uint64_t w, uint32_t colour);
void bridge_vline(uint64_t x, uint64_t y, uint64_t h, uint32_t colour);
void bridge_pixel(uint64_t x, uint64_t y, uint32_t colour);
void bridge_frame(uint64_t x, uint64_t y, uint64_t w, uint64_t h, uint32_t colour);
// Top and left in a, bottom and right in b; swap exchanges them.
void bridge_bevel(uint64_t x, uint64_t y, uint64_t w, uint64_t h, uint32_t a, uint32_t b, bool swap);
void bridge_round_rect(uint64_t x, uint64_t y, uint64_t w, uint64_t h, uint64_t radius,
                       uint32_t colour);
void bridge_round_outline_n(uint64_t x, uint64_t y, uint64_t w, uint64_t h, uint64_t radius,
                            uint64_t n, uint32_t colour);
void bridge_fill_bordered(uint64_t x, uint64_t y, uint64_t w, uint64_t h, uint64_t radius,
                          uint64_t n, uint32_t border, uint32_t fill);
void bridge_shadow(uint64_t x, uint64_t y, uint64_t w, uint64_t h, uint64_t radius,
                   uint64_t strength, uint64_t rings, uint32_t colour);
// The radius is capped at half the smaller side only; the border is drawn when both its colour
// and its width are not 0.
bool bridge_round_fill(uint64_t x, uint64_t y, uint64_t w, uint64_t h, uint64_t radius,
                       uint32_t fill, uint32_t border, uint64_t border_width);
bool bridge_round_fill_plain(uint64_t x, uint64_t y, uint64_t w, uint64_t h, uint32_t colour);
bool bridge_round_outline(uint64_t x, uint64_t y, uint64_t w, uint64_t h, uint64_t radius,
                          uint64_t width, uint32_t colour);
bool bridge_widget_face(uint64_t face, uint64_t x, uint64_t y, uint64_t w, uint64_t h,
                        uint64_t state, int64_t value);
// While on, a button face is drawn checked in the accent's pressed colour.
void bridge_set_face_accent(bool on);
// Pixels as the band keeps them (0xAARRGGBB words, alpha straight), w x h, rows of w words, scaled
// into the target rectangle after turns quarter turns clockwise (only the low two bits count).
// The target may start left of or above the window: a panned picture shows its rest.
bool bridge_blit(const uint32_t* pixels, uint64_t w, uint64_t h, uint64_t turns, int64_t x,
                 int64_t y, uint64_t target_w, uint64_t target_h);
// One U+2022 per code point while it fits; the bytes written.
uint64_t bridge_mask_password(const char* text, uint64_t length, char* out, uint64_t capacity);

uint64_t bridge_rect_ops();
// Switches the radius trace and forgets the radii already reported.
void bridge_set_radius_trace(bool on);

// Lays the app canvas over the app frame's pixels (rows of w words) on every call; the app painter
// is bound again only when the pixels outgrow the size it was last bound for.
bool bridge_bind_app_pixels(uint32_t* pixels, uint64_t w, uint64_t h);

theme::scenetheme* bridge_theme();
tarn::canvas* bridge_canvas();
tarn::painter* bridge_painter();
tarn::scenepaint_ctx* bridge_context();
tarn::canvas* bridge_app_canvas();
tarn::painter* bridge_app_painter();
tarn::scenepaint_ctx* bridge_app_context();

// Tests only: the bridge not started, its records zero (painter buffers stay mapped).
void bridge_forget_for_tests();

}  // namespace gadra
