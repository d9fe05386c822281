// A painted frame of a form-layer app: the scene over the whole canvas, the overlays in their
// order, the keep-opaque marks of a translucent window, the present and the paint log line.
#include <algorithm>

#include "base/surface.h"
#include "base/syscall.h"
#include "gadra/conf.h"
#include "tarn/form/form_dialog.h"
#include "tarn/form/form_draw.h"
#include "tarn/form/form_instance.h"
#include "tarn/form/form_life.h"
#include "tarn/form/form_nodes.h"
#include "tarn/form/form_popup.h"
#include "tarn/form/form_tooltip.h"
#include "tarn/form/form_values.h"
#include "tarn/painter.h"
#include "tarn/scene/ctl_geometry.h"
#include "tarn/scene/scene_frame.h"
#include "tarn/text/font_set.h"
#include "tarn/text/glyph_cache.h"
#include "theme/metrics.h"

namespace tarn {
namespace {

// A ring's width and how far it lies outside the node's box, in pixels.
constexpr double RING_WIDTH = 2, RING_OUTSET = 3;
// Below full opacity the host makes the window translucent.
constexpr int64_t OPAQUE_PERCENT = 100;
// Text boxes are a line of the default UI font and a pixel above and below it.
constexpr int64_t TEXT_BOX_SLACK = 2;
constexpr int64_t ICON_FIRST = 0xE000, ICON_LAST = 0xF8FF;

void say_paint(uint64_t n, uint64_t ms, uint64_t changed) {
  base::sys_print_str("tarn: paint n=");
  base::sys_print_unsigned(n);
  base::sys_print_str(" ms=");
  base::sys_print_unsigned(ms);
  base::sys_print_str(" chg=");
  base::sys_print_unsigned(changed);
  base::sys_print_newline();
}

// A box in whole canvas pixels, cut to the canvas; empty when nothing of it is on the canvas.
struct pixel_box {
  int64_t x0, y0, x1, y1;
  bool empty() const { return x0 >= x1 || y0 >= y1; }
};

pixel_box on_canvas(int64_t x, int64_t y, int64_t w, int64_t h) {
  const int64_t cw = static_cast<int64_t>(frame_width()), ch = static_cast<int64_t>(frame_height());
  return {std::max<int64_t>(x, 0), std::max<int64_t>(y, 0), std::min(x + w, cw),
          std::min(y + h, ch)};
}

// The marks take the clipped box, so that a text box's reference pixel is its visible corner.
void mark_whole(const pixel_box& b) {
  if (b.empty()) return;
  frame_mark_opaque_rect(static_cast<uint64_t>(b.x0), static_cast<uint64_t>(b.y0),
                         static_cast<uint64_t>(b.x1 - b.x0), static_cast<uint64_t>(b.y1 - b.y0));
}
void mark_text(const pixel_box& b) {
  if (b.empty()) return;
  frame_mark_opaque_text(static_cast<uint64_t>(b.x0), static_cast<uint64_t>(b.y0),
                         static_cast<uint64_t>(b.x1 - b.x0), static_cast<uint64_t>(b.y1 - b.y0));
}

struct node_box {
  int64_t x, y, w, h;
};
node_box box_of(const scene_node* n) {
  return {static_cast<int64_t>(node_x(n)), static_cast<int64_t>(node_y(n)),
          static_cast<int64_t>(node_w(n)), static_cast<int64_t>(node_h(n))};
}

bool is_icon_control(const scene_tree* tree, uint64_t i, const scene_node* n) {
  return scene_kind(tree, i) == TREE_CONTROL && node_value(n) >= ICON_FIRST &&
         node_value(n) <= ICON_LAST;
}

// A check box's label starts after its mark and the gap between mark and label.
int64_t check_label_offset(const scenepaint_ctx* ctx, const scene_node* n) {
  const int64_t gap = ctx->theme->metrics.word[theme::SCENE_METRIC_LABEL_GAP];
  return static_cast<int64_t>(ctl_control_size(ctx, n)) +
         static_cast<int64_t>(scenepaint_scaled(ctx, static_cast<uint64_t>(gap)).whole);
}

// Tabs are kept opaque as one box around all of them.
struct tab_box {
  int64_t x0 = INT64_MAX, y0 = INT64_MAX, x1 = 0, y1 = 0;
  void add(const node_box& b) {
    x0 = std::min(x0, b.x);
    y0 = std::min(y0, b.y);
    x1 = std::max(x1, b.x + b.w);
    y1 = std::max(y1, b.y + b.h);
  }
};

}  // namespace

void form_paint_frame() {
  form_context& c = form_ctx();
  const uint64_t t0 = frame_clock_ms();
  frame_clear();
  scene_frame(form_tree(), frame_painter(), form_style_sheet(), 0, 0,
              static_cast<double>(frame_width()), static_cast<double>(frame_height()));
  form_instance_paint_hook();
  form_paint_slider_labels();
  form_paint_focus_rings();
  if (form_popup_is_open()) form_popup_paint();
  if (c.dialog.open) form_dialog_paint();
  form_paint_tooltip();
  form_keep_opaque_pass();
  frame_present();
  input_end_frame(form_dispatcher());
  c.paint_count++;
  if (gadra::wconf_paintlog())
    say_paint(c.paint_count, frame_clock_ms() - t0, frame_changed_words());
}

void form_paint_focus_rings() {
  const uint64_t focused = form_focused_id();
  if (focused == 0) return;
  const form_context& c = form_ctx();
  const uint64_t count = std::min(c.focus_ring_count, FORM_MAX_FOCUS_RINGS);
  const double s = static_cast<double>(c.ui_scale);
  const double radius =
      static_cast<double>(frame_theme()->metrics.word[theme::SCENE_METRIC_RADIUS_BUTTON]) * s +
      RING_OUTSET * s;
  for (uint64_t i = 0; i < count; i++) {
    if (c.focus_ring_ids[i] != focused) continue;
    const uint64_t node = form_find_node(focused);
    if (form_is_none(node)) continue;
    const scene_tree* tree = form_tree();
    painter_stroke_rrect(*frame_painter()->paint, form_palette_opaque(theme::SCENE_TEXT),
                         scene_x(tree, node) - RING_OUTSET, scene_y(tree, node) - RING_OUTSET,
                         scene_w(tree, node) + 2 * RING_OUTSET,
                         scene_h(tree, node) + 2 * RING_OUTSET, radius, RING_WIDTH);
  }
}

void form_keep_opaque_pass() {
  if (theme::theme_window_alpha() >= OPAQUE_PERCENT) return;
  scene_tree* tree = form_tree();
  scenepaint_ctx* ctx = frame_painter();
  const uint64_t font_px = base::surface_font_px();
  const int64_t line = glyph_line_height(font_px) + TEXT_BOX_SLACK;
  tab_box tabs;
  const uint64_t count = scene_node_count(tree);
  for (uint64_t i = 0; i < count; i++) {
    const scene_node* n = scene_node_of(tree, i);
    if (node_text_len(n) == 0 || is_icon_control(tree, i, n) || form_node_unplaced(n)) continue;
    const node_box b = box_of(n);
    int64_t tw = glyph_text_width(FAMILY_SANS, font_px, node_text(n), node_text_len(n));
    if (b.w != 0 && b.w < tw) tw = b.w;
    int64_t x = b.x;
    if (scene_kind(tree, i) == TREE_CONTROL) {
      switch (node_kind_of(n)) {
        case NODE_TAB:
          tabs.add(b);
          continue;
        case NODE_BUTTON:
          if (b.w > tw) x += (b.w - tw) / 2;
          break;
        case NODE_CHECK:
          x += check_label_offset(ctx, n);
          break;
        default:
          break;
      }
    }
    if (b.h > 2 * line) {
      mark_whole(on_canvas(b.x, b.y, b.w, b.h));
      continue;
    }
    const int64_t y = b.h > line ? b.y + (b.h - line) / 2 : b.y;
    mark_text(on_canvas(x, y, tw, line));
  }
  if (tabs.x0 < tabs.x1 && tabs.y0 < tabs.y1)
    mark_whole(on_canvas(tabs.x0, tabs.y0, tabs.x1 - tabs.x0, tabs.y1 - tabs.y0));
  for (uint64_t i = 0; i < count; i++) {
    const scene_node* n = scene_node_of(tree, i);
    if (!scene_has_class(tree, i, FORM_CLASS_OPAQUE) || form_node_unplaced(n)) continue;
    const node_box b = box_of(n);
    mark_whole(on_canvas(b.x, b.y, b.w, b.h));
  }
}

}  // namespace tarn
