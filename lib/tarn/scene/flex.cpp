// Flex layout: line breaking, the per-line grow/shrink resolution and placement.
#include "tarn/scene/flex.h"

namespace tarn {
namespace {

// A run of consecutive items. cross starts as the largest item cross, or the full inner size
// without wrapping, and may be stretched before the items are placed.
struct flex_line {
  uint64_t first, count;
  int64_t cross;
};

int64_t max64(int64_t a, int64_t b) { return a > b ? a : b; }

int64_t main_padding(const flex_container* c) {
  return flex_is_row(c) ? c->padding_left + c->padding_right : c->padding_top + c->padding_bottom;
}
int64_t cross_padding(const flex_container* c) {
  return flex_is_row(c) ? c->padding_top + c->padding_bottom : c->padding_left + c->padding_right;
}

// Larger items give up more: at equal shrink, bases 200 and 100 lose space 2 to 1. A negative
// product counts as 0, which makes the item rigid.
int64_t shrink_weight(const flex_item* item) {
  const int64_t w = item->shrink * item->basis;
  return w < 0 ? 0 : w;
}

// Only ratios within one line matter, so grow and shrink weights may be on different scales.
int64_t weight_of(const flex_item* item, bool growing) { return growing ? item->grow : shrink_weight(item); }

// Greedy line breaking over clamped bases; returns the number of lines written.
uint64_t break_lines(const flex_container* c, const flex_item* items, uint64_t count, int64_t avail,
                     flex_line* lines) {
  uint64_t n = 0;
  int64_t extent = 0;
  for (uint64_t i = 0; i < count; ++i) {
    const int64_t m = flex_clamp(&items[i], items[i].basis);
    // The gap counts only after something with a size. With 100 available and a gap of 10, three
    // items of 40 reach 40, 90 and 140, so the third opens a new line.
    const int64_t candidate = extent + m + (extent > 0 ? c->main_gap : 0);
    // An item too long for any line still gets one, because a break needs a line that already has
    // extent. Every new line takes an item, so there are never more lines than items.
    if (n == 0 || (extent > 0 && candidate > avail)) {
      lines[n++] = flex_line{i, 1, max64(items[i].cross, 0)};
      extent = m;
      continue;
    }
    flex_line& line = lines[n - 1];
    ++line.count;
    line.cross = max64(line.cross, items[i].cross);
    extent = candidate;
  }
  return n;
}

uint32_t alignment_of(const flex_container* c, const flex_item* item) {
  return item->align_self != 0 ? item->align_self : c->align_items;
}

// Places the items of one line whose cross range starts at cross_pos.
void place_line(const flex_container* c, const flex_rect* inner, const flex_item* items, const flex_line* line,
                int64_t avail, int64_t cross_pos, flex_rect* out, int64_t* sizes, uint8_t* frozen) {
  const uint64_t first = line->first, n = line->count;
  // sizes and frozen are indexed by item over the whole container, but flex_resolve writes from
  // index 0, so both are shifted here; items is not, since first is passed along.
  flex_resolve(c, items, first, n, avail, sizes + first, frozen + first);

  int64_t used = n > 1 ? c->main_gap * static_cast<int64_t>(n - 1) : 0;
  for (uint64_t i = 0; i < n; ++i) used += sizes[first + i];
  // Justification sees only space left after growing. An overflowing line gets 0 and is packed
  // from the start.
  const int64_t v = max64(avail - used, 0);
  const bool row = flex_is_row(c), reverse = flex_is_reverse(c);
  const int64_t origin = row ? inner->x : inner->y;
  int64_t pos = origin + flex_justify_offset(c->justify, v, n);
  const int64_t between = flex_justify_between(c->justify, v, n);

  // The deepest baseline among the baseline-aligned items, at least 0. Those items are lowered to
  // meet it: with baselines 12 and 20 the first moves down by 8.
  int64_t baseline = 0;
  for (uint64_t i = first; i < first + n; ++i)
    if (alignment_of(c, &items[i]) == ALIGN_BASELINE) baseline = max64(baseline, items[i].baseline);

  for (uint64_t i = first; i < first + n; ++i) {
    const flex_item& item = items[i];
    const int64_t size = sizes[i];
    // d is the cross size and e the cross position. Stretch replaces the item's own cross size;
    // the other alignments keep it and move only the position.
    int64_t d = item.cross, e = cross_pos;
    switch (alignment_of(c, &item)) {
      case ALIGN_STRETCH: d = line->cross; break;
      case ALIGN_CENTRE: e = cross_pos + (line->cross - d) / 2; break;
      case ALIGN_END: e = cross_pos + line->cross - d; break;
      case ALIGN_BASELINE: e = cross_pos + baseline - item.baseline; break;
      default: break;
    }
    // Reverse mirrors the finished position inside the available length while pos keeps running
    // forward: the first item, 30 long in 100, lands at 70.
    const int64_t f = reverse ? origin + avail - (pos - origin) - size : pos;
    if (row) flex_rect_make(&out[i], f, e, size, d);
    else flex_rect_make(&out[i], e, f, d, size);
    pos += size + c->main_gap + between;
  }
}

}  // namespace

flex_rect* flex_rect_make(flex_rect* out, int64_t x, int64_t y, int64_t w, int64_t h) {
  *out = flex_rect{x, y, w, h};
  return out;
}
int64_t flex_rect_x(const flex_rect* r) { return r->x; }
int64_t flex_rect_y(const flex_rect* r) { return r->y; }
int64_t flex_rect_w(const flex_rect* r) { return r->w; }
int64_t flex_rect_h(const flex_rect* r) { return r->h; }
// The arguments are worked out before out is written, so out may be r itself. The corner moves by
// the full inset even when the size stops at 0: a width of 10 inset by 8 and 8 moves x by 8 and
// leaves width 0.
flex_rect* flex_rect_inset(flex_rect* out, const flex_rect* r, int64_t left, int64_t top, int64_t right,
                           int64_t bottom) {
  return flex_rect_make(out, r->x + left, r->y + top, max64(r->w - left - right, 0),
                        max64(r->h - top - bottom, 0));
}

// Zeroing first leaves gaps and padding at 0; the enum fields that follow are then set explicitly.
flex_container* flex_container_init(flex_container* c, uint32_t direction) {
  *c = flex_container{};
  c->direction = direction;
  c->justify = JUSTIFY_START;
  c->align_items = ALIGN_STRETCH;
  c->align_content = CONTENT_STRETCH;
  c->wrap = WRAP_NONE;
  return c;
}
void flex_container_set_justify(flex_container* c, uint32_t justify) { c->justify = justify; }
void flex_container_set_align_items(flex_container* c, uint32_t align) { c->align_items = align; }
// Gaps follow the container's axes, so their screen direction changes with direction; padding is
// stored by screen side.
void flex_container_set_gaps(flex_container* c, int64_t main, int64_t cross) {
  c->main_gap = main;
  c->cross_gap = cross;
}
void flex_container_set_padding(flex_container* c, int64_t left, int64_t top, int64_t right, int64_t bottom) {
  c->padding_left = left;
  c->padding_top = top;
  c->padding_right = right;
  c->padding_bottom = bottom;
}

// By default an item shrinks but does not grow, has no maximum, and follows the container's
// alignment.
flex_item* flex_item_init(flex_item* item, int64_t main, int64_t cross) {
  *item = flex_item{};
  item->basis = main;
  item->cross = cross;
  item->shrink = 1000;
  return item;
}
// Replaces the main size given to flex_item_init but leaves the limits alone, so after
// flex_item_from_size the measured minimum still holds.
void flex_item_set_flex(flex_item* item, int64_t grow, int64_t shrink, int64_t basis) {
  item->grow = grow;
  item->shrink = shrink;
  item->basis = basis;
}
void flex_item_set_limits(flex_item* item, int64_t min, int64_t max) {
  item->min_main = min;
  item->max_main = max;
}
void flex_item_set_align(flex_item* item, uint32_t align_self) { item->align_self = align_self; }

// Zero, negative and NaN sizes give 0. A fraction rounds up, so 10.2 becomes 11 and 10.0 stays 10.
int64_t flex_ceil(double v) {
  if (!(v > 0)) return 0;
  const int64_t whole = static_cast<int64_t>(v);
  return static_cast<double>(whole) < v ? whole + 1 : whole;
}

flex_item* flex_item_from_size(flex_item* out, bool is_row, double width, double height) {
  const int64_t w = flex_ceil(width), h = flex_ceil(height);
  flex_item_init(out, is_row ? w : h, is_row ? h : w);
  // The item may still grow; only shrinking is blocked.
  out->min_main = out->basis;
  return out;
}

bool flex_is_row(const flex_container* c) { return c->direction == FLEX_ROW || c->direction == FLEX_ROW_REVERSE; }
bool flex_is_reverse(const flex_container* c) {
  return c->direction == FLEX_ROW_REVERSE || c->direction == FLEX_COLUMN_REVERSE;
}

// The maximum is applied after the minimum and wins when they conflict: min 50 with max 30 gives
// 30. Results are never negative, even with negative limits.
int64_t flex_clamp(const flex_item* item, int64_t size) {
  if (size < item->min_main) size = item->min_main;
  if (item->max_main > 0 && item->max_main < size) size = item->max_main;
  return size < 0 ? 0 : size;
}

// Not held at 0, unlike the inset rectangle: padding larger than the box gives a negative length,
// which flex_resolve sees as overflow.
int64_t flex_main_avail(const flex_container* c, const flex_rect* box) {
  return flex_is_row(c) ? box->w - c->padding_left - c->padding_right : box->h - c->padding_top - c->padding_bottom;
}

// Outer length with every item at its limited basis, before any growing or shrinking: items 40 and
// 60, gap 10 and padding 5 + 5 make 120.
int64_t flex_main_size(const flex_container* c, const flex_item* items, uint64_t count) {
  int64_t sum = main_padding(c);
  for (uint64_t i = 0; i < count; ++i) sum += flex_clamp(&items[i], items[i].basis);
  if (count > 1) sum += c->main_gap * static_cast<int64_t>(count - 1);
  return sum;
}

int64_t flex_cross_size(const flex_container* c, const flex_item* items, uint64_t count) {
  int64_t largest = 0;
  for (uint64_t i = 0; i < count; ++i) largest = max64(largest, items[i].cross);
  return largest + cross_padding(c);
}

// Repeats the breaking rule of break_lines without storing lines. The two must change together, or
// the measured size would not match the lines laid out. avail_main includes the padding, which is
// taken off first.
int64_t flex_wrapped_cross_size(const flex_container* c, const flex_item* items, uint64_t count, int64_t avail_main) {
  if (c->wrap == WRAP_NONE || count == 0) return flex_cross_size(c, items, count);
  const int64_t f = avail_main - main_padding(c);
  int64_t extent = 0, line_cross = 0, crosses = 0, lines = 1;
  for (uint64_t i = 0; i < count; ++i) {
    const int64_t m = flex_clamp(&items[i], items[i].basis);
    const int64_t candidate = extent + m + (extent > 0 ? c->main_gap : 0);
    if (extent > 0 && f < candidate) {
      crosses += line_cross;
      ++lines;
      extent = m;
      line_cross = items[i].cross;
    } else {
      extent = candidate;
      line_cross = max64(line_cross, items[i].cross);
    }
  }
  // The last line was never closed in the loop, so its size is added here. Three items 40 long and
  // 20 across, with main gap 10, cross gap 5 and 100 available, make two lines: 20 + 20 + 5 = 45
  // plus padding.
  return cross_padding(c) + crosses + line_cross + c->cross_gap * (lines - 1);
}

// Shares free space in passes until no item meets a limit. Two items with basis 0 and equal grow
// in 200 first get 100 each; if the second has maximum 40 it freezes there, and the next pass
// hands the remaining 60 to the first, which ends at 160.
void flex_resolve(const flex_container* c, const flex_item* items, uint64_t first, uint64_t count,
                  int64_t available, int64_t* sizes, uint8_t* frozen) {
  const flex_item* line = items + first;
  const int64_t gaps = count > 1 ? c->main_gap * static_cast<int64_t>(count - 1) : 0;
  // The line grows or shrinks as its items at their limited bases leave room or not, and keeps to
  // that for every pass: a pass that takes back what a raised minimum overdrew shares it by the same
  // factors, so an item with no shrink weight (a zero basis) still gives way.
  int64_t limited = 0;
  for (uint64_t i = 0; i < count; ++i) limited += flex_clamp(&line[i], line[i].basis);
  const bool growing = available - gaps - limited > 0;
  // Only an item that cannot flex this way, or whose limit already pulls it against the way the
  // line flexes, is fixed at its limited basis. One whose basis lies short of the limit it flexes
  // toward starts from the basis: a zero basis under a measured minimum still grows to its share.
  for (uint64_t i = 0; i < count; ++i) {
    // In a growing line, basis 80 with maximum 50 is fixed at 50, while basis 0 with minimum 30
    // starts at 0.
    const int64_t basis = line[i].basis, clamped = flex_clamp(&line[i], basis);
    const bool fixed = weight_of(&line[i], growing) <= 0 || (growing ? basis > clamped : basis < clamped);
    sizes[i] = fixed ? clamped : basis;
    frozen[i] = fixed;
  }

  // Each pass either freezes an item or ends, so count + 1 passes always suffice.
  for (uint64_t pass = 0; pass <= count; ++pass) {
    // Counted anew from the current sizes, frozen ones included; this is how space refused by a
    // limited item reaches the others. It is negative when the line overflows, and so are the
    // shares.
    int64_t free = available - gaps;
    for (uint64_t i = 0; i < count; ++i) free -= sizes[i];
    if (free == 0) return;
    // The product of free space and a weight outgrows 64 bits long before any real box does.
    __int128 total = 0;
    for (uint64_t i = 0; i < count; ++i)
      if (!frozen[i]) total += weight_of(&line[i], growing);
    // No item left can flex. Spare space is left to justification, and overflow stays.
    if (total <= 0) return;

    bool clamped = false;
    int64_t shares = 0;
    uint64_t last = count;
    for (uint64_t i = 0; i < count; ++i) {
      if (frozen[i]) continue;
      // Multiplying before dividing keeps the precision. With free -90 and weights 2 to 1 the
      // shares are -60 and -30. free and total stay fixed during the pass, so the order of items
      // does not matter.
      const int64_t share = static_cast<int64_t>(static_cast<__int128>(free) * weight_of(&line[i], growing) / total);
      const int64_t wanted = sizes[i] + share;
      sizes[i] = flex_clamp(&line[i], wanted);
      // Items that were not limited keep their share from this pass and go on from there in the
      // next.
      if (sizes[i] != wanted) {
        frozen[i] = 1;
        clamped = true;
      }
      shares += share;
      last = i;
    }
    if (!clamped) {
      // Truncation can leave a few pixels: 100 over three equal weights gives 33 each and a
      // remainder of 1, so the last item gets 34. The clamp still applies, so an item already at
      // its limit leaves the remainder unused.
      const int64_t remainder = free - shares;
      if (remainder != 0 && last < count) sizes[last] = flex_clamp(&line[last], sizes[last] + remainder);
      return;
    }
  }
}

// Lines are formed and sized across first, since placing items needs the final cross size of their
// line; each line is then resolved and placed. out keeps the order of items, whatever the
// direction or wrapping.
void flex_layout(const flex_container* c, const flex_rect* box, const flex_item* items, uint64_t count,
                 flex_rect* out, int64_t* sizes, uint8_t* frozen) {
  if (count == 0) return;
  // Keeps the stack tables below large enough, even with one item per line.
  if (count > FLEX_MAX_ITEMS) count = FLEX_MAX_ITEMS;
  flex_rect inner;
  flex_rect_inset(&inner, box, c->padding_left, c->padding_top, c->padding_right, c->padding_bottom);
  const int64_t avail = flex_main_avail(c, box);
  const bool row = flex_is_row(c);

  flex_line lines[FLEX_MAX_ITEMS];
  uint64_t n = 1;
  int64_t free_cross = 0;
  if (c->wrap == WRAP_NONE) {
    // The only line takes the whole inner cross size, so free_cross stays 0 and align-content has
    // no effect.
    lines[0] = flex_line{0, count, row ? inner.h : inner.w};
  } else {
    n = break_lines(c, items, count, avail, lines);
    free_cross = (row ? inner.h : inner.w) - c->cross_gap * static_cast<int64_t>(n - 1);
    for (uint64_t l = 0; l < n; ++l) free_cross -= lines[l].cross;
  }

  // flex_align_content works on a plain array of sizes, so they are copied out and, perhaps
  // stretched, copied back for place_line.
  int64_t line_cross[FLEX_MAX_ITEMS];
  for (uint64_t l = 0; l < n; ++l) line_cross[l] = lines[l].cross;
  int64_t lead = 0, spacing = 0;
  flex_align_content(c->align_content, n, max64(free_cross, 0), line_cross, &lead, &spacing);
  for (uint64_t l = 0; l < n; ++l) lines[l].cross = line_cross[l];

  int64_t cross_pos = (row ? inner.y : inner.x) + lead;
  for (uint64_t k = 0; k < n; ++k) {
    // Reverse wrapping stacks the lines from last to first; the items within each line keep their
    // order.
    const flex_line& line = lines[c->wrap == WRAP_REVERSE ? n - 1 - k : k];
    place_line(c, &inner, items, &line, avail, cross_pos, out, sizes, frozen);
    cross_pos += line.cross + c->cross_gap + spacing;
  }
}

// Space before the first item; flex_justify_between gives the extra space after each one, and both
// need the same arguments to fit together. For free 60 and 3 items, around gives 10 before and 20
// between, evenly gives 15 for both.
int64_t flex_justify_offset(uint32_t justify, int64_t free, uint64_t n) {
  if (free <= 0) return 0;
  const int64_t count = static_cast<int64_t>(n);
  switch (justify) {
    case JUSTIFY_END: return free;
    case JUSTIFY_CENTRE: return free / 2;
    case JUSTIFY_AROUND: return count == 0 ? 0 : free / (2 * count);
    case JUSTIFY_EVENLY: return free / (count + 1);
    default: return 0;
  }
}

int64_t flex_justify_between(uint32_t justify, int64_t free, uint64_t n) {
  if (free <= 0 || n == 0) return 0;
  const int64_t count = static_cast<int64_t>(n);
  switch (justify) {
    // A single item has no neighbour, so it stays at the start. Truncated pixels stay at the end:
    // 100 over 4 items gives 33 between and leaves 1.
    case JUSTIFY_BETWEEN: return count >= 2 ? free / (count - 1) : 0;
    case JUSTIFY_AROUND: return free / count;
    case JUSTIFY_EVENLY: return free / (count + 1);
    default: return 0;
  }
}

// lead and between are set to 0 before the early return, so the caller can use them in every case.
// Only stretch changes line_cross.
void flex_align_content(uint32_t value, uint64_t lines, int64_t free, int64_t* line_cross, int64_t* lead,
                        int64_t* between) {
  *lead = *between = 0;
  if (lines == 0 || free <= 0) return;
  const int64_t n = static_cast<int64_t>(lines);
  switch (value) {
    case CONTENT_END: *lead = free; break;
    case CONTENT_CENTRE: *lead = free / 2; break;
    case CONTENT_STRETCH: {
      const int64_t each = free / n;
      for (uint64_t l = 0; l < lines; ++l) line_cross[l] += each;
      // The last line takes the rounding remainder so the lines fill the space: 50 over 3 lines
      // adds 16, 16 and 18.
      line_cross[lines - 1] += free - n * each;
      break;
    }
    case CONTENT_BETWEEN: *between = n > 1 ? free / (n - 1) : 0; break;
    case CONTENT_AROUND:
      *between = free / n;
      *lead = *between / 2;
      break;
    // Equal space before, between and after the lines, hence one more share than there are lines.
    case CONTENT_EVENLY: *lead = *between = free / (n + 1); break;
    default: break;
  }
}

}  // namespace tarn
