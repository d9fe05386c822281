// The default looks of the node kinds and the node box painter.
#include "tarn/scene/scenepaint_box.h"

#include "tarn/box_shadow.h"
#include "tarn/painter.h"

namespace tarn {
namespace {

using enum theme::scene_palette_word;
using enum theme::scene_metric_word;

// Turns a node's kind, visual state and style block into colours and lengths, and paints the
// node's box with them. Defaults come from one table indexed by kind; a style value replaces the
// table's when its flag is set. scenepaint_box works from back to front: box shadow, fill with its
// elevation shadow, highlight, border, with one corner radius shared by the steps. The focus marks
// are separate calls, made after the box so that they lie on top. Table lengths stay metric
// indexes until a paint asks for them, so a changed theme shows at the next paint.
constexpr int32_t NO_METRIC = -1;  // the length is 0
constexpr uint64_t SHADOW_OPACITY_FULL = 255;
// A double, so that dividing the style's integer thousandths keeps the fraction: 250 gives 0.25,
// not 0.
constexpr double PER_MILLE = 1000.0;

// Holds palette and metric indexes, not resolved values, so the table can be constexpr and serve
// whichever theme the context names.
struct kind_look {
  tagged_colour background;  // normal state
  int32_t radius;            // metric word, or NO_METRIC
  tagged_colour border;
  int32_t border_width;      // metric word, or NO_METRIC
  bool padded;               // SCENE_METRIC_PAD_X and _PAD_Y padding; else none
  uint8_t elevation;
};

// The top byte is the palette tag and the rest the index, so pal(5) is 0x01000005. An index must
// stay below 0x01000000 or it would alter the tag.
constexpr tagged_colour pal(uint32_t i) { return 0x01000000u | i; }

constexpr kind_look LOOK_DEFAULT = {pal(SCENE_FACE), SCENE_METRIC_RADIUS_BUTTON, COLOUR_NONE, NO_METRIC,
                                   true, 0};

// By node kind 0..22; any other kind looks like LOOK_DEFAULT.
constexpr kind_look LOOKS[] = {
    // 0 box
    {COLOUR_NONE, SCENE_METRIC_RADIUS_BUTTON, COLOUR_NONE, NO_METRIC, true, 0},
    // 1 label
    {COLOUR_NONE, NO_METRIC, COLOUR_NONE, NO_METRIC, false, 0},
    // 2 button (by state)
    {pal(SCENE_FACE), SCENE_METRIC_RADIUS_BUTTON, pal(SCENE_BORDER), SCENE_METRIC_BORDER, true, 0},
    // 3 switch
    {COLOUR_NONE, SCENE_METRIC_RADIUS_BUTTON, COLOUR_NONE, NO_METRIC, true, 0},
    // 4 check box
    {COLOUR_NONE, SCENE_METRIC_RADIUS_BUTTON, COLOUR_NONE, NO_METRIC, true, 0},
    // 5 radio button
    {COLOUR_NONE, SCENE_METRIC_RADIUS_BUTTON, COLOUR_NONE, NO_METRIC, true, 0},
    // 6 text field
    {pal(SCENE_FIELD), SCENE_METRIC_RADIUS_INPUT, pal(SCENE_BORDER), SCENE_METRIC_BORDER, true, 0},
    // 7 slider
    {COLOUR_NONE, SCENE_METRIC_RADIUS_BUTTON, COLOUR_NONE, NO_METRIC, true, 0},
    // 8 progress bar
    {pal(SCENE_FIELD), SCENE_METRIC_RADIUS_BUTTON, COLOUR_NONE, NO_METRIC, true, 0},
    // 9 drop-down
    {pal(SCENE_FACE), SCENE_METRIC_RADIUS_BUTTON, COLOUR_NONE, NO_METRIC, true, 0},
    // 10 list
    {pal(SCENE_FACE), SCENE_METRIC_RADIUS_BUTTON, COLOUR_NONE, NO_METRIC, true, 0},
    // 11 tab (by state)
    {pal(SCENE_FACE), SCENE_METRIC_RADIUS_BUTTON, COLOUR_NONE, NO_METRIC, true, 0},
    // 12 header strip
    {pal(SCENE_PANEL), SCENE_METRIC_RADIUS_BUTTON, COLOUR_NONE, NO_METRIC, true, 0},
    // 13 card
    {pal(SCENE_RAISED), SCENE_METRIC_RADIUS_PANEL, COLOUR_NONE, NO_METRIC, true, 2},
    // 14 scroll bar
    {pal(SCENE_PANEL), SCENE_METRIC_RADIUS_BUTTON, COLOUR_NONE, NO_METRIC, true, 0},
    // 15 separator
    {pal(SCENE_TRACK), NO_METRIC, COLOUR_NONE, NO_METRIC, true, 0},
    // 16 group box
    {pal(SCENE_FACE), SCENE_METRIC_RADIUS_BUTTON, COLOUR_NONE, NO_METRIC, true, 0},
    // 17
    {pal(SCENE_FACE), SCENE_METRIC_RADIUS_BUTTON, COLOUR_NONE, NO_METRIC, true, 0},
    // 18
    {pal(SCENE_FACE), SCENE_METRIC_RADIUS_BUTTON, COLOUR_NONE, NO_METRIC, true, 0},
    // 19 item (by state)
    {pal(SCENE_FACE), SCENE_METRIC_RADIUS_BUTTON, COLOUR_NONE, NO_METRIC, true, 0},
    // 20 chip
    {pal(SCENE_RAISED), SCENE_METRIC_RADIUS_PANEL, COLOUR_NONE, NO_METRIC, true, 1},
    // 21 status badge
    {COLOUR_NONE, SCENE_METRIC_RADIUS_BUTTON, COLOUR_NONE, NO_METRIC, true, 0},
    // 22 glass panel
    {COLOUR_NONE, SCENE_METRIC_RADIUS_BUTTON, COLOUR_NONE, NO_METRIC, true, 2},
};
constexpr uint64_t LOOK_COUNT = sizeof(LOOKS) / sizeof(LOOKS[0]);
// Rows are found by position, so a new kind needs its row at its own number. This catches a
// missing row, but not two rows that have changed places.
static_assert(LOOK_COUNT == NODE_GLASS + 1);

// Takes any int: -1 and 23 both give LOOK_DEFAULT, so callers need no range check of their own.
const kind_look& look_of(int32_t kind) {
  return kind >= 0 && static_cast<uint64_t>(kind) < LOOK_COUNT ? LOOKS[kind] : LOOK_DEFAULT;
}

// Returns the unscaled theme length. NO_METRIC is tested first because -1 as an index would read
// in front of the array.
int64_t metric(const scenepaint_ctx* ctx, int32_t word) {
  return word == NO_METRIC ? 0 : ctx->theme->metrics.word[word];
}

// Metric words are signed; a negative one keeps its sign instead of wrapping in the scaler.
double scaled_metric(const scenepaint_ctx* ctx, int32_t word) {
  return scenepaint_scaled_signed(ctx, metric(ctx, word));
}

// For these kinds the background role comes from face_for_state; their table background is reached
// only through scenepaint_base_background.
bool state_faced(int32_t kind) { return kind == NODE_BUTTON || kind == NODE_TAB || kind == NODE_ITEM; }

// States without a case of their own, such as focused and disabled, share the resting face.
tagged_colour face_for_state(uint32_t state) {
  switch (state) {
    case VISUAL_HOVER: return pal(SCENE_FACE_HOVER);
    case VISUAL_PRESSED: return pal(SCENE_FACE_PRESSED);
    case VISUAL_CHECKED: return pal(SCENE_ACCENT);
    default: return pal(SCENE_FACE);
  }
}

painter& painter_of(scenepaint_ctx* ctx) { return *ctx->paint; }

// A disabled node can still hold the focus, so both conditions are tested, for the focus indicator
// and the ring alike.
bool shows_focus(const scene_node* node) {
  return node_is_focused(node) && !node_is_disabled(node);
}

uint32_t accent(const scenepaint_ctx* ctx) {
  return theme::scenetheme_palette_colour(ctx->theme, SCENE_ACCENT);
}

// An elevation shadow's look: the colour of every layer, the blur the widest grows by and the
// offset that moves them all down.
struct shadow_look {
  uint32_t colour;
  double blur, offset;
};

// Returns false, with out untouched, when there is nothing to draw. The alpha is boosted for dark
// themes, capped, faded by opacity, then split over the layers. With a dark theme and a level
// alpha of 150: 225, capped to 200; at opacity 128 that is 100, and 16 for each of the 6 layers.
bool shadow_look_of(scenepaint_ctx* ctx, uint64_t level, uint64_t opacity, shadow_look& out) {
  // A shadow metric of 0 in the theme switches elevation shadows off altogether.
  if (level == 0 || metric(ctx, SCENE_METRIC_SHADOW) == 0) return false;
  const uint64_t l = level < SCENEPAINT_SHADOW_MAX_LEVEL ? level : SCENEPAINT_SHADOW_MAX_LEVEL;
  uint64_t a = theme::scenetheme_shadow_alpha(l);
  if (theme::scenetheme_is_dark(ctx->theme)) {
    a = a * 3 / 2;
    if (a > SCENEPAINT_DARK_SHADOW_CAP) a = SCENEPAINT_DARK_SHADOW_CAP;
  }
  // Fading comes after the cap, so half opacity halves the capped alpha, not the boosted one.
  // Opacity over 255 counts as 255.
  a = a * (opacity < SHADOW_OPACITY_FULL ? opacity : SHADOW_OPACITY_FULL) / SHADOW_OPACITY_FULL;
  if (a == 0) return false;
  out.blur = scenepaint_scaled(ctx, theme::scenetheme_shadow_blur(l)).value;
  out.offset = scenepaint_scaled(ctx, theme::scenetheme_shadow_offset(l)).value;
  // Below 6 the division gives 0, so a faint shadow of alpha 4 still gets 1 in each layer.
  const uint64_t layer_alpha = a / SCENEPAINT_SHADOW_LAYERS > 0 ? a / SCENEPAINT_SHADOW_LAYERS : 1;
  out.colour = scenepaint_with_alpha(0x000000, layer_alpha);
  return true;
}

// How far layer k (1 .. SCENEPAINT_SHADOW_LAYERS) grows the box on every side.
double layer_growth(const shadow_look& look, uint64_t k) {
  // Growth is linear in k: with a blur of 12, layer 1 grows by 2 and layer 6 by the full 12.
  return look.blur * static_cast<double>(k) / SCENEPAINT_SHADOW_LAYERS;
}

// The layers go under the fill (painter_hold_rrect) when it is held, else they are drawn whole.
void draw_shadow_layers(scenepaint_ctx* ctx, const shadow_look& look, double x, double y, double w,
                        double h, double radius, painter_held_fill& under) {
  // Widest layer first: the layers pile up towards the box, darkest next to it.
  for (uint64_t k = SCENEPAINT_SHADOW_LAYERS; k >= 1; --k) {
    const double g = layer_growth(look, k);
    // The radius grows with the box, which keeps the layers' corners parallel. The offset moves
    // the layer down without changing its size.
    painter_fill_rrect_under(painter_of(ctx), under, look.colour, x - g, y - g + look.offset,
                             w + 2 * g, h + 2 * g, radius + g);
  }
}

void shadow_layers(scenepaint_ctx* ctx, uint64_t level, uint64_t opacity, double x, double y,
                   double w, double h, double radius) {
  shadow_look look;
  // Nothing is held here, so the layers are also painted where the box itself will lie.
  painter_held_fill none{};
  if (shadow_look_of(ctx, level, opacity, look)) draw_shadow_layers(ctx, look, x, y, w, h, radius, none);
}

void box_shadow(scenepaint_ctx* ctx, const scene_node* node, double radius) {
  const style_base& s = node->style.base;
  // The zero alpha has to be caught here, because scenepaint_with_alpha would raise it to 1 and
  // leave a faint shadow.
  if (!(s.set_flags & STYLE_BOX_SHADOW) || s.shadow_alpha == 0) return;
  const uint32_t colour = scenepaint_with_alpha(scenepaint_colour(ctx, s.box_shadow_colour), s.shadow_alpha);
  effect_box_shadow(painter_of(ctx), colour, node->x, node->y, node->w, node->h, radius,
                    scenepaint_scaled_signed(ctx, s.shadow_lift),
                    scenepaint_scaled(ctx, s.shadow_blur).value);
}

// The elevation shadow under an opaque fill: the fill is held while the layers are drawn, so
// that they leave out the pixels it then sets outright and its raster is made only once.
void shadowed_fill(scenepaint_ctx* ctx, const scene_node* node, uint32_t colour, double radius) {
  const double x = node->x, y = node->y, w = node->w, h = node->h;
  shadow_look look;
  // Without a shadow to draw, the fill needs no holding and is painted directly.
  if (!shadow_look_of(ctx, scenepaint_elevation(node->kind), SHADOW_OPACITY_FULL, look)) {
    painter_fill_rrect(painter_of(ctx), colour, x, y, w, h, radius);
    return;
  }
  const double r = scenepaint_radius_of(ctx, node);
  const double g = layer_growth(look, SCENEPAINT_SHADOW_LAYERS);
  painter_held_fill fill;
  // The last four arguments bound the widest layer. Smaller layers share its offset and grow less,
  // so they lie inside it.
  painter_hold_rrect(painter_of(ctx), fill, colour, x, y, w, h, radius, x - g, y - g + look.offset,
                     w + 2 * g, h + 2 * g);
  draw_shadow_layers(ctx, look, x, y, w, h, r, fill);
  // The held fill reaches the canvas here, after the layers. Leaving this out would show a shadow
  // with a hole in place of the box.
  painter_draw_held(painter_of(ctx), fill);
}

// The caller has already checked that c is paintable; a transparent c would resolve to the text
// colour here.
void box_fill(scenepaint_ctx* ctx, const scene_node* node, tagged_colour c, double radius) {
  const style_base& s = node->style.base;
  if (!(s.set_flags & STYLE_BOX_GRADIENT)) {
    if (scenepaint_has_elevation(node->kind)) {
      shadowed_fill(ctx, node, scenepaint_colour(ctx, c), radius);
    } else {
      painter_fill_rrect(painter_of(ctx), scenepaint_colour(ctx, c), node->x, node->y, node->w,
                         node->h, radius);
    }
    return;
  }
  // The gradient's ends carry their own alphas, so what lies beneath may show through. The shadow
  // is therefore drawn whole, and before the gradient.
  if (scenepaint_has_elevation(node->kind)) scenepaint_node_shadow(ctx, node);
  // A style alpha of 0 becomes 1, as the painter would draw an alpha byte of 0 opaque.
  const uint32_t c1 = scenepaint_with_alpha(scenepaint_colour(ctx, c), s.gradient_alpha1);
  const uint32_t c2 =
      scenepaint_with_alpha(scenepaint_colour(ctx, s.box_gradient_colour), s.gradient_alpha2);
  painter_gradient_rrect(painter_of(ctx), c1, c2, node->x, node->y, node->w, node->h, radius,
                         s.gradient_dx / PER_MILLE, s.gradient_dy / PER_MILLE);
}

// Does not depend on the fill: a node with a transparent background can still show a highlight.
void box_highlight(scenepaint_ctx* ctx, const scene_node* node, double radius) {
  const style_base& s = node->style.base;
  if (!(s.set_flags & STYLE_HIGHLIGHT) || s.highlight_strength == 0) return;
  // Strength is in thousandths, rounded to the nearest alpha: 500 gives 128 and 1000 gives 255. A
  // strength of 1 rounds to 0 and is dropped below, before scenepaint_with_alpha could raise it to
  // 1.
  uint64_t alpha = (uint64_t{s.highlight_strength} * 255 + 500) / 1000;
  if (alpha > 255) alpha = 255;
  if (alpha == 0) return;
  const double x = node->x, y = node->y, w = node->w, h = node->h;
  // Centre and radii are thousandths of the box, so the glow follows the node's size: a centre of
  // 250 in a box at x 10 and 200 wide lies at 60.
  painter_radial_glow(painter_of(ctx),
                      scenepaint_with_alpha(scenepaint_colour(ctx, s.highlight_colour), alpha), x,
                      y, w, h, radius, x + w * s.highlight_cx / PER_MILLE,
                      y + h * s.highlight_cy / PER_MILLE, w * s.highlight_rx / PER_MILLE,
                      h * s.highlight_ry / PER_MILLE);
}

void box_border(scenepaint_ctx* ctx, const scene_node* node, double radius) {
  const tagged_colour b = scenepaint_border_for(node);
  const double t = scenepaint_border_width_of(ctx, node);
  // Colour and width are both needed. A card given just a border colour has width 0 from its kind
  // and gets no border. The negated test also rejects a NaN width.
  if (!scenepaint_paints(b) || !(t > 0)) return;
  painter_stroke_rrect(painter_of(ctx), scenepaint_colour(ctx, b), node->x, node->y, node->w,
                       node->h, radius, t);
}

}  // namespace

// Gives the kind's default without looking at the node's style. Apart from the state-faced kinds
// and a focused text field, the state makes no difference.
tagged_colour scenepaint_background_role(int32_t kind, uint32_t visual_state) {
  if (state_faced(kind)) return face_for_state(visual_state);
  if (kind == NODE_TEXT_FIELD && visual_state == VISUAL_FOCUSED) return pal(SCENE_FIELD_FOCUSED);
  return scenepaint_base_background(kind);
}

tagged_colour scenepaint_base_background(int32_t kind) { return look_of(kind).background; }
tagged_colour scenepaint_border_role(int32_t kind) { return look_of(kind).border; }
// The kind is ignored: text has one default colour, and the disabled variant is chosen in
// scenepaint_text_colour_for.
tagged_colour scenepaint_text_role(int32_t) { return pal(SCENE_TEXT); }

int64_t scenepaint_radius(const scenepaint_ctx* ctx, int32_t kind) {
  return metric(ctx, look_of(kind).radius);
}
int64_t scenepaint_border_width(const scenepaint_ctx* ctx, int32_t kind) {
  return metric(ctx, look_of(kind).border_width);
}
int64_t scenepaint_padding_x(const scenepaint_ctx* ctx, int32_t kind) {
  return look_of(kind).padded ? metric(ctx, SCENE_METRIC_PAD_X) : 0;
}
int64_t scenepaint_padding_y(const scenepaint_ctx* ctx, int32_t kind) {
  return look_of(kind).padded ? metric(ctx, SCENE_METRIC_PAD_Y) : 0;
}
int64_t scenepaint_text_size_default(const scenepaint_ctx* ctx) {
  return metric(ctx, SCENE_METRIC_TEXT_SIZE);
}
// Icons default to the text size, so that a picture is as tall as the size of the text beside it.
int64_t scenepaint_icon_size_default(const scenepaint_ctx* ctx) {
  return metric(ctx, SCENE_METRIC_TEXT_SIZE);
}
int64_t scenepaint_content_gap_default(const scenepaint_ctx* ctx) {
  return metric(ctx, SCENE_METRIC_LABEL_GAP);
}
uint64_t scenepaint_elevation(int32_t kind) { return look_of(kind).elevation; }
bool scenepaint_has_elevation(int32_t kind) { return scenepaint_elevation(kind) != 0; }

// Ask this before scenepaint_colour, which turns transparent and unset colours into the text
// colour and so hides the difference.
bool scenepaint_paints(tagged_colour colour) {
  const uint32_t tag = style_colour_tag(colour);
  return tag == TAG_RGB || tag == TAG_PALETTE;
}

// The same state picks the style override and the default, so the two cannot disagree.
tagged_colour scenepaint_background_for(const scene_node* node) {
  const uint32_t state = node_visual_state(node);
  return style_background_for_state(&node->style, state, scenepaint_background_role(node->kind, state));
}

// The default border is the same in every state; only the style can vary it.
tagged_colour scenepaint_border_for(const scene_node* node) {
  return style_border_for_state(&node->style, node_visual_state(node),
                                scenepaint_border_role(node->kind));
}

tagged_colour scenepaint_text_colour_for(const scene_node* node) {
  const uint32_t state = node_visual_state(node);
  const tagged_colour fallback =
      state == VISUAL_DISABLED ? pal(SCENE_TEXT_DISABLED) : scenepaint_text_role(node->kind);
  return style_text_colour_for_state(&node->style, state, fallback);
}

double scenepaint_border_width_of(const scenepaint_ctx* ctx, const scene_node* node) {
  const style_base& s = node->style.base;
  // The flag decides, not the value: a width explicitly set to 0 removes the border of a kind that
  // has one.
  if (s.set_flags & STYLE_BORDER_WIDTH) return scenepaint_scaled(ctx, s.border_width).value;
  return scaled_metric(ctx, look_of(node->kind).border_width);
}

uint32_t scenepaint_background_of(const scenepaint_ctx* ctx, const scene_node* node) {
  return scenepaint_colour(ctx, scenepaint_background_for(node));
}

double scenepaint_radius_of(const scenepaint_ctx* ctx, const scene_node* node) {
  const style_base& s = node->style.base;
  // A radius set to 0 gives square corners and does not fall back to the kind's.
  if (s.set_flags & STYLE_RADIUS) return scenepaint_scaled(ctx, s.radius).value;
  return scaled_metric(ctx, look_of(node->kind).radius);
}

// Replaces whatever alpha byte rgb carries: 0x336699 with 128 gives 0x80336699.
uint32_t scenepaint_with_alpha(uint32_t rgb, uint64_t alpha) {
  const uint64_t a = alpha == 0 ? 1 : alpha > 255 ? 255 : alpha;
  return (rgb & 0xFFFFFFu) | static_cast<uint32_t>(a << 24);
}

void scenepaint_box(scenepaint_ctx* ctx, const scene_node* node) {
  // Skips the shadows, highlight and border along with the fill; the focus functions do not look
  // at this flag.
  if (ctx->box_suppress != 0) return;
  const double r = scenepaint_radius_of(ctx, node);
  box_shadow(ctx, node, r);
  const tagged_colour c = scenepaint_background_for(node);
  // The elevation shadow belongs to the fill. A glass panel has elevation 2 but a transparent
  // default, so it gets no shadow here unless its style sets a background.
  if (scenepaint_paints(c)) box_fill(ctx, node, c, r);
  box_highlight(ctx, node, r);
  box_border(ctx, node, r);
}

void scenepaint_shadow(scenepaint_ctx* ctx, uint64_t level, uint64_t opacity, double x, double y,
                       double w, double h, double radius) {
  shadow_layers(ctx, level, opacity, x, y, w, h, radius);
}

void scenepaint_elevation_shadow(scenepaint_ctx* ctx, uint64_t level, double x, double y, double w,
                                 double h, double radius) {
  scenepaint_shadow(ctx, level, SHADOW_OPACITY_FULL, x, y, w, h, radius);
}

// Does not test the background, so it also draws for a node without a fill.
void scenepaint_node_shadow(scenepaint_ctx* ctx, const scene_node* node) {
  scenepaint_elevation_shadow(ctx, scenepaint_elevation(node->kind), node->x, node->y, node->w,
                              node->h, scenepaint_radius_of(ctx, node));
}

void scenepaint_focus(scenepaint_ctx* ctx, const scene_node* node) {
  if (!shows_focus(node)) return;
  const double t = scaled_metric(ctx, SCENE_METRIC_FOCUS);
  const double r = scenepaint_radius_of(ctx, node);
  if (node->kind == NODE_TEXT_FIELD) {
    // A field shows focus as a bar under its text, between the rounded corners.
    painter_fill_rrect(painter_of(ctx), accent(ctx), node->x + r, node->y + node->h - t,
                       node->w - 2 * r, t, 0);
    return;
  }
  // Runs along the node's own edge with its own radius, and so covers the border.
  painter_stroke_rrect(painter_of(ctx), accent(ctx), node->x, node->y, node->w, node->h, r, t);
}

// The caller gives the rectangle and radius, so the ring can surround a part of the node. It
// stands 2 logical units outside: at scale 1 a part of 100 by 20 gets a ring of 104 by 24.
void scenepaint_focus_ring(scenepaint_ctx* ctx, const scene_node* node, double x, double y,
                           double w, double h, double radius) {
  if (!shows_focus(node)) return;
  const double g = scenepaint_scaled(ctx, 2).value;
  painter_stroke_rrect(painter_of(ctx), accent(ctx), x - g, y - g, w + 2 * g, h + 2 * g, radius + g,
                       scaled_metric(ctx, SCENE_METRIC_FOCUS));
}

}  // namespace tarn
