// Flex layout in integer pixels: a container's items are broken into lines along the main axis,
// each line shares its free space by grow weights or takes overflow back by shrink weights (an
// item flexes from its basis and is frozen once it meets its minimum or maximum), then items are
// placed by justification and cross alignment and the lines by align-content. Every division
// truncates toward zero; a line's rounding remainder goes to its last unfrozen item so the line
// still fills its space exactly.
//
// One call handles at most FLEX_MAX_ITEMS items (and so as many lines); the line tables live on
// the stack. The measure pass never hands more; surplus items are cut off.
#pragma once

#include <cstdint>

namespace tarn {

constexpr uint64_t FLEX_MAX_ITEMS = 64;

enum flex_direction : uint32_t { FLEX_ROW = 0, FLEX_ROW_REVERSE = 1, FLEX_COLUMN = 2, FLEX_COLUMN_REVERSE = 3 };
enum flex_justify : uint32_t {
  JUSTIFY_START = 0, JUSTIFY_END = 1, JUSTIFY_CENTRE = 2, JUSTIFY_BETWEEN = 3, JUSTIFY_AROUND = 4,
  JUSTIFY_EVENLY = 5,
};
// 0 and unknown values place at the start as 1 does.
enum flex_align : uint32_t {
  ALIGN_START = 1, ALIGN_END = 2, ALIGN_CENTRE = 3, ALIGN_STRETCH = 4, ALIGN_BASELINE = 5,
};
// Numbered apart from justify.
enum flex_align_content_value : uint32_t {
  CONTENT_START = 0, CONTENT_END = 1, CONTENT_CENTRE = 2, CONTENT_STRETCH = 3, CONTENT_BETWEEN = 4,
  CONTENT_AROUND = 5, CONTENT_EVENLY = 6,
};
enum flex_wrap : uint32_t { WRAP_NONE = 0, WRAP = 1, WRAP_REVERSE = 2 };

struct flex_rect {
  int64_t x, y, w, h;
};

struct flex_container {
  uint32_t direction;
  uint32_t justify;
  uint32_t align_items;
  uint32_t align_content;
  uint32_t wrap;
  int64_t main_gap, cross_gap;
  int64_t padding_left, padding_top, padding_right, padding_bottom;
};

struct flex_item {
  int64_t basis;
  int64_t cross;
  int64_t grow;
  int64_t shrink;  // 1000 = 1.0; weighted by the basis when shrinking
  int64_t min_main, max_main;  // max 0 = none
  uint32_t align_self;  // 0 = the container's align-items
  int64_t baseline;
};

flex_rect* flex_rect_make(flex_rect* out, int64_t x, int64_t y, int64_t w, int64_t h);
int64_t flex_rect_x(const flex_rect* r);
int64_t flex_rect_y(const flex_rect* r);
int64_t flex_rect_w(const flex_rect* r);
int64_t flex_rect_h(const flex_rect* r);
// Sizes do not go below 0.
flex_rect* flex_rect_inset(flex_rect* out, const flex_rect* r, int64_t left, int64_t top, int64_t right,
                           int64_t bottom);

flex_container* flex_container_init(flex_container* c, uint32_t direction);
void flex_container_set_justify(flex_container* c, uint32_t justify);
void flex_container_set_align_items(flex_container* c, uint32_t align);
void flex_container_set_gaps(flex_container* c, int64_t main, int64_t cross);
void flex_container_set_padding(flex_container* c, int64_t left, int64_t top, int64_t right, int64_t bottom);

flex_item* flex_item_init(flex_item* item, int64_t main, int64_t cross);
void flex_item_set_flex(flex_item* item, int64_t grow, int64_t shrink, int64_t basis);
void flex_item_set_limits(flex_item* item, int64_t min, int64_t max);
void flex_item_set_align(flex_item* item, uint32_t align_self);
// An item of a measured box: sizes rounded up to whole pixels, and never shrunk below its main size.
flex_item* flex_item_from_size(flex_item* out, bool is_row, double width, double height);
int64_t flex_ceil(double v);

bool flex_is_row(const flex_container* c);
bool flex_is_reverse(const flex_container* c);
int64_t flex_clamp(const flex_item* item, int64_t size);
int64_t flex_main_avail(const flex_container* c, const flex_rect* box);
int64_t flex_main_size(const flex_container* c, const flex_item* items, uint64_t count);
int64_t flex_cross_size(const flex_container* c, const flex_item* items, uint64_t count);
int64_t flex_wrapped_cross_size(const flex_container* c, const flex_item* items, uint64_t count, int64_t avail_main);

// Main sizes of the items first .. first + count - 1 of one line, into sizes[0 .. count - 1].
void flex_resolve(const flex_container* c, const flex_item* items, uint64_t first, uint64_t count,
                  int64_t available, int64_t* sizes, uint8_t* frozen);
// One rectangle per item; sizes and frozen hold at least min(count, FLEX_MAX_ITEMS) entries.
void flex_layout(const flex_container* c, const flex_rect* box, const flex_item* items, uint64_t count,
                 flex_rect* out, int64_t* sizes, uint8_t* frozen);

int64_t flex_justify_offset(uint32_t justify, int64_t free, uint64_t n);
int64_t flex_justify_between(uint32_t justify, int64_t free, uint64_t n);
// May grow line_cross[0 .. lines - 1] (stretch).
void flex_align_content(uint32_t value, uint64_t lines, int64_t free, int64_t* line_cross, int64_t* lead,
                        int64_t* between);

}  // namespace tarn
