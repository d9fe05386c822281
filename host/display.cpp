// Host call 1805 (screen, scale, heads) and 1806 (pointer shape).
#include "host/display.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "base/surface.h"
#include "host/gate.h"
#include "host/log.h"
#include "host/services.h"

namespace host {
namespace {

constexpr uint64_t CALL_DISPLAY = 1805;
// Shapes are numbered from 0 and POINTER_COLUMN is the highest accepted, hence the one more.
constexpr uint64_t POINTER_SHAPES = base::POINTER_COLUMN + 1;

enum display_sub : uint64_t {
  SUB_WIDTH = 0,
  SUB_HEIGHT = 1,
  SUB_SCALE = 6,
  SUB_HEAD_COUNT = 7,
  SUB_HEAD_FIELD = 8,
  SUB_HEAD = 9,
};
enum head_field : uint64_t { FIELD_X = 0, FIELD_Y, FIELD_WIDTH, FIELD_HEIGHT, FIELD_VALID };

struct display_state {
  uint64_t width = DEFAULT_SCREEN_WIDTH;
  uint64_t height = DEFAULT_SCREEN_HEIGHT;
  uint64_t scale = 1;
  head_geometry heads[MAX_HEADS] = {{0, 0, DEFAULT_SCREEN_WIDTH, DEFAULT_SCREEN_HEIGHT}};
  uint64_t head_count = 1;
  // Set once display_set_heads has accepted a list. From then on display_set_screen leaves the
  // heads alone, until display_reset.
  bool heads_given = false;
  // Stays below head_count: select_head refuses larger numbers, and display_set_heads falls back
  // to 0 when the list gets too short.
  uint64_t current = 0;
  uint64_t pointer = 0;
};

display_state state;

int64_t head_field_of(uint64_t head, uint64_t field) {
  // Answered before the range check, so that asking about a head that is not there gives 0, not an
  // error.
  if (field == FIELD_VALID) return head < state.head_count ? 1 : 0;
  if (head >= state.head_count) return -EINVAL;
  const head_geometry& h = state.heads[head];
  switch (field) {
    case FIELD_X: return h.x;
    case FIELD_Y: return h.y;
    case FIELD_WIDTH: return static_cast<int64_t>(h.width);
    case FIELD_HEIGHT: return static_cast<int64_t>(h.height);
    default: return -EINVAL;
  }
}

// With set 0 this reads the current head and ignores `head`; with set 1 it selects `head` and
// answers 0. Other values of set are refused.
int64_t select_head(uint64_t set, uint64_t head) {
  if (set == 0) return static_cast<int64_t>(state.current);
  if (set != 1 || head >= state.head_count) return -EINVAL;
  state.current = head;
  return 0;
}

int64_t display_call(const call_args& c) {
  switch (c.a[0]) {
    case SUB_WIDTH: return static_cast<int64_t>(state.width);
    case SUB_HEIGHT: return static_cast<int64_t>(state.height);
    case SUB_SCALE: return static_cast<int64_t>(state.scale);
    case SUB_HEAD_COUNT: return static_cast<int64_t>(state.head_count);
    case SUB_HEAD_FIELD: return head_field_of(c.a[1], c.a[2]);
    case SUB_HEAD: return select_head(c.a[1], c.a[2]);
    default: return -EINVAL;
  }
}

int64_t pointer_call(const call_args& c) {
  const uint64_t shape = c.a[0];
  // A refused shape leaves the previous one in place.
  if (shape >= POINTER_SHAPES) return -EINVAL;
  state.pointer = shape;
  return 0;
}

// A decimal number at *p, advancing it; false when there is none or it is too large.
bool parse_number(const char*& p, uint64_t* out) {
  // strtoull alone would also take leading spaces and a sign, so the text must start with a digit.
  if (*p < '0' || *p > '9') return false;
  char* end = nullptr;
  const unsigned long long v = strtoull(p, &end, 10);
  // Also catches overflow, where strtoull answers its largest value. 16384 passes, 16385 does not.
  if (v > MAX_SCREEN_SIDE) return false;
  *out = v;
  p = end;
  return true;
}

// Reads "WxH" and leaves p just after it for the caller to check what follows. On failure p may
// have moved and *w may be written.
bool parse_size_at(const char*& p, uint64_t* w, uint64_t* h) {
  if (!parse_number(p, w) || *p != 'x') return false;
  p++;
  return parse_number(p, h) && *w > 0 && *h > 0;
}

}  // namespace

void display_set_screen(uint64_t width, uint64_t height) {
  state.width = width;
  state.height = height;
  // While no heads were given, head 0 is kept equal to the whole screen.
  if (!state.heads_given) state.heads[0] = {0, 0, width, height};
  log("screen %llux%llu", static_cast<unsigned long long>(width),
      static_cast<unsigned long long>(height));
}

void display_set_scale(uint64_t scale) {
  state.scale = scale;
  log("scale %llu", static_cast<unsigned long long>(scale));
}

bool display_set_heads(const head_geometry* heads, uint64_t count) {
  if (count == 0 || count > MAX_HEADS) return false;
  // The box starts at 0,0, whatever the smallest head position is. Heads 1920x1080+0+0 and
  // 1280x1024+1920+0 give right = 3200 and bottom = 1080, so a 3200 x 1080 screen.
  int64_t right = 0;
  int64_t bottom = 0;
  for (uint64_t i = 0; i < count; i++) {
    const head_geometry& h = heads[i];
    if (h.x < 0 || h.y < 0 || h.width == 0 || h.height == 0) return false;
    right = std::max(right, h.x + static_cast<int64_t>(h.width));
    bottom = std::max(bottom, h.y + static_cast<int64_t>(h.height));
  }
  if (right > static_cast<int64_t>(MAX_SCREEN_SIDE) || bottom > static_cast<int64_t>(MAX_SCREEN_SIDE)) {
    return false;
  }
  // Copied only after the whole list has passed, so a refused list changes nothing.
  for (uint64_t i = 0; i < count; i++) state.heads[i] = heads[i];
  state.head_count = count;
  // Must be set before display_set_screen below, which would otherwise overwrite head 0 with the
  // whole box.
  state.heads_given = true;
  if (state.current >= count) state.current = 0;
  display_set_screen(static_cast<uint64_t>(right), static_cast<uint64_t>(bottom));
  return true;
}

bool display_select_head(uint64_t head) { return select_head(1, head) == 0; }

void display_reset() { state = display_state{}; }

uint64_t display_width() { return state.width; }
uint64_t display_height() { return state.height; }
uint64_t display_scale() { return state.scale; }
uint64_t display_head_count() { return state.head_count; }
uint64_t display_current_head() { return state.current; }
uint64_t display_pointer_shape() { return state.pointer; }

bool display_parse_size(const char* text, uint64_t* width, uint64_t* height) {
  const char* p = text;
  // Text after the height, even a space, makes the size invalid.
  return parse_size_at(p, width, height) && *p == 0;
}

bool display_parse_heads(const char* text, head_geometry* heads, uint64_t* count) {
  const char* p = text;
  uint64_t n = 0;
  for (;;) {
    // Checked before parsing, so that a ninth head is refused rather than written past an array of
    // MAX_HEADS.
    if (n == MAX_HEADS) return false;
    head_geometry h{};
    uint64_t x = 0;
    uint64_t y = 0;
    if (!parse_size_at(p, &h.width, &h.height)) return false;
    // Each test stops the chain at the first mismatch, so p never reads beyond the terminating
    // zero. Positions take digits only: "+-5" is refused.
    if (*p++ != '+' || !parse_number(p, &x) || *p++ != '+' || !parse_number(p, &y)) return false;
    h.x = static_cast<int64_t>(x);
    h.y = static_cast<int64_t>(y);
    // Written as parsed, so on failure `heads` may hold the first entries; *count is set only on
    // success.
    heads[n++] = h;
    if (*p == 0) break;
    // A comma must be followed by another head: a trailing one fails at the next size.
    if (*p++ != ',') return false;
  }
  *count = n;
  return true;
}

void install_display_service() {
  register_call(CALL_DISPLAY, display_call);
  register_call(base::CALL_POINTER_SHAPE, pointer_call);
}

}  // namespace host
