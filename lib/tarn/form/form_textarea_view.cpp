// The text area on screen: its lines painted one by one in one-off field nodes (which give the
// text style, origin and line box), the caret bar at the measured prefix, and the press that
// measures the same way to find the nearest character start.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/utf8.h"
#include "tarn/form/form_draw.h"
#include "tarn/form/form_line_edit.h"
#include "tarn/form/form_nodes.h"
#include "tarn/form/form_step.h"
#include "tarn/form/form_textarea.h"
#include "tarn/painter.h"
#include "tarn/scene/scenepaint_field.h"
#include "tarn/text_run.h"
#include "theme/scenetheme.h"

namespace tarn {
namespace {

// In pixels at every scale: the caret bar's width, the outline's, and the room kept free right
// of a line's text.
constexpr double CARET_WIDTH = 1;
constexpr double OUTLINE_WIDTH = 1;
constexpr double RIGHT_GAP = 6;

// The line from start into the scratch, NUL-ended: at most FORM_TEXTAREA_LINE_MAX bytes, a cut
// moved back to a character's start so that no broken tail is drawn or measured. Its length.
uint64_t copy_line(uint64_t start) {
  form_textarea& a = form_ctx().textarea;
  const uint64_t n = form_textarea_whole_prefix(a.text + start, form_textarea_line_length(start),
                                                FORM_TEXTAREA_LINE_MAX);
  std::memcpy(a.line, a.text + start, n);
  a.line[n] = 0;
  return n;
}

// A text-field node of one line's box, for the field painter's text style and geometry.
scene_node line_node(double x, double y, double w) {
  scene_node n;
  node_init(&n, NODE_TEXT_FIELD);
  node_set_rect(&n, x, y, w, static_cast<double>(form_textarea_line_height()));
  return n;
}

// The width of the scratch's first n bytes in the line node's text style.
double prefix_width(scenepaint_ctx* ctx, const scene_node* line, uint64_t n) {
  field_measure_ctx m;
  scenepaint_field_measure_ctx(&m, ctx, line);
  return scenepaint_field_measure(&m, reinterpret_cast<const uint8_t*>(form_ctx().textarea.line),
                                  n, &scenepaint_field_measure_cell);
}

// The character start of the scratch whose prefix width lies nearest to rel; the first on a tie.
uint64_t nearest_column(scenepaint_ctx* ctx, const scene_node* line, uint64_t n, double rel) {
  const char* text = form_ctx().textarea.line;
  uint64_t best = 0;
  double best_distance = std::fabs(rel);
  for (uint64_t j = 1; j <= n; j++) {
    if (j < n && base::utf8_is_cont(static_cast<uint8_t>(text[j]))) continue;
    const double d = std::fabs(prefix_width(ctx, line, j) - rel);
    if (d < best_distance) {
      best = j;
      best_distance = d;
    }
  }
  return best;
}

void paint_line(scenepaint_ctx* ctx, const scene_node* node, uint64_t k, uint64_t line) {
  form_context& c = form_ctx();
  painter& p = *ctx->paint;
  const uint64_t start = form_textarea_line_start(line);
  const uint64_t n = copy_line(start);
  const double x = node_x(node);
  const double top_of_line = node_y(node) + form_scale_f(FORM_TEXTAREA_INSET) +
                             static_cast<double>(k * form_textarea_line_height());
  const scene_node ln = line_node(x, top_of_line, node_w(node));
  const double size = scenepaint_text_size(ctx, &ln), tx = scenepaint_text_x(ctx, &ln);
  double top = 0, height = 0;
  const double baseline = scenepaint_text_baseline(ctx, &ln, top, height);
  const uint32_t colour = form_palette_opaque(theme::SCENE_TEXT);
  if (n > 0)
    text_draw_at(p, colour, c.textarea.line, n, TEXT_ALIGN_LEFT, tx, baseline,
                 node_w(node) - (tx - x) - RIGHT_GAP, size);
  if (!node_is_focused(node) || !c.fields.caret_visible || line != form_textarea_caret_line())
    return;
  // A caret past the copied part sits at its end.
  const uint64_t before = std::min(c.textarea.caret - start, n);
  text_fill_caret(p, colour, tx + prefix_width(ctx, &ln, before), top, height, CARET_WIDTH);
}

}  // namespace

void form_textarea_click(uint64_t px, uint64_t py) {
  form_textarea& a = form_ctx().textarea;
  const uint64_t node = a.node;
  if (form_is_none(node) || node >= scene_node_count(form_tree())) return;
  const uint64_t x = form_node_x(node), y = form_node_y(node);
  if (px < x || px >= x + form_node_w(node) || py < y || py >= y + form_node_h(node)) return;
  const uint64_t inset = form_scale(FORM_TEXTAREA_INSET);
  const uint64_t row = py > y + inset ? (py - y - inset) / form_textarea_line_height() : 0;
  const uint64_t line = std::min(a.first_line + row, form_textarea_line_count() - 1);
  const uint64_t start = form_textarea_line_start(line);
  const uint64_t n = copy_line(start);
  scenepaint_ctx* ctx = frame_painter();
  const scene_node ln = line_node(static_cast<double>(x), static_cast<double>(y),
                                  static_cast<double>(form_node_w(node)));
  const double rel = static_cast<double>(px) - scenepaint_text_x(ctx, &ln);
  a.caret = start + nearest_column(ctx, &ln, n, rel);
  // A caret placed by hand ends select all, which nothing here shows.
  form_select_all_clear();
  form_show_caret();
}

void form_paint_textarea(uint64_t, scenepaint_ctx* ctx, scene_node* node,
                         const scene_paint_hook_cell*) {
  if (form_node_unplaced(node)) return;
  painter& p = *ctx->paint;
  const double x = node_x(node), y = node_y(node), w = node_w(node), h = node_h(node);
  const double r = form_radius_input();
  painter_fill_rrect(p, form_palette_opaque(theme::SCENE_FIELD), x, y, w, h, r);
  const uint64_t outline = node_is_focused(node) ? theme::SCENE_ACCENT : theme::SCENE_BORDER;
  painter_stroke_rrect(p, form_palette_opaque(outline), x, y, w, h, r, OUTLINE_WIDTH);
  const form_textarea& a = form_ctx().textarea;
  const uint64_t visible = form_textarea_visible_lines(static_cast<uint64_t>(h));
  const uint64_t count = form_textarea_line_count();
  for (uint64_t k = 0; k < visible && a.first_line + k < count; k++)
    paint_line(ctx, node, k, a.first_line + k);
}

const scene_paint_hook_cell form_textarea_hook{form_paint_textarea};

}  // namespace tarn
