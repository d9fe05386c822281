// Glyph cache; see glyph_cache.h. A render result is checked once, in glyph_fill, before any byte
// of it is copied: the header must fit the result, the sides the limit, and the coverage both the
// result and the render buffer.
#include "tarn/text/glyph_cache.h"

#include <cstring>

#include "base/osapi.h"
#include "base/syscall.h"
#include "base/utf8.h"
#include "tarn/text/band_raster.h"

namespace tarn {
namespace {

// The cache finds or renders a glyph, then hands out its table slot for measuring and drawing.
// glyph_lookup hashes family, size and code point into the table, and on an empty slot calls
// glyph_fill, which renders into the one shared buffer, checks the result and copies the pixels
// into the arena. The text operations all go through walk_text, so drawing, widths and carets
// agree on where each glyph stands. Pen positions and advances are in 1/64 pixel and are shifted
// right by 6 for whole pixels. The table, hooks, buffer and arena are plain globals with no
// locking, and changing the provider empties the table.
constexpr uint64_t HASH_PRIME = 0x100000001B3;
constexpr uint64_t HASH_FOLD = 29;
// glyph_digit_width takes no family, so it measures in this one.
constexpr uint64_t FAMILY_MONO = 1;

glyph_slot slots[GLYPH_SLOTS];
bool have_provider = false;
glyph_render_hook* render_cell = nullptr;
glyph_kerning_hook* kerning_cell = nullptr;
// The next render overwrites this, so glyph_fill copies all it keeps before it returns.
alignas(8) uint8_t render_buffer[GLYPH_RENDER_BUFFER];
// The arena hands out memory by moving this pointer forward; arena_left is what remains of the
// current chunk.
uint8_t* arena_next = nullptr;
uint64_t arena_left = 0;

// Each byte is widened to 64 bits before its shift, since the last one moves up by 56. The signed
// result lets bearings be negative: FE followed by seven FF bytes gives -2.
int64_t header_word(const uint8_t* buf, uint64_t i) {
  uint64_t v = 0;
  for (uint64_t b = 0; b < 8; b++) v |= uint64_t{buf[i * 8 + b]} << (8 * b);
  return static_cast<int64_t>(v);
}

int64_t render_into_buffer(uint64_t family, uint64_t size, uint64_t code_point) {
  if (have_provider && render_cell != nullptr) {
    const int64_t n = render_cell->fn(family, size, code_point, render_buffer, GLYPH_RENDER_BUFFER,
                                      render_cell);
    // Only 0 passes the request on to the host. An error from the provider is final, and
    // glyph_fill then refuses it.
    if (n != 0) return n;
  }
  return base::sys_trap5(CALL_GLYPH_RENDER, family, size, code_point, base::sys_word(render_buffer),
                         GLYPH_RENDER_BUFFER);
}

// The pen walk shared by drawing and measuring: kerning before every code point but the first,
// then the advance of each glyph that can be had. `visit` sees each glyph before its advance.
// The walk stops early when visit answers false; *stop is then the byte position it stopped at,
// and the position of a NUL that ended the text, else the length.
template <typename Visit>
int64_t walk_text(uint64_t family, uint64_t size, const void* text, uint64_t length, Visit visit,
                  uint64_t* stop = nullptr) {
  if (stop != nullptr) *stop = length;
  int64_t pen = 0;
  uint64_t previous = 0;
  bool first = true;
  for (uint64_t pos = 0; pos < length;) {
    const uint64_t d = base::utf8_decode(text, length, pos);
    const uint64_t cp = base::utf8_cp_of(d);
    // A decode result of 0 ends the text just as a NUL does, even when length promises more bytes.
    if (d == 0 || cp == 0) {
      if (stop != nullptr) *stop = pos;
      break;
    }
    // Kerning goes in before visit runs, so the pen that visit gets is where the glyph is drawn.
    if (!first) pen += glyph_kerning(family, size, previous, cp);
    const int64_t slot = glyph_lookup(family, size, cp);
    if (!visit(pos, pen, slot)) {
      if (stop != nullptr) *stop = pos;
      break;
    }
    // A glyph that cannot be had adds no advance, but the walk goes on and still kerns the next
    // code point against it.
    if (slot >= 0) pen += slots[slot].advance;
    previous = cp;
    first = false;
    pos += base::utf8_len_of(d);
  }
  return pen;
}

}  // namespace

// Zeroing works as a reset because key 0 marks an empty slot. The arena pointer stays, so later
// fills go on using the current chunk.
void glyph_forget_for_tests() {
  std::memset(slots, 0, sizeof(slots));
  have_provider = false;
  render_cell = nullptr;
  kerning_cell = nullptr;
}

// The table is emptied because its glyphs came from the previous source. Either hook may be null,
// and that kind of request then goes to the host. The cells are kept by pointer and must outlive
// their use here.
void glyph_set_provider(glyph_render_hook* render, glyph_kerning_hook* kerning) {
  render_cell = render;
  kerning_cell = kerning;
  std::memset(slots, 0, sizeof(slots));
  have_provider = true;
}

// The used bit keeps every key different from 0, the mark of an empty slot. Family 1, size 16 and
// code point 0x41 give 0x8001000010000041.
uint64_t glyph_key(uint64_t family, uint64_t size, uint64_t code_point) {
  return GLYPH_KEY_USED | ((family & GLYPH_KEY_FAMILY_MASK) << GLYPH_KEY_FAMILY_SHIFT) |
         ((size & GLYPH_KEY_FIELD_MASK) << GLYPH_KEY_SIZE_SHIFT) | (code_point & GLYPH_KEY_FIELD_MASK);
}

uint64_t glyph_hash(uint64_t key) {
  uint64_t h = key * HASH_PRIME;
  // The low nine bits of the product depend only on the low nine of the code point; the fold mixes
  // in higher bits, which the size also reaches.
  h ^= h >> HASH_FOLD;
  return h & (GLYPH_SLOTS - 1);
}

int64_t glyph_lookup(uint64_t family, uint64_t size, uint64_t code_point) {
  const uint64_t key = glyph_key(family, size, code_point);
  uint64_t slot = glyph_hash(key);
  for (uint64_t probe = 0; probe < GLYPH_SLOTS; probe++) {
    if (slots[slot].key == key) return static_cast<int64_t>(slot);
    // Slots are never freed singly, so the first empty one proves the glyph is not further along.
    // If the fill fails the slot stays empty, and the next lookup asks for the glyph again.
    if (slots[slot].key == 0) return glyph_fill(slot, family, size, code_point, key);
    slot = (slot + 1) & (GLYPH_SLOTS - 1);
  }
  return -1;
}

int64_t glyph_fill(uint64_t slot, uint64_t family, uint64_t size, uint64_t code_point, uint64_t key) {
  if (slot >= GLYPH_SLOTS) return -1;
  const int64_t n = render_into_buffer(family, size, code_point);
  // A result beyond the buffer is refused like a short one: its bytes were never in the buffer.
  if (base::sys_is_error(n) || n < static_cast<int64_t>(GLYPH_BITMAP_HEADER_BYTES) ||
      n > static_cast<int64_t>(GLYPH_RENDER_BUFFER)) {
    return -1;
  }
  const uint64_t width = static_cast<uint64_t>(header_word(render_buffer, GLYPH_WIDTH));
  const uint64_t height = static_cast<uint64_t>(header_word(render_buffer, GLYPH_HEIGHT));
  if (width > GLYPH_MAX_SIDE || height > GLYPH_MAX_SIDE) return -1;
  // Checks that the coverage bytes present hold width x height. With 100 bytes and width 16, 100 /
  // 16 is 6, so height 7 is refused. A zero width passes: a space has an advance but no pixels.
  if (width != 0 && (static_cast<uint64_t>(n) - GLYPH_BITMAP_HEADER_BYTES) / width < height) return -1;
  glyph_slot& s = slots[slot];
  // Setting the key takes the slot, so it comes after the last check that can refuse the glyph.
  s.key = key;
  s.width = width;
  s.height = height;
  s.left = header_word(render_buffer, GLYPH_LEFT);
  s.top = header_word(render_buffer, GLYPH_TOP);
  s.advance = header_word(render_buffer, GLYPH_ADVANCE);
  s.coverage = nullptr;
  const uint64_t bytes = width * height;
  if (bytes != 0) {
    void* p = glyph_arena_alloc(bytes);
    if (p == nullptr) {
      // Without memory for its pixels the glyph keeps its advance, so text is still spaced
      // correctly, and glyph_draw skips it.
      s.width = 0;
      s.height = 0;
    } else {
      std::memcpy(p, render_buffer + GLYPH_BITMAP_HEADER_BYTES, bytes);
      s.coverage = static_cast<const uint8_t*>(p);
    }
  }
  return static_cast<int64_t>(slot);
}

const glyph_slot* glyph_slot_at(int64_t slot) {
  if (slot < 0 || static_cast<uint64_t>(slot) >= GLYPH_SLOTS) return nullptr;
  return &slots[slot];
}

void* glyph_arena_alloc(uint64_t n) {
  // Rounds up to a multiple of 16, so 100 becomes 112 and the next piece starts aligned too.
  n = (n + GLYPH_ARENA_ALIGN - 1) & ~(GLYPH_ARENA_ALIGN - 1);
  if (n > GLYPH_ARENA_CHUNK) return nullptr;
  // A piece never spans two chunks; what is left of the old chunk is given up.
  if (arena_next == nullptr || arena_left < n) {
    const int64_t chunk = base::mem_map_anon(GLYPH_ARENA_CHUNK);
    if (base::sys_is_error(chunk) || chunk == 0) return nullptr;
    arena_next = reinterpret_cast<uint8_t*>(chunk);
    arena_left = GLYPH_ARENA_CHUNK;
  }
  void* p = arena_next;
  arena_next += n;
  arena_left -= n;
  return p;
}

int64_t glyph_kerning(uint64_t family, uint64_t size, uint64_t left, uint64_t right) {
  // Unlike a render result, 0 is a real answer here, so the host is not asked after the provider.
  if (have_provider && kerning_cell != nullptr) {
    return kerning_cell->fn(family, size, left, right, kerning_cell);
  }
  return base::sys_trap5(CALL_GLYPH_KERNING, family, size, left, right, 0);
}

void glyph_draw(int64_t slot, int64_t pen_x, int64_t baseline_y, uint32_t colour) {
  const glyph_slot* s = glyph_slot_at(slot);
  if (s == nullptr || s->width == 0 || s->height == 0 || s->coverage == nullptr) return;
  for (uint64_t i = 0; i < s->height; i++) {
    // top counts upwards from the baseline: with baseline 20 and top 12, the first row lands on y
    // 8. The sum stays signed so that rows above the band are seen as negative and skipped before
    // the unsigned cast.
    const int64_t y = baseline_y - s->top + static_cast<int64_t>(i);
    if (y < 0) continue;
    for (uint64_t j = 0; j < s->width; j++) {
      const int64_t x = pen_x + s->left + static_cast<int64_t>(j);
      const uint8_t c = s->coverage[i * s->width + j];
      if (x < 0 || c == 0) continue;
      band_blend_pixel(static_cast<uint64_t>(x), static_cast<uint64_t>(y), colour, c);
    }
  }
}

int64_t glyph_draw_text(uint64_t family, uint64_t size, int64_t x, int64_t baseline_y,
                        const void* text, uint64_t length, uint32_t colour) {
  // x is in whole pixels. With x 10 and a pen of 100, the glyph is drawn at (640 + 100) >> 6 = 11.
  const int64_t start = x * 64;
  const int64_t pen = walk_text(family, size, text, length, [&](uint64_t, int64_t at, int64_t slot) {
    if (slot >= 0) glyph_draw(slot, (start + at) >> 6, baseline_y, colour);
    return true;
  });
  const int64_t end = (start + pen) >> 6;
  if (end > x) {
    int64_t top = baseline_y - glyph_ascent(family, size) - 1;
    // A negative top would become a huge number in the unsigned cast below.
    if (top < 0) top = 0;
    band_mark_text_halo(static_cast<uint64_t>(x), static_cast<uint64_t>(top),
                        static_cast<uint64_t>(end - x + 1),
                        static_cast<uint64_t>(glyph_line_height(size) + 2));
  }
  return end;
}

// Rounds down once, at the end, so it equals the end that glyph_draw_text returns minus its x.
// Measuring also fills the cache.
int64_t glyph_text_width(uint64_t family, uint64_t size, const void* text, uint64_t length) {
  return walk_text(family, size, text, length, [](uint64_t, int64_t, int64_t) { return true; }) >> 6;
}

int64_t glyph_caret_x(uint64_t family, uint64_t size, const void* text, uint64_t length,
                      uint64_t offset) {
  int64_t found = -1;
  const int64_t pen = walk_text(family, size, text, length, [&](uint64_t pos, int64_t at, int64_t) {
    if (pos != offset) return true;
    found = at >> 6;
    return false;
  });
  // An offset that starts no character, such as the text's length, gives the x at the end of the
  // text. A stopped walk returns the pen at the caret, so a negative found comes out right too.
  return found >= 0 ? found : pen >> 6;
}

int64_t glyph_caret_walk(uint64_t family, uint64_t size, const void* text, uint64_t length,
                         glyph_caret_visit visit, void* context) {
  return walk_text(family, size, text, length, [&](uint64_t pos, int64_t at, int64_t) {
    return visit(pos, at >> 6, context);
  }) >> 6;
}

uint64_t glyph_index_at_x(uint64_t family, uint64_t size, const void* text, uint64_t length,
                          int64_t x) {
  uint64_t stop = length;
  walk_text(
      family, size, text, length,
      [&](uint64_t, int64_t at, int64_t slot) {
        // Goes on while x is at or past the glyph's right edge. With two glyphs 10 pixels wide, x
        // 9 gives the first offset, x 10 the second, and x 25 the end of the text.
        return x >= ((at + (slot >= 0 ? slots[slot].advance : 0)) >> 6);
      },
      &stop);
  return stop;
}

// The top of a lower-case l stands for the ascent; without that glyph the pixel size does.
int64_t glyph_ascent(uint64_t family, uint64_t size) {
  const int64_t slot = glyph_lookup(family, size, 'l');
  return slot >= 0 ? slots[slot].top : static_cast<int64_t>(size);
}

int64_t glyph_line_height(uint64_t size) { return static_cast<int64_t>(size + size / 4); }

int64_t glyph_digit_width(uint64_t size) {
  const int64_t slot = glyph_lookup(FAMILY_MONO, size, '0');
  // Rounds up so that a digit fits its cell: an advance of 600 is 9.375 pixels and gives 10.
  return slot >= 0 ? (slots[slot].advance + 63) >> 6 : static_cast<int64_t>(size);
}

}  // namespace tarn
