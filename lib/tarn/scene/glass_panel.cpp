// Glass panels: presets, hashes, the slot table and the render pipeline with reuse.
#include "tarn/scene/glass_panel.h"

#include "base/linux_calls.h"
#include "base/math.h"
#include "base/page_alloc.h"
#include "base/syscall.h"
#include "tarn/canvas.h"
#include "tarn/painter.h"
#include "tarn/scene/glass_layers.h"
#include "tarn/scene/scenepaint.h"
#include "tarn/text/coverage_raster.h"

namespace tarn {

namespace {

// Draws a panel by finding out how much of the last render still holds and redoing only the rest.
// Calls run from glass_draw_panel through glass_draw to glass_render, which can also be called
// directly with its own parameters and a separate backdrop. State lives in one glass_state per
// slot and holds two levels of reuse: shape layers tied to size, radius and parameter hash, and a
// finished result tied to a region key and a backdrop hash. A render shrinks, blurs, composites
// and blits in that order, and the result is marked valid only after the composite.
constexpr uint64_t HASH_PRIME = 0x100000001B3ull;
constexpr uint64_t HASH_KIND_SEED = 0x14650FB0739D0383ull;
constexpr uint64_t CLOCK_MONOTONIC_ID = 1;

// Bounds on what a caller may hand the pipeline, so that every size and product of the stages
// stays far inside 64 bits and every index inside its buffer: a panel side of 2^20 pixels is more
// than any screen; shifts above 16 shrink any backdrop to a pixel; a bend is stored in sixteenths
// in a 16-bit half word; the remaining fields are strengths and colours of a few hundred at most.
constexpr int64_t MAX_PANEL_SIDE = int64_t{1} << 20;
constexpr int64_t MAX_POSITION = int64_t{1} << 40;
constexpr int64_t MAX_SHIFT = 16;
// glass_layers stores bends in sixteenths, so the largest is 2047 * 16 = 32752, just within the
// 32767 a half word can take.
constexpr int64_t MAX_BEND = 2047;
constexpr int64_t MAX_FIELD = int64_t{1} << 20;

// Entries start out null and are filled by glass_state_slot on first use.
glass_state* slots[GLASS_SLOT_COUNT];

// The rows of PRESETS are written by position, so the order of these fields is the meaning of each
// number there. A new field must be added at the same place in all six rows.
struct preset_row {
  int64_t shift, blur_radius, tint_alpha, saturation, noise, refraction_distance,
      refraction_strength, rim, inner_light, top_highlight, hash_step;
};

// [material][level - 1]: heavy blur, frosted panel, refracting glass.
constexpr preset_row PRESETS[3][2] = {
    {{3, 4, 80, 230, 5, 0, 0, 0, 0, 0, 4}, {3, 8, 125, 190, 5, 0, 0, 0, 0, 0, 4}},
    {{1, 3, 64, 280, 7, 0, 0, 40, 0, 0, 1}, {2, 3, 102, 320, 8, 0, 0, 56, 0, 0, 1}},
    {{1, 3, 34, 300, 5, 8, 4, 150, 70, 22, 1}, {2, 3, 46, 345, 6, 14, 10, 190, 90, 34, 1}},
};

// The xor comes before the multiplication, so the order in which values are mixed counts: swapping
// two fields changes the hash.
inline uint64_t mix(uint64_t h, uint64_t v) { return (h ^ v) * HASH_PRIME; }
// n has to be from 1 to 63, because a shift by 64 is undefined.
inline uint64_t rotl(uint64_t v, unsigned n) { return (v << n) | (v >> (64 - n)); }
inline bool within(int64_t v, int64_t lo, int64_t hi) { return v >= lo && v <= hi; }

uint64_t now_ns() {
  uint64_t ts[2] = {0, 0};
  const int64_t r = base::sys_trap2(base::NR_CLOCK_GETTIME, CLOCK_MONOTONIC_ID, base::sys_word(ts));
  if (base::sys_is_error(r)) return 0;
  return ts[0] * 1000000000ull + ts[1];
}

// Shift, blur radius and strength have to be at least 0, since they serve as a shift count and as
// sizes in region_of. The other listed fields may be negative within the bound.
bool params_usable(const glass_params& p) {
  const int64_t fields[] = {p.tint_red, p.tint_green, p.tint_blue, p.tint_alpha, p.saturation,
                            p.noise, p.refraction_distance, p.rim, p.inner_light, p.top_highlight};
  for (int64_t f : fields)
    if (!within(f, -MAX_FIELD, MAX_FIELD)) return false;
  return within(p.shift, 0, MAX_SHIFT) && within(p.blur_radius, 0, MAX_FIELD) &&
         within(p.refraction_strength, 0, MAX_BEND);
}

// Checks only the upper bound of the sides, because glass_render has already returned for sides
// below 1.
bool box_usable(int64_t x, int64_t y, int64_t w, int64_t h) {
  return within(x, -MAX_POSITION, MAX_POSITION) && within(y, -MAX_POSITION, MAX_POSITION) &&
         w <= MAX_PANEL_SIDE && h <= MAX_PANEL_SIDE;
}

// A clock that failed once reads 0; a stage never shows a negative time.
inline uint64_t elapsed(uint64_t from, uint64_t to) { return to > from ? to - from : 0; }

// Leaves stage_ns alone, so the times still describe the last full render.
bool reuse(glass_state* s, canvas& target, int64_t x, int64_t y, int64_t w, int64_t h) {
  s->reuse_count++;
  glass_blit(s, target, x, y, w, h);
  return true;
}

// The panel box grown by the margin (gx0, gy0 its corner before clipping), the part of it on the
// backdrop canvas, the result key that tells how much was clipped, and the small backdrop's size.
struct backdrop_region {
  int64_t margin, gx0, gy0, x0, y0, x1, y1, sw, sh;
  uint64_t key;
};

backdrop_region region_of(const canvas& backdrop, int64_t x, int64_t y, int64_t w, int64_t h,
                          const glass_params& p, uint64_t params_key) {
  backdrop_region r;
  const int64_t t = int64_t{1} << p.shift;
  // The margin is backdrop the later stages may reach beyond the panel: the blur's spread, the
  // bend and a cell for interpolation. Shift 2, blur radius 3 and strength 10 give 3 * 2 * 4 + 10
  // + 4 + 2 = 40 pixels.
  r.margin = p.blur_radius * 2 * t + p.refraction_strength + t + 2;
  const int64_t M = r.margin;
  r.gx0 = x - M;
  r.gy0 = y - M;
  const int64_t gx1 = r.gx0 + w + 2 * M, gy1 = r.gy0 + h + 2 * M;
  r.x0 = base::math_max_nan_b(r.gx0, 0);
  r.y0 = base::math_max_nan_b(r.gy0, 0);
  r.x1 = base::math_min_nan_b(gx1, static_cast<int64_t>(backdrop.width));
  r.y1 = base::math_min_nan_b(gy1, static_cast<int64_t>(backdrop.height));
  const uint64_t L = static_cast<uint64_t>(r.x0 - r.gx0), T = static_cast<uint64_t>(r.y0 - r.gy0);
  const uint64_t R = static_cast<uint64_t>(gx1 - r.x1), B = static_cast<uint64_t>(gy1 - r.y1);
  // Holds the parameters and how much each side was cut off, but neither the position nor the
  // panel's size. A panel moved within the canvas interior therefore keeps its key, and only the
  // backdrop hash can tell that it now covers other pixels. A change of size is caught earlier, by
  // the layer test in glass_render.
  r.key = params_key ^ (31 * (L ^ (T << 16) ^ (R << 32) ^ (B << 48)));
  // One extra cell covers the remainder of the division and one more serves as the right-hand
  // neighbour in the blend. This also guarantees the two columns glass_sample needs. A width of
  // 100 with margin 40 and t = 4 gives 180 / 4 + 2 = 47.
  r.sw = (w + 2 * M) / t + 2;
  r.sh = (h + 2 * M) / t + 2;
  return r;
}

bool reserve_render_buffers(glass_state* s, int64_t w, int64_t h, const backdrop_region& r) {
  const uint64_t small_bytes = static_cast<uint64_t>(r.sw) * static_cast<uint64_t>(r.sh) * 4;
  // Eight bytes per small column, since these buffers hold a pixel spread into 64-bit lanes. The
  // column table below also takes eight per panel column, as a column index and a weight of four
  // bytes each.
  const uint64_t columns = static_cast<uint64_t>(r.sw) * 8;
  return glass_buffer_reserve(&s->result, static_cast<uint64_t>(w) * static_cast<uint64_t>(h) * 4) &&
         glass_buffer_reserve(&s->small, small_bytes) &&
         glass_buffer_reserve(&s->scratch, small_bytes) &&
         glass_buffer_reserve(&s->column_sums, columns) &&
         glass_buffer_reserve(&s->row_lanes, columns) &&
         glass_buffer_reserve(&s->column_table, static_cast<uint64_t>(w) * 8);
}

// The sharper backdrop mixed in where refraction bends it; shift -1 when not in use.
struct half_backdrop {
  int64_t shift = -1, w = 0, h = 0, bend = 0;
};

// The backdrop shrunk into small: straight at the shift, or, for refraction, one step less into
// the half buffer and halved from there.
bool shrink_backdrop(glass_state* s, const canvas& backdrop, const backdrop_region& r,
                     const glass_params& p, half_backdrop* half) {
  uint32_t* small = glass_buffer_as<uint32_t>(s->small);
  // The detour needs a shift of at least 1, since the half buffer is made at one less. When it is
  // not taken, half keeps its shift of -1 and glass_composite ignores the half buffer.
  if (!(p.refraction_distance > 0 && p.refraction_strength > 0 && p.shift > 0)) {
    glass_downsample(backdrop, r.gx0, r.gy0, r.sw, r.sh, p.shift, small);
    return true;
  }
  // Cells half as wide need twice as many to cover the same area, so every 2 x 2 block here
  // becomes one cell of small.
  half->w = 2 * r.sw;
  half->h = 2 * r.sh;
  if (!glass_buffer_reserve(&s->half, static_cast<uint64_t>(half->w) * static_cast<uint64_t>(half->h) * 4))
    return false;
  half->shift = p.shift - 1;
  half->bend = p.refraction_strength * 16;
  uint32_t* pixels = glass_buffer_as<uint32_t>(s->half);
  // Only small is blurred afterwards, which is why this buffer stays the sharper of the two. The
  // canvas is read once, and small comes from the half buffer without a second pass over the
  // full-size pixels.
  glass_downsample(backdrop, r.gx0, r.gy0, half->w, half->h, half->shift, pixels);
  glass_halve(pixels, half->w, half->h, small, r.sw, r.sh);
  return true;
}

// Blur small, with the Gaussian of the same variance as three box passes when asked, then
// adjust its saturation.
bool blur_small(glass_state* s, const backdrop_region& r, const glass_params& p) {
  uint32_t* small = glass_buffer_as<uint32_t>(s->small);
  if (p.gaussian) {
    const double n = static_cast<double>(2 * p.blur_radius + 1);
    // A box n wide has variance (n * n - 1) / 12, and the variances of successive passes add up.
    // Blur radius 3 gives n = 7, variance 3 * 48 / 12 = 12 and a sigma of about 3.46.
    if (!glass_gauss_blur(small, r.sw, r.sh, glass_sqrt(3.0 * (n * n - 1.0) / 12.0))) return false;
  } else {
    glass_box_blur(small, glass_buffer_as<uint32_t>(s->scratch),
                   glass_buffer_as<uint64_t>(s->column_sums), r.sw, r.sh, p.blur_radius);
  }
  glass_saturate(small, static_cast<uint64_t>(r.sw) * static_cast<uint64_t>(r.sh), p.saturation);
  return true;
}

}  // namespace

void glass_params_defaults(glass_params* p) {
  *p = glass_params{};
  p->blur_radius = 1;
  p->tint_red = p->tint_green = p->tint_blue = 255;
  p->saturation = 256;
  p->hash_step = 1;
}

// Every buffer of the state has to be in this list to be initialised before its first reserve, so
// a new buffer must be added here too.
void glass_state_init(glass_state* s) {
  *s = glass_state{};
  glass_buffer* buffers[] = {&s->mask,  &s->light,   &s->refraction,  &s->spans,
                             &s->result, &s->small,  &s->half,        &s->scratch,
                             &s->column_sums, &s->row_lanes, &s->column_table};
  for (glass_buffer* b : buffers) glass_buffer_init(b);
}

// Level 0 stops at the defaults. Kind 1 picks the heavy blur, 0 the frosted panel and any other
// value the refracting glass; levels of 2 or more share the second row.
void glass_preset(glass_params* out, int64_t kind, int64_t level, bool dark) {
  glass_params_defaults(out);
  out->kind = kind;
  out->level = level;
  out->dark = dark ? 1 : 0;
  if (level == 0) return;
  const preset_row& r = PRESETS[kind == 1 ? 0 : (kind == 0 ? 1 : 2)][level >= 2 ? 1 : 0];
  out->shift = r.shift;
  out->blur_radius = r.blur_radius;
  out->tint_alpha = r.tint_alpha;
  out->saturation = r.saturation;
  out->noise = r.noise;
  out->refraction_distance = r.refraction_distance;
  out->refraction_strength = r.refraction_strength;
  out->rim = r.rim;
  out->inner_light = r.inner_light;
  out->top_highlight = r.top_highlight;
  out->hash_step = r.hash_step;
  if (!dark) return;
  out->tint_red = 14;
  out->tint_green = 18;
  out->tint_blue = 26;
  // Multiplies before dividing so that the integer division loses less. Refracting glass at level
  // 2 goes from 46 to 46 * 17 / 10 = 78, and the cap of 230 keeps the tint from hiding the
  // backdrop entirely.
  out->tint_alpha = base::math_min_nan_b(out->tint_alpha * (kind == 1 ? 11 : 17) / 10, 230);
  out->rim = out->rim * 6 / 10;
  out->inner_light = out->inner_light * 6 / 10;
  out->top_highlight = out->top_highlight * 6 / 10;
  out->saturation = out->saturation * 9 / 10;
}

// Serves as the key of the layers and goes into the result key, so a new parameter that changes
// the pixels must be mixed in here or old pixels would be reused. hash_step is left out: it
// affects how the backdrop is compared, not what is drawn.
uint64_t glass_params_hash(const glass_params& p) {
  uint64_t h = mix((static_cast<uint64_t>(p.kind) ^ HASH_KIND_SEED) * HASH_PRIME, static_cast<uint64_t>(p.level));
  if (p.dark) h = mix(h, 7);
  const int64_t fields[] = {p.blur_radius, p.shift, p.tint_red, p.tint_green, p.tint_blue,
                            p.tint_alpha, p.saturation, p.noise, p.refraction_distance,
                            p.refraction_strength, p.rim, p.inner_light, p.top_highlight};
  for (int64_t f : fields) h = mix(h, static_cast<uint64_t>(f));
  if (p.gaussian) h = mix(h, 11);
  return h;
}

uint64_t glass_backdrop_hash(const uint32_t* pixels, uint64_t width, int64_t x0, int64_t y0,
                             int64_t x1, int64_t y1, int64_t step) {
  constexpr uint64_t K = 0x9E3779B97F4A7C15ull;
  uint64_t A = 0x243F6A8885A308D3ull, B = 0x082EFA98EC4E6C89ull, C = 0xA4093822299F31D0ull,
           D = 0x13198A2E03707344ull;
  // A step of 0 would never leave the first row.
  if (step < 1) step = 1;
  // Steps are taken only while they stay below the end, so a huge step cannot overflow.
  for (int64_t y = y0; y < y1; y = y1 - y > step ? y + step : y1) {
    const uint32_t* row = pixels + static_cast<uint64_t>(y) * width;
    if (step == 1) {
      int64_t x = x0;
      auto word = [&](int64_t at) {
        return static_cast<uint64_t>(row[at]) | (static_cast<uint64_t>(row[at + 1]) << 32);
      };
      // Takes eight pixels per turn as four 64-bit words, each into its own accumulator, so the
      // multiplications do not wait for one another. What is left goes in pairs into A and a last
      // single pixel into D: a row of 11 is one turn, one pair and one pixel.
      for (; x1 - x >= 8; x += 8) {
        A = (A ^ word(x)) * K;
        D = (D ^ word(x + 2)) * K;
        C = (C ^ word(x + 4)) * K;
        B = (B ^ word(x + 6)) * K;
      }
      for (; x1 - x >= 2; x += 2) A = (A ^ word(x)) * K;
      if (x < x1) D = (D ^ row[x]) * K;
    } else {
      // Samples a grid, so step 4 reads one pixel in sixteen.
      for (int64_t x = x0; x < x1; x = x1 - x > step ? x + step : x1) A = (A ^ row[x]) * K;
    }
    // A multiplication carries differences only toward the higher bits. Folding the high bits of
    // one accumulator into the low bits of another after each row brings them back down.
    B ^= D >> 31;
    C ^= A >> 29;
  }
  // The different rotations keep equal accumulators from cancelling out in the xor.
  A = A ^ rotl(D, 13) ^ rotl(C, 27) ^ rotl(B, 41);
  const uint64_t o = (A ^ (A >> 33)) * 0xFF51AFD7ED558CCDull;
  return o ^ (o >> 29);
}

glass_state* glass_state_slot(uint64_t slot) {
  if (slot >= GLASS_SLOT_COUNT) return nullptr;
  if (slots[slot] == nullptr) {
    auto* s = static_cast<glass_state*>(base::page_alloc(sizeof(glass_state)));
    if (s == nullptr) return nullptr;
    glass_state_init(s);
    // The slot is set only after the state has been initialised. A failed allocation leaves it
    // null, so the next call tries again.
    slots[slot] = s;
  }
  return slots[slot];
}

uint64_t glass_theme_level(const scenepaint_ctx* ctx) {
  if (ctx == nullptr || ctx->theme == nullptr) return 0;
  const uint64_t level =
      static_cast<uint64_t>(ctx->theme->metrics.word[theme::SCENE_METRIC_GLASS_LEVEL]);
  return level > GLASS_MAX_LEVEL ? GLASS_MAX_LEVEL : level;
}

// False tells the caller that no glass was drawn, and level 0 counts as that here, whereas
// glass_draw returns true for it. The level test has to come first, because it also covers a null
// ctx and a null theme, which are read after it.
bool glass_draw_panel(scenepaint_ctx* ctx, uint64_t slot, int64_t kind, double x, double y,
                      double w, double h, double radius) {
  const uint64_t level = glass_theme_level(ctx);
  if (level == 0) return false;
  canvas* c = ctx->paint != nullptr ? painter_canvas(*ctx->paint) : nullptr;
  if (c == nullptr) return false;
  glass_state* state = glass_state_slot(slot);
  if (state == nullptr) return false;
  auto whole = [](double v) { return f64_to_i64_sat(v, INT64_MIN, INT64_MAX); };
  return glass_draw(state, *c, whole(x), whole(y), whole(w), whole(h), whole(radius), kind,
                    static_cast<int64_t>(level), theme::scenetheme_is_dark(ctx->theme),
                    GLASS_MODE_CHECKED);
}

bool glass_draw(glass_state* state, canvas& c, int64_t x, int64_t y, int64_t w, int64_t h,
                int64_t radius, int64_t kind, int64_t level, bool dark, int64_t mode) {
  if (level == 0) return true;
  glass_params p;
  glass_preset(&p, kind, level, dark);
  // The same canvas is target and backdrop, so the panel shows what was painted before this call.
  // If the canvas still holds the last blit, that blit is part of the backdrop that gets hashed.
  return glass_render(state, c, c, x, y, w, h, radius, p, mode);
}

bool glass_render(glass_state* s, canvas& target, canvas& backdrop, int64_t x, int64_t y,
                  int64_t w, int64_t h, int64_t radius, const glass_params& p, int64_t mode) {
  // Nothing to draw counts as success and is settled before the canvases or the state are looked
  // at. From here on false means that the panel was not drawn.
  if (p.level == 0 || w < 1 || h < 1) return true;
  if (target.gpu != nullptr || backdrop.gpu != nullptr) return false;
  if (target.pixels == nullptr || backdrop.pixels == nullptr || !target.ok || !backdrop.ok)
    return false;
  if (s == nullptr || !params_usable(p) || !box_usable(x, y, w, h)) return false;

  const uint64_t k = glass_params_hash(p);
  if (!s->layers_valid || s->layer_width != w || s->layer_height != h || s->layer_radius != radius ||
      s->layer_key != k) {
    // The result key does not contain the panel's size or radius, so this flag is what stops an
    // old result from passing the key test below after a resize.
    s->result_valid = 0;
    if (!glass_build_layers(s, w, h, radius, p, k)) return false;
  }

  const backdrop_region r = region_of(backdrop, x, y, w, h, p, k);
  const int64_t step = p.hash_step < 1 ? 1 : p.hash_step;
  auto hash_region = [&] {
    return glass_backdrop_hash(backdrop.pixels, backdrop.width, r.x0, r.y0, r.x1, r.y1, step);
  };
  bool hashed = false;
  uint64_t hash = 0;
  // With a matching key, GLASS_MODE_TRUSTED reuses the result without reading the backdrop, and
  // GLASS_MODE_CHECKED does so only if the hash agrees. Any other mode renders anew.
  if (s->result_valid && s->result_key == r.key) {
    if (mode == GLASS_MODE_TRUSTED) return reuse(s, target, x, y, w, h);
    if (mode == GLASS_MODE_CHECKED) {
      hash = hash_region();
      hashed = true;
      if (hash == s->backdrop_hash) return reuse(s, target, x, y, w, h);
    }
  }

  // From here the result buffer is rewritten (or given back by a failing reserve).
  s->result_valid = 0;
  if (!reserve_render_buffers(s, w, h, r)) return false;
  const uint64_t t0 = now_ns();
  // Hashes even when the mode did not ask for it, so that a later checked call has a value to
  // compare. If the check above already did the work, the hash stage shows next to no time.
  if (!hashed) hash = hash_region();
  const uint64_t t1 = now_ns();
  half_backdrop half;
  // A failure here or in the blur returns with result_valid still 0, so the next call renders from
  // the start.
  if (!shrink_backdrop(s, backdrop, r, p, &half)) return false;
  const uint64_t t2 = now_ns();
  if (!blur_small(s, r, p)) return false;
  const uint64_t t3 = now_ns();
  glass_composite(s, w, h, r.margin, p.shift, r.sw, r.sh, half.shift, half.w, half.h, half.bend);
  const uint64_t t4 = now_ns();

  s->stage_ns[GLASS_STAGE_HASH] = elapsed(t0, t1);
  s->stage_ns[GLASS_STAGE_DOWNSAMPLE] = elapsed(t1, t2);
  s->stage_ns[GLASS_STAGE_BLUR] = elapsed(t2, t3);
  s->stage_ns[GLASS_STAGE_COMPOSITE] = elapsed(t3, t4);
  s->result_valid = 1;
  s->backdrop_hash = hash;
  s->result_key = r.key;
  s->region_x0 = r.x0;
  s->region_y0 = r.y0;
  s->region_x1 = r.x1;
  s->region_y1 = r.y1;
  s->render_count++;
  // The blit has to follow the hash and the shrinking: when target and backdrop are one canvas, it
  // overwrites the pixels they read.
  glass_blit(s, target, x, y, w, h);
  s->stage_ns[GLASS_STAGE_BLIT] = elapsed(t4, now_ns());
  return true;
}

}  // namespace tarn
