// The drawing bridge's start and theme copy, the band canvas that follows the band, the clip in
// band rows, the radius trace, the colour words and the getters.
#include <algorithm>
#include <iterator>

#include "base/surface.h"
#include "gadra/bridge.h"
#include "gadra/bridge_state.h"
#include "gadra/trace.h"
#include "tarn/scene/scenepaint_content.h"
#include "tarn/text/text_gamma.h"
#include "theme/metrics.h"
#include "theme/roles.h"
#include "theme/theme_load.h"

namespace gadra {
namespace {

using namespace theme;

bridge_state state;

// Rows the band painter takes beyond the band's: a shape's anti-aliased edge reaches past its box.
constexpr uint64_t BAND_PAINTER_EXTRA_ROWS = 3;

// Where palette words 0..16 come from. Words 7, 9 and 12 repeat a role: the widget library has no
// focused-field, track or disabled-text role of its own.
struct palette_source {
  scene_palette_word word;
  colour_role role;
};
constexpr palette_source PALETTE_SOURCES[] = {
    {SCENE_WINDOW, ROLE_WINDOW_BG},           {SCENE_PANEL, ROLE_PANEL_BG},
    {SCENE_RAISED, ROLE_MENU_BG},             {SCENE_FACE, ROLE_BUTTON_FACE},
    {SCENE_FACE_HOVER, ROLE_BUTTON_HOVER},    {SCENE_FACE_PRESSED, ROLE_BUTTON_PRESSED},
    {SCENE_FIELD, ROLE_INPUT_BG},             {SCENE_FIELD_FOCUSED, ROLE_INPUT_BG},
    {SCENE_BORDER, ROLE_BORDER},              {SCENE_TRACK, ROLE_BORDER},
    {SCENE_TEXT, ROLE_WINDOW_TEXT},           {SCENE_TEXT_SECONDARY, ROLE_TEXT_MUTED},
    {SCENE_TEXT_DISABLED, ROLE_TEXT_MUTED},   {SCENE_TEXT_ON_ACCENT, ROLE_TITLEBAR_TEXT},
    {SCENE_ACCENT, ROLE_ACCENT},              {SCENE_SELECTION, ROLE_SELECT_BG},
    {SCENE_SELECTION_TEXT, ROLE_SELECT_TEXT},
    // The status colours follow the roles too, converted like the rest: left as the scene
    // theme's defaults they would stay in the screen's byte order, and danger red showed blue.
    {SCENE_DANGER, ROLE_DANGER},              {SCENE_WARNING, ROLE_WARNING},
    {SCENE_SUCCESS, ROLE_SUCCESS},
};
static_assert(std::size(PALETTE_SOURCES) == SCENE_PALETTE_COUNT);

// Metric words taken from the theme in logical units: the scene painters multiply every metric
// word by the UI scale themselves, so the theme's scaled value is divided back. Words 0..4 are
// copied as they come (0 too); the spacings only when not 0, else the scene default stays.
struct metric_source {
  scene_metric_word word;
  theme_metric metric;
  bool zero_keeps_default;
};
constexpr metric_source METRIC_SOURCES[] = {
    {SCENE_METRIC_RADIUS_WINDOW, METRIC_RADIUS_WINDOW, false},
    {SCENE_METRIC_RADIUS_PANEL, METRIC_RADIUS_PANEL, false},
    {SCENE_METRIC_RADIUS_BUTTON, METRIC_RADIUS_BUTTON, false},
    {SCENE_METRIC_RADIUS_INPUT, METRIC_RADIUS_INPUT, false},
    {SCENE_METRIC_BORDER, METRIC_BORDER, false},
    {SCENE_METRIC_PAD_X, METRIC_PAD_X, true},
    {SCENE_METRIC_PAD_Y, METRIC_PAD_Y, true},
    {SCENE_METRIC_GAP, METRIC_GAP, true},
};

void copy_theme() {
  const bool dark = theme_is_dark();
  scenetheme_reset_palette(&state.theme, dark);
  for (const palette_source& p : PALETTE_SOURCES)
    state.theme.palette[p.word] = bridge_bgr(static_cast<uint32_t>(role_get_colour(p.role)));
  const int64_t scale = static_cast<int64_t>(std::max<uint64_t>(base::surface_ui_scale(), 1));
  scenetheme_metrics* metrics = scenetheme_get_metrics(&state.theme);
  for (const metric_source& m : METRIC_SOURCES) {
    const int64_t logical = theme_metric_scaled(m.metric) / scale;
    if (logical != 0 || !m.zero_keeps_default) metrics->word[m.word] = logical;
  }
}

bool same_band(const tarn::canvas& c, uint32_t* pixels, uint64_t w, uint64_t h) {
  return c.pixels == pixels && c.width == w && c.height == h;
}

// The painter clips every shape to the box of its first binding: a band that outgrew it after a
// screen change would lose its shapes while they are reported drawn, so the binding follows the
// band. A refused binding keeps the old one (and its smaller reach).
void follow_band_size(uint64_t w, uint64_t h) {
  tarn::painter& p = state.band_painter;
  if (w <= p.max_width && h + BAND_PAINTER_EXTRA_ROWS <= p.max_height) return;
  tarn::painter_bind(p, &state.band_canvas, w, h + BAND_PAINTER_EXTRA_ROWS);
}

void sync_canvas() {
  uint32_t* pixels = base::surface_band_pixels();
  const uint64_t w = base::surface_band_stride(), h = base::surface_band_rows();
  if (same_band(state.band_canvas, pixels, w, h)) return;
  bridge_canvas_init(state.band_canvas, pixels, w, h);
  follow_band_size(w, h);
}

void set_clip(tarn::canvas& c, double x0, double y0, double x1, double y1) {
  while (c.clip_depth > 0) tarn::canvas_clip_pop(c);
  c.clip_x0[0] = x0;
  c.clip_y0[0] = y0;
  c.clip_x1[0] = x1;
  c.clip_y1[0] = y1;
}

void print_fallback(const bridge_record_sizes& s) {
  char* line = wpaint_trace_line();
  uint64_t at = wpaint_trace_append(line, 0, "tarnb: gadrac fallback, tarn struct grew: cv/pz=");
  const uint64_t sizes[] = {s.canvas, s.painter, s.scenetheme, s.context};
  for (uint64_t i = 0; i < std::size(sizes); i++) {
    if (i > 0) at = wpaint_trace_append(line, at, " ");
    at = wpaint_trace_number(line, at, sizes[i]);
  }
  wpaint_trace_write(line, at);
}

bool band_present() {
  return base::surface_band_pixels() != nullptr && base::surface_band_stride() != 0 &&
         base::surface_band_rows() != 0;
}

}  // namespace

bridge_state& bridge_get() { return state; }

bool bridge_sizes_fit(const bridge_record_sizes& s) {
  if (s.canvas <= tarn::CANVAS_SLOT_BYTES && s.painter <= tarn::PAINTER_SLOT_BYTES &&
      s.scenetheme <= SCENETHEME_SLOT_BYTES && s.context <= tarn::SCENEPAINT_CTX_SLOT_BYTES)
    return true;
  if (!state.fallback_reported) {
    state.fallback_reported = 1;
    print_fallback(s);
  }
  return false;
}

bool bridge_init() {
  if (state.ready) return true;
  if (!band_present()) return false;  // nothing kept: the next call looks again
  if (!bridge_sizes_fit({sizeof(tarn::canvas), sizeof(tarn::painter), sizeof(scenetheme),
                         sizeof(tarn::scenepaint_ctx)}))
    return false;
  const uint64_t w = base::surface_band_stride(), h = base::surface_band_rows();
  bridge_canvas_init(state.band_canvas, base::surface_band_pixels(), w, h);
  if (!tarn::painter_bind(state.band_painter, &state.band_canvas, w, h + BAND_PAINTER_EXTRA_ROWS))
    return false;
  // Text correction off for the whole process: the band's text is drawn by the glyph cache, and
  // the painter's text must match it.
  tarn::textgamma_set(0, 0);
  tarn::painter_set_font(state.band_painter, nullptr);
  scenetheme_init(&state.theme, theme_is_dark());
  copy_theme();
  tarn::scenepaint_init(&state.band_context, &state.theme, &state.band_painter);
  state.ready = 1;
  return true;
}

uint32_t bridge_bgr(uint32_t colour) {
  return (colour & 0xFF) << 16 | (colour & 0xFF00) | (colour >> 16 & 0xFF);
}

uint32_t bridge_bgra(uint32_t colour, uint64_t alpha) {
  return static_cast<uint32_t>(alpha << 24) | bridge_bgr(colour);
}

double bridge_band_y(uint64_t y) {
  return static_cast<double>(y) - static_cast<double>(base::surface_band_origin());
}

void bridge_canvas_init(tarn::canvas& c, uint32_t* pixels, uint64_t w, uint64_t h) {
  // Masks of pushed levels are the canvas's own; they go before the record is cleared.
  while (c.clip_depth > 0) tarn::canvas_clip_pop(c);
  tarn::canvas_clear(c);
  c.pixels = pixels;
  c.width = w;
  c.height = h;
  c.byte_size = w * h * 4;
  set_clip(c, 0, 0, static_cast<double>(w), static_cast<double>(h));
  c.ok = 1;
}

void bridge_clip_band() {
  sync_canvas();
  const int64_t origin = static_cast<int64_t>(base::surface_band_origin());
  const int64_t w = static_cast<int64_t>(state.band_canvas.width);
  const int64_t h = static_cast<int64_t>(state.band_canvas.height);
  const int64_t x1 = std::min(base::surface_clip_x1(), w);
  const int64_t x0 = std::min(base::surface_clip_x0(), x1);
  const int64_t cy0 = base::surface_clip_y0(), cy1 = base::surface_clip_y1();
  const int64_t y1 = cy1 > origin ? std::min(cy1 - origin, h) : 0;
  const int64_t y0 = std::min(cy0 > origin ? cy0 - origin : 0, y1);
  set_clip(state.band_canvas, static_cast<double>(x0), static_cast<double>(y0),
           static_cast<double>(x1), static_cast<double>(y1));
}

void bridge_count_op() { state.rect_ops++; }

void bridge_log_radius(uint64_t radius, bridge_path path) {
  if (!state.radius_trace_on) return;
  bridge_radii& seen = state.radii[path];
  if (std::find(seen.radius, seen.radius + seen.count, radius) != seen.radius + seen.count) return;
  if (seen.count == BRIDGE_TRACE_RADII) return;
  seen.radius[seen.count++] = radius;
  char* line = wpaint_trace_line();
  uint64_t at = wpaint_trace_append(line, 0, "tarnb: tafel r=");
  at = wpaint_trace_number(line, at, radius);
  at = wpaint_trace_append(line, at, path == PATH_PAINTER ? " weg=vektor" : " weg=rrect");
  wpaint_trace_write(line, at);
}

void bridge_set_radius_trace(bool on) {
  state.radius_trace_on = on;
  state.radii[PATH_PAINTER].count = 0;
  state.radii[PATH_SOFTWARE].count = 0;
}

uint64_t bridge_rect_ops() { return state.rect_ops; }
void bridge_set_face_accent(bool on) { state.face_accent = on; }

uint64_t bridge_mask_password(const char* text, uint64_t length, char* out, uint64_t capacity) {
  return tarn::scenepaint_mask_secret(text, length, out, capacity);
}

theme::scenetheme* bridge_theme() { return &state.theme; }
tarn::canvas* bridge_canvas() { return &state.band_canvas; }
tarn::painter* bridge_painter() { return &state.band_painter; }
tarn::scenepaint_ctx* bridge_context() { return &state.band_context; }
tarn::canvas* bridge_app_canvas() { return &state.app_canvas; }
tarn::painter* bridge_app_painter() { return &state.app_painter; }
tarn::scenepaint_ctx* bridge_app_context() { return &state.app_context; }

void bridge_forget_for_tests() { state = bridge_state{}; }

}  // namespace gadra
