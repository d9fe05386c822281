// One-off labels, buttons, icon glyphs, cards and the progress bar on the app canvas.
#include "tarn/form/form_draw.h"

#include <algorithm>
#include <cstring>

#include "tarn/form/form_context.h"
#include "tarn/painter.h"
#include "tarn/scene/scenepaint_content.h"
#include "tarn/text/font_set.h"
#include "tarn/text_run.h"

namespace tarn {
namespace {

// The accent button's focus ring, in pixels.
constexpr double ACCENT_RING_WIDTH = 2, ACCENT_RING_RADIUS = 11, ACCENT_RING_OUTSET = 3;
// An icon glyph's baseline below its top, per pixel of size.
constexpr double ICON_BASELINE = 1.02;
// The card in pixels: six shadow layers widening outwards and sitting 3 pixels low, under a body
// and an outline of radius 8.
constexpr int CARD_SHADOW_LAYERS = 6;
constexpr double CARD_SHADOW_DROP = 3, CARD_RADIUS = 8;
constexpr uint32_t CARD_SHADOW_DARK = 0x16000000, CARD_SHADOW_LIGHT = 0x0B000000;
constexpr double OUTLINE_WIDTH = 1;
constexpr int64_t PROGRESS_FULL = 100;

painter& app_painter() { return *frame_painter()->paint; }

uint64_t length_of(const char* text) { return text ? std::strlen(text) : 0; }

// A temporary node of that kind, painted at once in the generic way.
struct one_off {
  scene_node node;
  one_off(int32_t kind, double x, double y, double w, double h, const char* text) {
    node_init(&node, kind);
    node_set_rect(&node, x, y, w, h);
    if (text) node_set_text(&node, text, length_of(text));
  }
  void text_colour(uint64_t palette) {
    style_base base;
    style_with_text_colour(&base, node_style_base(&node),
                           style_colour_palette(static_cast<uint32_t>(palette)));
    node_set_style_base(&node, &base);
  }
  void paint() { scenepaint_node(frame_painter(), &node); }
};

// Three UTF-8 bytes: the icon font's glyphs all lie in U+0800..U+FFFF.
void encode_three(uint64_t cp, char out[3]) {
  out[0] = static_cast<char>(0xE0 | ((cp >> 12) & 0x0F));
  out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  out[2] = static_cast<char>(0x80 | (cp & 0x3F));
}

}  // namespace

uint32_t form_palette_opaque(uint64_t word) { return 0xFF000000 | frame_theme()->palette[word]; }

void form_draw_label_text(double x, double y, double w, const char* text, uint64_t palette) {
  one_off label(NODE_LABEL, x, y, w, form_scale_f(FORM_LABEL_HEIGHT), text);
  label.text_colour(palette);
  label.paint();
}

void frame_draw_text_node(double x, double y, double w, const char* text) {
  one_off(NODE_LABEL, x, y, w, FORM_LABEL_HEIGHT, text).paint();
}

void frame_draw_button(double x, double y, double w, double h, const char* text, bool focused) {
  one_off button(NODE_BUTTON, x, y, w, h, text);
  node_set_focused(&button.node, focused);
  button.paint();
}

void frame_draw_accent_button(double x, double y, double w, double h, const char* text,
                              bool focused) {
  one_off button(NODE_BUTTON, x, y, w, h, text);
  node_set_checked(&button.node, 1);
  button.text_colour(theme::SCENE_TEXT_ON_ACCENT);
  button.paint();
  if (!focused) return;
  painter_stroke_rrect(app_painter(), form_palette_opaque(theme::SCENE_TEXT),
                       x - ACCENT_RING_OUTSET, y - ACCENT_RING_OUTSET, w + 2 * ACCENT_RING_OUTSET,
                       h + 2 * ACCENT_RING_OUTSET, ACCENT_RING_RADIUS, ACCENT_RING_WIDTH);
}

void frame_draw_icon(uint64_t code_point, double x, double y, double size, uint32_t colour) {
  ttf_face* icons = font_face(FAMILY_ICONS);
  if (!icons) return;
  painter& p = app_painter();
  ttf_face* kept = painter_font(p);
  char bytes[3];
  encode_three(code_point, bytes);
  painter_set_font(p, icons);
  text_draw_at(p, colour, bytes, sizeof bytes, TEXT_ALIGN_LEFT, x, y + ICON_BASELINE * size, 0,
               size);
  painter_set_font(p, kept);
}

void frame_draw_card(double x, double y, double w, double h) {
  painter& p = app_painter();
  const uint32_t shadow = frame_theme()->dark ? CARD_SHADOW_DARK : CARD_SHADOW_LIGHT;
  // Each layer blends over the wider ones, so the shadow darkens towards the card.
  for (int layer = CARD_SHADOW_LAYERS; layer >= 1; layer--) {
    const double o = layer;
    painter_fill_rrect(p, shadow, x - o, y - o + CARD_SHADOW_DROP, w + 2 * o, h + 2 * o,
                       CARD_RADIUS + o);
  }
  painter_fill_rrect(p, form_palette_opaque(theme::SCENE_RAISED), x, y, w, h, CARD_RADIUS);
  painter_stroke_rrect(p, form_palette_opaque(theme::SCENE_BORDER), x, y, w, h, CARD_RADIUS,
                       OUTLINE_WIDTH);
}

void form_paint_progress(uint64_t, scenepaint_ctx* ctx, scene_node* node,
                         const scene_paint_hook_cell*) {
  painter& p = *ctx->paint;
  const double x = node_x(node), y = node_y(node), w = node_w(node), h = node_h(node);
  const double r = form_bar_radius(h);
  painter_fill_rrect(p, form_palette_opaque(theme::SCENE_FIELD), x, y, w, h, r);
  const int64_t v = std::min(node_value(node), PROGRESS_FULL);
  if (v > 0) {
    const double fill = std::max(h, w * static_cast<double>(v) / PROGRESS_FULL);
    painter_fill_rrect(p, form_palette_opaque(theme::SCENE_ACCENT), x, y, fill, h, r);
  }
  painter_stroke_rrect(p, form_palette_opaque(theme::SCENE_BORDER), x, y, w, h, r, OUTLINE_WIDTH);
}

const scene_paint_hook_cell form_progress_hook{form_paint_progress};

}  // namespace tarn
