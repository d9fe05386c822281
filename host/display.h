// The host's display: the screen size, the UI scale, the display heads with the current head,
// and the pointer shape. Set from the host options, changeable while the program runs (the script
// runner and tests change them); call 1805 answers from here.
#pragma once

#include <cstdint>

namespace host {

constexpr uint64_t MAX_HEADS = 8;
constexpr uint64_t DEFAULT_SCREEN_WIDTH = 1920;
constexpr uint64_t DEFAULT_SCREEN_HEIGHT = 1080;
// Packed window coordinates are 16-bit, and the compositor keeps the whole screen in memory
// (1 GiB at this size): no screen side is larger.
constexpr uint64_t MAX_SCREEN_SIDE = 16384;

struct head_geometry {
  int64_t x, y;
  uint64_t width, height;
};

// Until heads are given, one head covers the whole screen and follows its size.
void display_set_screen(uint64_t width, uint64_t height);
void display_set_scale(uint64_t scale);
// Sets the heads (1..MAX_HEADS); the screen becomes their bounding box. False for a bad list.
bool display_set_heads(const head_geometry* heads, uint64_t count);
// Makes head the current one, as the program's select call does; false for a head not there.
bool display_select_head(uint64_t head);
// Back to the defaults: 1920 x 1080, scale 1, one head, head 0 current, arrow pointer.
void display_reset();

uint64_t display_width();
uint64_t display_height();
uint64_t display_scale();
uint64_t display_head_count();
uint64_t display_current_head();
uint64_t display_pointer_shape();

// Option texts: "WxH", and heads as "WxH+X+Y" separated by commas.
bool display_parse_size(const char* text, uint64_t* width, uint64_t* height);
bool display_parse_heads(const char* text, head_geometry* heads, uint64_t* count);

}  // namespace host
