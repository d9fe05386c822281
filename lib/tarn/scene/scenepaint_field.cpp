// The text field painter and its measuring callback.
#include "tarn/scene/scenepaint_field.h"

#include <cmath>

#include "tarn/painter.h"
#include "tarn/scene/scenepaint_box.h"
#include "tarn/scene/scenepaint_content.h"
#include "tarn/text_measure.h"
#include "tarn/text_run.h"
#include "tarn/text_style.h"

namespace tarn {
namespace {

using enum theme::scene_palette_word;
using enum theme::scene_metric_word;

// Paints a one-line edit field from a scene node and a line-edit state, and supplies the width
// callback that the line-edit code measures through. Band, run, underline and caret take their x
// from scenepaint_field_prefix_width, so they line up at the same byte offset and scroll.
// scenepaint_field settles secrecy first, then paints back to front: box, bands, up to three text
// runs, composition underline, caret, focus.
constexpr uint64_t UNDERLINE_DROP = 2;

const char* chars(const uint8_t* bytes) { return reinterpret_cast<const char*>(bytes); }

double scaled(const scenepaint_ctx* ctx, uint64_t v) { return scenepaint_scaled(ctx, v).value; }

// Either flag is enough. scenepaint_field_prefix_width combines the same two, so the glyphs a run
// draws and the widths that place them are both bullets or both plain text.
bool is_secret(const scene_node* node, const base::lineedit_state* edit) {
  return node_is_secret(node) || base::lineedit_is_secret(edit);
}

uint32_t palette_colour(const scenepaint_ctx* ctx, uint32_t word) {
  return scenepaint_colour(ctx, style_colour_palette(word));
}

// The text's right limit: the box's right edge less the same padding as on the left.
double right_limit(const scene_node* node, double tx) { return node->x + node->w - (tx - node->x); }

}  // namespace

const base::lineedit_measure scenepaint_field_measure_cell = {scenepaint_field_measure};

// Keeps the two pointers, so ctx and node must outlive the measuring. The node's own flag alone is
// read here; a caller with a secret edit state has to raise secret itself, as
// scenepaint_field_prefix_width does.
field_measure_ctx* scenepaint_field_measure_ctx(field_measure_ctx* out, scenepaint_ctx* ctx,
                                                const scene_node* node) {
  out->ctx = ctx;
  out->node = node;
  out->secret = node_is_secret(node) ? 1 : 0;
  return out;
}

double scenepaint_field_measure(void* context, const uint8_t* text, uint64_t n,
                                const base::lineedit_measure*) {
  const auto* m = static_cast<const field_measure_ctx*>(context);
  text_style style;
  scenepaint_text_style(style, m->ctx, m->node, scenepaint_text_size(m->ctx, m->node));
  painter& p = *m->ctx->paint;
  if (m->secret == 0) return text_width(p, style, chars(text), n);
  char bullets[SCENEPAINT_FIELD_MASK_BYTES] = {};
  const uint64_t len = text_mask_secret(chars(text), n, bullets, SCENEPAINT_FIELD_MASK_CAPACITY);
  return text_width(p, style, bullets, len);
}

double scenepaint_text_size(const scenepaint_ctx* ctx, const scene_node* node) {
  const style_base& s = node->style.base;
  // The flag decides, not the value, so a size set to 0 is used as 0 and does not fall back to the
  // theme.
  if (s.set_flags & STYLE_TEXT_SIZE) return scaled(ctx, s.text_size);
  return scenepaint_scaled_signed(ctx, scenepaint_text_size_default(ctx));
}

double scenepaint_text_x(const scenepaint_ctx* ctx, const scene_node* node) {
  const style_base& s = node->style.base;
  if (s.set_flags & STYLE_PADDING_X) return node->x + scaled(ctx, s.padding_x);
  return node->x + scenepaint_scaled_signed(ctx, scenepaint_padding_x(ctx, node->kind));
}

double scenepaint_text_baseline(const scenepaint_ctx* ctx, const scene_node* node, double& out_top,
                                double& out_height) {
  const painter& p = *ctx->paint;
  const double size = scenepaint_text_size(ctx, node);
  const double b = text_baseline_centred(p, node->y, node->h, size);
  const double a = text_ascent(p, size), d = text_descent(p, size);
  // The top is cut and the height rounded to whole pixels: baseline 30, ascent 14.4 and descent
  // 3.8 give top 15 and height 18. The returned baseline is not rounded here.
  out_top = std::trunc(b - a);
  out_height = std::trunc(a + d + 0.5);
  return b;
}

double scenepaint_field_prefix_width(scenepaint_ctx* ctx, const scene_node* node,
                                     const base::lineedit_state* edit, uint64_t index) {
  field_measure_ctx m;
  scenepaint_field_measure_ctx(&m, ctx, node);
  // A state may be secret while its node is not; without this its real character widths would show
  // in the caret position.
  if (base::lineedit_is_secret(edit)) m.secret = 1;
  return base::lineedit_prefix_width(edit, index, &scenepaint_field_measure_cell, &m);
}

double scenepaint_field_caret_x(scenepaint_ctx* ctx, const scene_node* node,
                                const base::lineedit_state* edit, double scroll) {
  return scenepaint_text_x(ctx, node) +
         scenepaint_field_prefix_width(ctx, node, edit, base::lineedit_cursor(edit)) - scroll;
}

bool scenepaint_field_comp_line(scenepaint_ctx* ctx, const scene_node* node,
                                const base::lineedit_state* edit, double& out_x, double& out_y,
                                double& out_w, double scroll, double& out_thickness) {
  if (!base::lineedit_has_composition(edit)) return false;
  // The underline is as thick as a border.
  const double thickness =
      scenepaint_scaled_signed(ctx, ctx->theme->metrics.word[SCENE_METRIC_BORDER]);
  out_thickness = thickness < 1.0 ? 1.0 : thickness;
  const double tx = scenepaint_text_x(ctx, node);
  // Not clipped here: text x 10, scroll 20 and prefix widths 30 and 54 give x 20 and width 24,
  // which scenepaint_field then cuts to the text area.
  const double x0 = tx + scenepaint_field_prefix_width(ctx, node, edit, edit->comp_start) - scroll;
  const double x1 = tx + scenepaint_field_prefix_width(ctx, node, edit, edit->comp_end) - scroll;
  double top, height;
  out_x = x0;
  out_w = x1 - x0;
  out_y = scenepaint_text_baseline(ctx, node, top, height) + scaled(ctx, UNDERLINE_DROP);
  return true;
}

void scenepaint_field_sync_secret(scene_node* node, base::lineedit_state* edit) {
  if (node_is_secret(node)) base::lineedit_set_secret(edit, 1);
  else if (base::lineedit_is_secret(edit)) node_set_secret(node, 1);
}

void scenepaint_field_band(scenepaint_ctx* ctx, const scene_node* node,
                           const base::lineedit_state* edit, uint64_t a, uint64_t b, double scroll,
                           double tx, double right, double top, double height, uint32_t colour) {
  // An empty or reversed range paints nothing, which covers the case of no selection or no mark.
  if (a >= b) return;
  double x0 = tx + scenepaint_field_prefix_width(ctx, node, edit, a) - scroll;
  double x1 = tx + scenepaint_field_prefix_width(ctx, node, edit, b) - scroll;
  if (x0 < tx) x0 = tx;
  if (x1 > right) x1 = right;
  // A range scrolled wholly out of sight ends with x1 at or before x0. With text x 10, right 110,
  // scroll 50 and prefix widths 20 and 90, the band is cut from -20..50 to 10..50.
  if (x1 > x0) painter_fill_rect(*ctx->paint, colour, x0, top, x1 - x0, height);
}

void scenepaint_field_run(scenepaint_ctx* ctx, const scene_node* node,
                          const base::lineedit_state* edit, uint64_t a, uint64_t b, double scroll,
                          double tx, double right, double baseline, uint32_t colour) {
  // A marked range comes from the caller and may reach past the text; never read beyond it.
  const uint64_t length = base::lineedit_length(edit);
  if (b > length) b = length;
  if (a >= b) return;
  // Placed by the prefix from byte 0, so a run split at any offset starts where the caret and
  // bands put that offset.
  const double rx = tx + scenepaint_field_prefix_width(ctx, node, edit, a) - scroll;
  // A run starting at the limit has no room, and going on would pass text_draw a width of zero or
  // less.
  if (rx >= right) return;
  text_style style;
  scenepaint_text_style(style, ctx, node, scenepaint_text_size(ctx, node));
  const char* bytes = chars(edit->text) + a;
  uint64_t len = b - a;
  char bullets[SCENEPAINT_FIELD_MASK_BYTES] = {};
  if (is_secret(node, edit)) {
    len = text_mask_secret(bytes, len, bullets, SCENEPAINT_FIELD_MASK_CAPACITY);
    bytes = bullets;
  }
  text_draw(*ctx->paint, style, colour, bytes, len, TEXT_ALIGN_LEFT, rx, baseline, right - rx);
}

void scenepaint_field(scenepaint_ctx* ctx, const scene_node* node, base::lineedit_state* edit,
                      uint64_t caret_visible, uint64_t mark_start, uint64_t mark_end,
                      double scroll) {
  // The node is const, yet secrecy may have to be raised on it, so a copy is used from here on.
  scene_node field = *node;
  scenepaint_field_sync_secret(&field, edit);
  scenepaint_box(ctx, &field);

  const uint32_t text = scenepaint_colour(ctx, scenepaint_text_colour_for(&field));
  const uint32_t band = palette_colour(ctx, SCENE_SELECTION);
  const uint32_t selected = palette_colour(ctx, SCENE_SELECTION_TEXT);

  const double tx = scenepaint_text_x(ctx, &field);
  const double right = right_limit(&field, tx);
  double top, height;
  const double baseline = scenepaint_text_baseline(ctx, &field, top, height);

  const uint64_t sel0 = base::lineedit_sel_start(edit), sel1 = base::lineedit_sel_end(edit);
  scenepaint_field_band(ctx, &field, edit, sel0, sel1, scroll, tx, right, top, height, band);
  scenepaint_field_band(ctx, &field, edit, mark_start, mark_end, scroll, tx, right, top, height,
                        band);

  // Characters that begin left of the scroll position are left out whole.
  const uint64_t length = base::lineedit_length(edit);
  uint64_t first = 0;
  // With characters 10 pixels wide and scroll 25, this stops at the fourth one, whose prefix of 30
  // puts it 5 pixels right of the text x.
  while (first < length && scenepaint_field_prefix_width(ctx, &field, edit, first) < scroll)
    first = base::lineedit_next_boundary(edit, first);

  const bool marked = mark_start < mark_end;
  // Both bands are painted, but the selected text colour goes to the mark alone when there is one.
  const uint64_t h0 = marked ? mark_start : sel0, h1 = marked ? mark_end : sel1;
  const uint64_t u = h0 > first ? h0 : first;
  // From here first <= u <= v, so the three runs join without gap or overlap. With first 4 and a
  // selection 2..6 they are 4..4, 4..6 and 6..length; scenepaint_field_run skips the empty one and
  // cuts ends past the text.
  const uint64_t v = h1 > u ? h1 : u;
  scenepaint_field_run(ctx, &field, edit, first, u, scroll, tx, right, baseline, text);
  scenepaint_field_run(ctx, &field, edit, u, v, scroll, tx, right, baseline, selected);
  scenepaint_field_run(ctx, &field, edit, v, length, scroll, tx, right, baseline, text);

  double lx, ly, lw, thickness;
  if (scenepaint_field_comp_line(ctx, &field, edit, lx, ly, lw, scroll, thickness)) {
    const double x0 = lx > tx ? lx : tx;
    const double x1 = lx + lw < right ? lx + lw : right;
    if (x1 > x0) painter_fill_rect(*ctx->paint, text, x0, ly, x1 - x0, thickness);
  }

  if (caret_visible != 0 && node_is_focused(&field)) {
    const double cx = scenepaint_field_caret_x(ctx, &field, edit, scroll);
    // One pixel of slack keeps a caret that lands just outside the text area from vanishing at
    // either end.
    if (tx - 1 <= cx && cx <= right + 1)
      text_fill_caret(*ctx->paint, text, cx, top, height, scaled(ctx, 1));
  }

  scenepaint_focus(ctx, &field);
}

}  // namespace tarn
