// Font set; see font_set.h. A font file is checked once where it enters (size bound, then the
// reader's parse); after that the reader's own bounded reads serve every glyph.
#include "tarn/text/font_set.h"

#include <bit>
#include <cstring>

#include "base/cpu.h"
#include "base/file.h"
#include "base/syscall.h"
#include "tarn/text/coverage_raster.h"
#include "tarn/text/glyph_cache.h"
#include "tarn/text/ttf_kern.h"
#include "tarn/text/ttf_outline.h"

namespace tarn {
namespace {

enum set_state : uint64_t { SET_UNTRIED = 0, SET_READY = 1, SET_FAILED = 2 };
constexpr int64_t NO_SLOT = -1;
constexpr uint64_t MAP_PROT_RW = 3;
constexpr uint64_t MAP_PRIVATE_ANON = 0x22;
constexpr uint32_t FALLBACK1_TAG = 0x1000000;
constexpr uint32_t FALLBACK2_TAG = 0x2000000;
constexpr uint64_t FALLBACK_MIN_CODE_POINT = 160;

const char* const SLOT_PATHS[FONT_SLOTS] = {
    "/lib/sans.ttf", "/lib/mono.ttf",   "/lib/icons.ttf",   "/lib/bold.ttf",
    "/lib/serif.ttf", "/lib/serifb.ttf", "/lib/symbols.ttf", "/lib/emoji.ttf",
};

const uint32_t ZERO_WIDTH[] = {0x200B, 0x200C, 0x200D, 0x2060, 0xFE0E, 0xFE0F, 0xFEFF};

uint64_t state = SET_UNTRIED;
alignas(8) uint8_t font_slots[FONT_SLOTS][TTF_FONT_SLOT_BYTES];
uint64_t loaded[FONT_SLOTS];
uint64_t loaded_count = 0;
int64_t family_map[FONT_FAMILIES];
bool serif_tried = false;
bool fallbacks_tried = false;
alignas(8) uint8_t raster_slot[COV_RASTER_SLOT_BYTES];
uint32_t* scratch = nullptr;
alignas(8) uint8_t face_slots[FONT_FAMILIES][TTF_FACE_SLOT_BYTES];
bool face_made[FONT_FAMILIES];

ttf_missing_glyph_hook missing_cell{font_missing_glyph};
glyph_render_hook render_cell{
    [](uint64_t family, uint64_t size, uint64_t cp, uint8_t* buffer, uint64_t capacity,
       glyph_render_hook*) { return font_render_glyph(family, size, cp, buffer, capacity); }};
glyph_kerning_hook kerning_cell{[](uint64_t family, uint64_t size, uint64_t left, uint64_t right,
                                   glyph_kerning_hook*) {
  return font_kerning_hook(family, size, left, right);
}};

ttf_font* slot_font(uint64_t slot) { return reinterpret_cast<ttf_font*>(font_slots[slot]); }
cov_raster& raster() { return *reinterpret_cast<cov_raster*>(raster_slot); }

void log_line(const char* text) {
  base::sys_print_str(text);
  base::sys_print_newline();
}

void log_number(const char* text, uint64_t n) {
  base::sys_print_str(text);
  base::sys_print_unsigned(n);
}

void* map_anon(uint64_t n) {
  const int64_t r = base::sys_trap_mmap(n, MAP_PROT_RW, MAP_PRIVATE_ANON);
  return base::sys_is_error(r) || r == 0 ? nullptr : reinterpret_cast<void*>(r);
}

bool load_slot(uint64_t slot) {
  loaded[slot] = 0;
  const int64_t size = base::file_size(SLOT_PATHS[slot]);
  if (size <= 0 || static_cast<uint64_t>(size) > FONT_FILE_MAX) return false;
  const uint64_t n = static_cast<uint64_t>(size);
  void* bytes = map_anon(n);
  if (bytes == nullptr) return false;
  const int64_t fd = base::file_open(SLOT_PATHS[slot], base::OPEN_READ);
  if (fd < 0) return false;
  const int64_t got = base::file_read_full(fd, bytes, n);
  base::file_close(fd);
  if (got < 0 || static_cast<uint64_t>(got) < n) return false;
  ttf_init(slot_font(slot));
  if (!ttf_parse(slot_font(slot), bytes, n)) return false;
  loaded[slot] = 1;
  loaded_count++;
  return true;
}

int64_t first_loaded(uint64_t a, int64_t otherwise) {
  return loaded[a] ? static_cast<int64_t>(a) : otherwise;
}

void load_fallbacks() {
  if (fallbacks_tried) return;
  fallbacks_tried = true;
  load_slot(SLOT_SYMBOLS);
  load_slot(SLOT_EMOJI);
  log_number("tarnglyph: fallback sym=", loaded[SLOT_SYMBOLS]);
  log_number(" emo=", loaded[SLOT_EMOJI]);
  base::sys_print_newline();
}

void try_serif() {
  if (serif_tried) return;
  serif_tried = true;
  load_slot(SLOT_SERIF);
  load_slot(SLOT_SERIF_BOLD);
  family_map[FAMILY_SERIF] = first_loaded(SLOT_SERIF, NO_SLOT);
  family_map[FAMILY_SERIF_BOLD] = first_loaded(SLOT_SERIF_BOLD, family_map[FAMILY_SERIF]);
}

// The family's slot when its font is really there: entries 4 and 5 point at slot 0 until the
// serif fonts were tried, and slot 0 may be the one that failed.
const ttf_font* serving_font(uint64_t family) {
  if (state != SET_READY || family >= FONT_FAMILIES) return nullptr;
  const int64_t slot = family_map[family];
  if (slot < 0 || !loaded[slot]) return nullptr;
  return slot_font(static_cast<uint64_t>(slot));
}

// Header words are little-endian, the machine's own order (asserted below).
void put_word(uint8_t* buffer, uint64_t i, int64_t v) { std::memcpy(buffer + i * 8, &v, sizeof v); }

uint64_t scale16(uint64_t units_per_em, uint64_t size) {
  return units_per_em == 0 ? 0 : size * 65536 / units_per_em;
}

// std::floor and std::ceil as integers without the library calls they are in a baseline build.
// Exact for every |v| below 2^63: the conversion truncates, and the truncated value is itself a
// double, so the comparison that corrects it is exact too.
int64_t floor_int(double v) {
  const int64_t t = static_cast<int64_t>(v);
  return static_cast<double>(t) > v ? t - 1 : t;
}
int64_t ceil_int(double v) {
  const int64_t t = static_cast<int64_t>(v);
  return static_cast<double>(t) < v ? t + 1 : t;
}

// One row of coverage as bytes: clamped to [0, 1] with NaN at 0, times 255, rounded half up.
// Plain comparisons rather than std::fmax / std::fmin, which are library calls here (their NaN
// rules keep the compiler from inlining them); these give the same bytes for every input (a
// signed zero and NaN both end at 0) and let the loop run on vector registers.
using cell_quad = double __attribute__((vector_size(32)));
using int_quad = int32_t __attribute__((vector_size(16)));
using byte_lanes = uint8_t __attribute__((vector_size(16)));
using byte_quad = uint8_t __attribute__((vector_size(4)));
using byte_oct = uint8_t __attribute__((vector_size(8)));
static_assert(std::endian::native == std::endian::little, "a lane's low byte comes first");

inline uint8_t coverage_byte(double cell) {
  const double c = cell > 0.0 ? cell : 0.0;
  const double v = c < 1.0 ? c : 1.0;
  return static_cast<uint8_t>(static_cast<int32_t>(v * 255 + 0.5));
}

// Four cells as bytes in the low byte of each 32-bit lane (each value is 0..255, so that byte is
// the whole of it).
[[gnu::always_inline]] inline byte_lanes coverage_lanes(const double* cells) {
  const cell_quad zero = {0.0, 0.0, 0.0, 0.0}, one = {1.0, 1.0, 1.0, 1.0};
  cell_quad q;
  std::memcpy(&q, cells, sizeof q);
  q = q > zero ? q : zero;
  q = q < one ? q : one;
  return std::bit_cast<byte_lanes>(__builtin_convertvector(q * 255.0 + 0.5, int_quad));
}

[[gnu::always_inline]] inline void coverage_quad(const double* cells, uint8_t* out) {
  const byte_lanes lanes = coverage_lanes(cells);
  const byte_quad b = __builtin_shufflevector(lanes, lanes, 0, 4, 8, 12);
  std::memcpy(out, &b, sizeof b);
}

[[gnu::always_inline]] inline void coverage_oct(const double* cells, uint8_t* out) {
  const byte_lanes low = coverage_lanes(cells), high = coverage_lanes(cells + 4);
  const byte_oct b = __builtin_shufflevector(low, high, 0, 4, 8, 12, 16, 20, 24, 28);
  std::memcpy(out, &b, sizeof b);
}

[[gnu::always_inline]] inline void coverage_row(const double* row, uint64_t n, uint8_t* out) {
  uint64_t x = 0;
  for (; x + 4 <= n; x += 4) coverage_quad(row + x, out + x);
  for (; x < n; x++) out[x] = coverage_byte(row[x]);
}

// The finished raster's rows as bytes, row after row. A glyph at least a quad wide has every row
// but the last converted in eights and at most one quad: the block that runs past a row reads the
// row's two spare cells and the start of the next row (all inside the buffer) and writes at most
// three bytes of the next row, which that row then writes again. Rows that repeat a band's source
// row (not made by the glyph path, but the raster allows them) are read through cov_row.
[[gnu::always_inline]] inline void coverage_bytes_body(const cov_raster& r, uint8_t* out) {
  const uint64_t w = r.width, h = r.height;
  uint64_t y = 0;
  if (w >= 4 && r.band_from >= r.band_to) {
    for (; y + 1 < h; y++) {
      const double* row = r.cells + y * r.stride;
      uint8_t* bytes = out + y * w;
      uint64_t x = 0;
      for (; x + 4 < w; x += 8) coverage_oct(row + x, bytes + x);
      if (x < w) coverage_quad(row + x, bytes + x);
    }
  }
  for (; y < h; y++) coverage_row(cov_row(r, y), w, out + y * w);
}

void coverage_bytes_plain(const cov_raster& r, uint8_t* out) { coverage_bytes_body(r, out); }

#if defined(__x86_64__)
// The same loops built for 32-byte vectors, chosen once at run time.
[[gnu::target("avx2")]] void coverage_bytes_wide(const cov_raster& r, uint8_t* out) {
  coverage_bytes_body(r, out);
}

void coverage_bytes(const cov_raster& r, uint8_t* out) {
  if (base::cpu_has_wide_vectors()) {
    coverage_bytes_wide(r, out);
  } else {
    coverage_bytes_plain(r, out);
  }
}
#else
void coverage_bytes(const cov_raster& r, uint8_t* out) { coverage_bytes_plain(r, out); }
#endif

}  // namespace

void font_set_forget_for_tests() {
  state = SET_UNTRIED;
  std::memset(loaded, 0, sizeof(loaded));
  loaded_count = 0;
  for (int64_t& e : family_map) e = 0;
  serif_tried = false;
  fallbacks_tried = false;
  std::memset(face_made, 0, sizeof(face_made));
}

bool font_set_load() {
  if (state == SET_READY) return true;
  if (state == SET_FAILED) return false;
  state = SET_FAILED;
  if (sizeof(ttf_font) > TTF_FONT_SLOT_BYTES || sizeof(cov_raster) > COV_RASTER_SLOT_BYTES) {
    log_line("tarnglyph: kernel fallback, font struct grew");
    return false;
  }
  for (uint64_t slot = SLOT_SANS; slot <= SLOT_BOLD; slot++) load_slot(slot);
  family_map[FAMILY_SANS] = first_loaded(SLOT_SANS, first_loaded(SLOT_MONO, NO_SLOT));
  family_map[FAMILY_MONO] = first_loaded(SLOT_MONO, first_loaded(SLOT_SANS, NO_SLOT));
  family_map[FAMILY_ICONS] = first_loaded(SLOT_ICONS, NO_SLOT);
  family_map[FAMILY_BOLD] = first_loaded(SLOT_BOLD, family_map[FAMILY_SANS]);
  if (family_map[FAMILY_SANS] == NO_SLOT) {
    log_line("tarnglyph: kernel fallback");
    return false;
  }
  void* cells = map_anon(FONT_RASTER_BYTES);
  void* points = map_anon(FONT_SCRATCH_BYTES);
  if (cells == nullptr || points == nullptr) return false;
  scratch = static_cast<uint32_t*>(points);
  cov_init(raster());
  cov_attach(raster(), static_cast<double*>(cells), FONT_RASTER_BYTES);
  state = SET_READY;
  log_number("tarnglyph: tarn fonts=", loaded_count);
  base::sys_print_newline();
  return true;
}

bool font_init() {
  if (!font_set_load()) return false;
  glyph_set_provider(&render_cell, &kerning_cell);
  return true;
}

ttf_face* font_face(uint64_t family) {
  if (family >= FONT_FAMILIES || !font_set_load()) return nullptr;
  if (family == FAMILY_SERIF || family == FAMILY_SERIF_BOLD) try_serif();
  const int64_t slot = family_map[family];
  if (slot < 0) return nullptr;
  static_assert(sizeof(ttf_face) <= TTF_FACE_SLOT_BYTES, "ttf_face outgrew its slot");
  ttf_face* face = reinterpret_cast<ttf_face*>(face_slots[family]);
  if (!face_made[family]) {
    face->font = *slot_font(static_cast<uint64_t>(slot));
    face->loaded = 1;
    if (family != FAMILY_ICONS) {
      ttf_set_fallbacks(&face->font, slot_font(SLOT_SYMBOLS), slot_font(SLOT_EMOJI), &missing_cell);
    }
    face_made[family] = true;
  }
  return face;
}

bool font_is_zero_width(uint64_t cp) {
  for (uint32_t z : ZERO_WIDTH) {
    if (cp == z) return true;
  }
  return false;
}

int64_t font_family_slot(uint64_t family) {
  return family < FONT_FAMILIES ? family_map[family] : NO_SLOT;
}

uint64_t font_scale16(const ttf_font* font, uint64_t size) { return scale16(ttf_units_per_em(font), size); }

int64_t font_fallback_slot(uint64_t family, uint64_t cp) {
  if (family == FAMILY_ICONS || cp < FALLBACK_MIN_CODE_POINT || cp > TTF_MAX_CODE_POINT) return NO_SLOT;
  load_fallbacks();
  const uint32_t c = static_cast<uint32_t>(cp);
  if (loaded[SLOT_SYMBOLS] && ttf_cmap_lookup(slot_font(SLOT_SYMBOLS), c) != 0) return SLOT_SYMBOLS;
  if (loaded[SLOT_EMOJI] && ttf_cmap_lookup(slot_font(SLOT_EMOJI), c) != 0) return SLOT_EMOJI;
  return NO_SLOT;
}

uint32_t font_missing_glyph(uint32_t cp, uint32_t units_per_em, ttf_missing_glyph_hook*) {
  load_fallbacks();
  const uint64_t slots[] = {SLOT_SYMBOLS, SLOT_EMOJI};
  const uint32_t tags[] = {FALLBACK1_TAG, FALLBACK2_TAG};
  for (uint64_t i = 0; i < 2; i++) {
    const ttf_font* f = slot_font(slots[i]);
    if (!loaded[slots[i]] || ttf_units_per_em(f) != units_per_em) continue;
    const uint32_t g = ttf_cmap_lookup(f, cp);
    if (g != 0) return g | tags[i];
  }
  return 0;
}

int64_t font_render_outline(const ttf_font* font, uint32_t glyph, uint64_t size, uint8_t* buffer,
                            uint64_t capacity, cov_raster& r, uint32_t* points, uint64_t points_bytes) {
  const uint64_t upem = font->units_per_em;
  if (capacity < GLYPH_BITMAP_HEADER_BYTES || upem == 0) return 0;
  const int64_t advance =
      (static_cast<int64_t>(ttf_advance(font, glyph)) * static_cast<int64_t>(scale16(upem, size))) >> 10;
  const double s = static_cast<double>(size) / static_cast<double>(upem);
  int64_t left = 0, top = 0;
  uint64_t width = 0, height = 0;
  const ttf_glyph_ref found = ttf_glyph_find(font, glyph);
  const ttf_bbox box = ttf_glyph_ref_bbox(found);
  if (box.found && box.x_min < box.x_max && box.y_min < box.y_max) {
    // A box at least one unit wide would then be wider than the limit; refusing it here keeps
    // the products below 2^24, well inside the range where floor_int and ceil_int are exact.
    if (s > static_cast<double>(GLYPH_MAX_SIDE)) return 0;
    left = floor_int(box.x_min * s);
    const int64_t right = ceil_int(box.x_max * s);
    const int64_t bottom = floor_int(box.y_min * s);
    top = ceil_int(box.y_max * s);
    width = static_cast<uint64_t>(right - left);
    height = static_cast<uint64_t>(top - bottom);
  }
  if (width > GLYPH_MAX_SIDE || height > GLYPH_MAX_SIDE) return 0;
  const uint64_t pixels = width * height;
  if (GLYPH_BITMAP_HEADER_BYTES + pixels > capacity) return 0;
  if (pixels > 0) {
    if (!cov_reset(r, width, height, static_cast<double>(left), static_cast<double>(-top))) return 0;
    if (!ttf_outline_ref_at(found, r, points, points_bytes, 0, 0, s)) return 0;
    if (!cov_is_valid(r)) return 0;
    // One pass that also leaves the raster cleared; the rare shapes it declines take two.
    if (!cov_finish_to_bytes(r, buffer + GLYPH_BITMAP_HEADER_BYTES)) {
      cov_finish(r);
      coverage_bytes(r, buffer + GLYPH_BITMAP_HEADER_BYTES);
    }
  }
  put_word(buffer, GLYPH_WIDTH, static_cast<int64_t>(width));
  put_word(buffer, GLYPH_HEIGHT, static_cast<int64_t>(height));
  put_word(buffer, GLYPH_LEFT, left);
  put_word(buffer, GLYPH_TOP, top);
  put_word(buffer, GLYPH_ADVANCE, advance);
  put_word(buffer, GLYPH_BYTES, static_cast<int64_t>(pixels));
  return static_cast<int64_t>(GLYPH_BITMAP_HEADER_BYTES + pixels);
}

int64_t font_render_glyph(uint64_t family, uint64_t size, uint64_t cp, uint8_t* buffer,
                          uint64_t capacity) {
  if (state != SET_READY || size < 1 || size > FONT_MAX_SIZE || capacity < GLYPH_BITMAP_HEADER_BYTES)
    return 0;
  const ttf_font* font = serving_font(family);
  if (font == nullptr) return 0;
  uint32_t glyph = ttf_glyph_index(font, static_cast<uint32_t>(cp));
  if (glyph == 0) {
    const int64_t fallback = font_fallback_slot(family, cp);
    if (fallback != NO_SLOT) {
      font = slot_font(static_cast<uint64_t>(fallback));
      glyph = ttf_cmap_lookup(font, static_cast<uint32_t>(cp));
    } else if (font_is_zero_width(cp)) {
      std::memset(buffer, 0, GLYPH_BITMAP_HEADER_BYTES);
      return static_cast<int64_t>(GLYPH_BITMAP_HEADER_BYTES);
    }
  }
  return font_render_outline(font, glyph, size, buffer, capacity, raster(), scratch, FONT_SCRATCH_BYTES);
}

int64_t font_kerning_hook(uint64_t family, uint64_t size, uint64_t left, uint64_t right) {
  const ttf_font* font = serving_font(family);
  if (font == nullptr) return 0;
  const uint32_t a = ttf_cmap_lookup(font, static_cast<uint32_t>(left));
  const uint32_t b = ttf_cmap_lookup(font, static_cast<uint32_t>(right));
  if (a == 0 || b == 0) return 0;
  return (static_cast<int64_t>(ttf_kerning(font, a, b)) * static_cast<int64_t>(font_scale16(font, size))) >> 10;
}

const ttf_font* font_slot_font(uint64_t slot) { return slot < FONT_SLOTS ? slot_font(slot) : nullptr; }
bool font_slot_loaded(uint64_t slot) { return slot < FONT_SLOTS && loaded[slot] != 0; }

}  // namespace tarn
