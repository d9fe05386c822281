// Node content, text and measuring, and the paint sequences of a node, plain and under a transform.
#include "tarn/scene/scenepaint_content.h"

#include <bit>
#include <cstring>

#include "tarn/image.h"
#include "tarn/painter.h"
#include "tarn/scene/scenepaint_box.h"
#include "tarn/scene/xdraw.h"
#include "tarn/text_measure.h"
#include "tarn/text_run.h"
#include "tarn/text_wrap.h"

namespace tarn {
namespace {

using enum theme::scene_palette_word;
using enum theme::scene_metric_word;

// Places, measures and paints what lies inside a node's box, and runs the whole paint sequence of
// a node. Painting and measuring take padding, gap, content size and text style from the same
// helpers, so a measured size matches what is drawn. The public entry points select the style's
// font on the painter, swap secret text for bullets, do their work and put the old font back; the
// inner functions rely on that having been done. An optional memo keeps text widths between
// measurements. Under a transform a simpler sequence is used, built from fills and one line of
// text.
constexpr double PER_MILLE = 1000.0;

painter& painter_of(const scenepaint_ctx* ctx) { return *ctx->paint; }

// A null pointer and a zero length both count as no text, so code behind this test may read the
// bytes.
bool has_text(const scene_node* node) { return node->text != nullptr && node->text_len > 0; }

double scaled(const scenepaint_ctx* ctx, uint64_t v) { return scenepaint_scaled(ctx, v).value; }

double metric_scaled(const scenepaint_ctx* ctx, uint32_t word) {
  return scenepaint_scaled_signed(ctx, ctx->theme->metrics.word[word]);
}

// Returns the size already scaled, so the style and baseline code must not scale it again.
double text_size_of(const scenepaint_ctx* ctx, const scene_node* node) {
  const style_base& s = node->style.base;
  if (s.set_flags & STYLE_TEXT_SIZE) return scaled(ctx, s.text_size);
  return scenepaint_scaled_signed(ctx, scenepaint_text_size_default(ctx));
}

double padding_x_of(const scenepaint_ctx* ctx, const scene_node* node) {
  const style_base& s = node->style.base;
  if (s.set_flags & STYLE_PADDING_X) return scaled(ctx, s.padding_x);
  return scenepaint_scaled_signed(ctx, scenepaint_padding_x(ctx, node->kind));
}

// The content gap is a signed word; 0 asks for the theme's gap.
double content_gap_of(const scenepaint_ctx* ctx, const scene_node* node) {
  // A negative gap is kept and draws the text closer to the picture, or over it.
  const int64_t g = node->content_gap != 0 ? node->content_gap : scenepaint_content_gap_default(ctx);
  return scenepaint_scaled_signed(ctx, g);
}

// Both values place the picture alike; they differ in scenepaint_text_align, where the second
// forces centred text.
bool content_on_top(uint32_t align) { return align == CONTENT_TOP || align == CONTENT_TOP_TEXT_CENTRED; }

// A copy of a secret node whose text is its bullets in buf; other nodes are used as they are.
const scene_node* masked(const scene_node* node, scene_node& copy, char* buf) {
  // The result may point to copy, whose text points to buf, so the caller must keep both alive
  // until it has finished with the node.
  if (!node_is_secret(node) || !has_text(node)) return node;
  copy = *node;
  copy.text = buf;
  // The length comes from the mask, since the bullets need not take as many bytes as the text they
  // replace.
  copy.text_len = scenepaint_mask_secret(node->text, node->text_len, buf, SCENEPAINT_SECRET_BYTES);
  return &copy;
}

// Returns false with a cleared view for a node without content or with an unknown content type;
// the callers then draw nothing.
bool content_view(image_view& out, const scene_node* node) {
  image_view_clear(out);
  if (!node_has_content(node)) return false;
  if (node->content_type == CONTENT_IMAGE) {
    // The content pointer is untyped, so content_type must match what it points to; nothing here
    // can check the cast.
    out = *static_cast<const image_view*>(node->content);
    return true;
  }
  if (node->content_type == CONTENT_DECODED) {
    image_view_from_decoded(out, *static_cast<const decoded_image*>(node->content));
    return true;
  }
  return false;
}

// One line fitted with "...", or up to n wrapped lines centred as a block in (top, height).
void draw_block(scenepaint_ctx* ctx, const scene_node* node, const text_style& style, uint32_t colour,
                uint32_t align, double x, double width, double top, double height, double size) {
  painter& p = painter_of(ctx);
  const uint64_t n = node_line_count(node);
  // Text wholly above or below the clip (a list row scrolled off) is not measured at all: the
  // results of the draws are not used here.
  if (n <= 1) {
    const double baseline = text_baseline_centred(p, top, height, size);
    if (text_rows_outside_clip(p, style, baseline, 0, 1)) return;
    text_draw_fitted(p, style, colour, node->text, node->text_len, align, x, baseline, width);
    return;
  }
  const double lh = text_line_height(p, style);
  // Taking the n - 1 further lines off the height leaves a box for the first line. With height 60,
  // line height 20 and 3 lines, the first is centred in the top 20 and the others follow 20 apart.
  const double baseline = text_baseline_centred(p, top, height - static_cast<double>(n - 1) * lh, size);
  if (text_rows_outside_clip(p, style, baseline, lh, n)) return;
  text_draw_lines(p, style, colour, node->text, node->text_len, align, x, baseline, width, lh, n);
}

}  // namespace

void scenepaint_content_size(const scenepaint_ctx* ctx, const scene_node* node, double& out_w,
                             double& out_h) {
  // One missing side copies the other, so 0 by 24 gives 24 by 24. With both missing, the picture
  // is a square of the default icon size.
  int64_t w = node->content_w, h = node->content_h;
  if (w == 0 && h == 0) w = h = scenepaint_icon_size_default(ctx);
  else if (w == 0) w = h;
  else if (h == 0) h = w;
  out_w = scenepaint_scaled_signed(ctx, w);
  out_h = scenepaint_scaled_signed(ctx, h);
}

void scenepaint_content_place(const scenepaint_ctx* ctx, const scene_node* node, double& out_x,
                              double& out_y, double& out_w, double& out_h, double bx, double by,
                              double bw, double bh, double& out_text_x, double& out_text_w) {
  double cw = 0, ch = 0;
  scenepaint_content_size(ctx, node, cw, ch);
  // Without text there is no neighbour to keep away from, so the gap is dropped.
  const double g = has_text(node) ? content_gap_of(ctx, node) : 0;
  out_w = cw;
  out_h = ch;
  out_y = by + (bh - ch) / 2;
  const uint32_t align = node->content_align;
  if (align == CONTENT_CENTRED) {
    out_x = bx + (bw - cw) / 2;
    out_text_x = bx;
    // A text width of 0 tells the caller that the picture stands alone.
    out_text_w = 0;
    return;
  }
  if (content_on_top(align)) {
    out_x = bx + (bw - cw) / 2;
    // Replaces the vertically centred position set above.
    out_y = by;
    out_text_x = bx;
    out_text_w = bw;
    return;
  }
  // Right-to-left text mirrors the sides: leading content then sits on the right and trailing
  // content on the left. In a box 100 wide at 0, with a 16 wide picture and a gap of 4, the right
  // side puts the picture at 84 and the text at 0; the left side puts the picture at 0 and the
  // text at 20. The text gets 80 either way.
  const bool end = (align == CONTENT_TRAILING) != scenepaint_is_rtl(node);
  out_x = end ? bx + bw - cw : bx;
  out_text_x = end ? bx : bx + cw + g;
  // Goes negative when the picture and gap are wider than the box; scenepaint_draw_text then draws
  // no text.
  out_text_w = bw - cw - g;
}

uint32_t scenepaint_content_tint(const scenepaint_ctx* ctx, const scene_node* node) {
  // An icon without a tint keeps its own colours, even when the node is disabled.
  if (node->icon_tint == 0) return 0;
  // Opaque, so that a black tint stays a tint: the picture code reads a tint word of 0 as none.
  if (node_visual_state(node) == VISUAL_DISABLED)
    return theme::colour_opaque(theme::scenetheme_palette_colour(ctx->theme, SCENE_TEXT_DISABLED));
  return theme::colour_opaque(scenepaint_colour(ctx, node->icon_tint));
}

void scenepaint_content(scenepaint_ctx* ctx, const scene_node* node) {
  image_view view;
  if (!content_view(view, node)) return;
  const double px = padding_x_of(ctx, node), py = scenepaint_padding_y_of(ctx, node);
  double cx = 0, cy = 0, cw = 0, ch = 0, tx = 0, tw = 0;
  scenepaint_content_place(ctx, node, cx, cy, cw, ch, node->x + px, node->y + py, node->w - 2 * px,
                           node->h - 2 * py, tx, tw);
  // Padding or an odd style can leave no usable size; the negated tests also stop NaN.
  if (!(cw > 0) || !(ch > 0)) return;
  image_draw_fitted(painter_of(ctx), view, IMAGE_FIT_CONTAIN, scenepaint_content_tint(ctx, node), cx,
                    cy, cw, ch);
}

// Same placement as scenepaint_content, drawn through the transform stack.
// scenepaint_node_transformed does not call it, so a picture under a transform needs this call of
// its own.
void scenepaint_content_transformed(scenepaint_ctx* ctx, const scene_node* node,
                                    const xform_stack* stack) {
  image_view view;
  if (!content_view(view, node)) return;
  const double px = padding_x_of(ctx, node), py = scenepaint_padding_y_of(ctx, node);
  double cx = 0, cy = 0, cw = 0, ch = 0, tx = 0, tw = 0;
  scenepaint_content_place(ctx, node, cx, cy, cw, ch, node->x + px, node->y + py, node->w - 2 * px,
                           node->h - 2 * py, tx, tw);
  if (!(cw > 0) || !(ch > 0) || !image_view_valid(view)) return;
  double fx = 0, fy = 0, fw = 0, fh = 0;
  // The fit is worked out here, before the transform, because the transformed draw takes a
  // finished rectangle. That is also why the view is checked for validity first.
  image_fit_rect(view, IMAGE_FIT_CONTAIN, fx, fy, fw, fh, cx, cy, cw, ch);
  xdraw_image_tinted(painter_of(ctx), stack, view, scenepaint_content_tint(ctx, node), fx, fy, fw,
                     fh, 1.0);
}

uint64_t scenepaint_mask_secret(const char* text, uint64_t len, char* out, uint64_t capacity) {
  return text_mask_secret(text, len, out, capacity);
}

text_style& scenepaint_text_style(text_style& out, const scenepaint_ctx* ctx,
                                  const scene_node* node, double size) {
  const style_base& s = node->style.base;
  const uint32_t f = s.set_flags;
  // Must come first: each later step reads out and writes it back with one more property, so a
  // property whose flag is clear keeps its initial value.
  text_style_init(out, size);
  text_style_with_weight(out, out, (f & STYLE_WEIGHT) ? s.weight : TEXT_DEFAULT_WEIGHT);
  text_style_with_italic(out, out, (f & STYLE_ITALIC) ? s.italic : 0);
  if ((f & STYLE_LETTER_SPACING) && s.letter_spacing != 0)
    text_style_with_letter_spacing(out, out, scenepaint_scaled_signed(ctx, s.letter_spacing));
  if ((f & STYLE_WORD_SPACING) && s.word_spacing != 0)
    text_style_with_word_spacing(out, out, scenepaint_scaled_signed(ctx, s.word_spacing));
  if (f & STYLE_KERNING) text_style_with_kerning(out, out, s.kerning != 0 ? 1 : 0);
  if (f & STYLE_LINE_HEIGHT) {
    // A fixed line height wins over the factor. The factor is in thousandths of the already scaled
    // size: size 16 with factor 1500 gives 24.
    const double lh = s.line_height != 0 ? scaled(ctx, s.line_height)
                                         : size * s.line_height_factor / PER_MILLE;
    text_style_with_line_height(out, out, lh);
  }
  if ((f & STYLE_OUTLINE) && s.outline_width != 0)
    text_style_with_outline(out, out, scenepaint_colour(ctx, s.outline_colour),
                            scaled(ctx, s.outline_width));
  // The flag alone decides, as offsets of 0 are valid for a shadow.
  if (f & STYLE_TEXT_SHADOW)
    text_style_with_shadow(out, out, scenepaint_colour(ctx, s.shadow_colour),
                           scenepaint_scaled_signed(ctx, s.shadow_dx),
                           scenepaint_scaled_signed(ctx, s.shadow_dy));
  if (f & STYLE_TEXT_GRADIENT) text_style_with_gradient(out, out, scenepaint_colour(ctx, s.gradient_colour));
  return text_style_with_direction(out, out, scenepaint_direction(node));
}

uint32_t scenepaint_text_align(const scene_node* node) {
  // Goes before the style's own alignment, which cannot override this content alignment.
  if (node_has_content(node) && node->content_align == CONTENT_TOP_TEXT_CENTRED) return TEXT_ALIGN_CENTRE;
  const style_base& s = node->style.base;
  if (s.set_flags & STYLE_ALIGN) return s.align;
  // Labels and text fields start at the reading edge; other kinds centre their text unless the
  // style says otherwise.
  if (node->kind != NODE_LABEL && node->kind != NODE_TEXT_FIELD) return TEXT_ALIGN_CENTRE;
  return scenepaint_is_rtl(node) ? TEXT_ALIGN_RIGHT : TEXT_ALIGN_LEFT;
}

// Measures with the font the painter holds at the moment. Select the style's font first with
// scenepaint_use_style_font if the node has one.
double scenepaint_line_height(const scenepaint_ctx* ctx, const scene_node* node) {
  const double s = text_size_of(ctx, node);
  text_style style;
  return text_line_height(painter_of(ctx), scenepaint_text_style(style, ctx, node, s));
}

double scenepaint_padding_y_of(const scenepaint_ctx* ctx, const scene_node* node) {
  const style_base& s = node->style.base;
  if (s.set_flags & STYLE_PADDING_Y) return scaled(ctx, s.padding_y);
  return scenepaint_scaled_signed(ctx, scenepaint_padding_y(ctx, node->kind));
}

uint32_t scenepaint_direction(const scene_node* node) {
  const uint64_t d = style_direction(&node->style.base);
  // Values other than the two directions become 0, which scenepaint_is_rtl treats as not
  // right-to-left.
  return d == TEXT_DIRECTION_LTR || d == TEXT_DIRECTION_RTL ? static_cast<uint32_t>(d) : 0;
}

bool scenepaint_is_rtl(const scene_node* node) { return scenepaint_direction(node) == TEXT_DIRECTION_RTL; }

// Returns the earlier font even when nothing was changed, so a caller can pair it with
// scenepaint_restore_font without a test. When the painter has no face for the style, the current
// font stays.
ttf_face* scenepaint_use_style_font(scenepaint_ctx* ctx, const scene_node* node) {
  painter& p = painter_of(ctx);
  ttf_face* previous = painter_font(p);
  const style_base& s = node->style.base;
  if (s.set_flags & STYLE_FONT_FACE) {
    if (ttf_face* face = painter_style_font(p, s.font_face)) painter_set_font(p, face);
  }
  return previous;
}

void scenepaint_restore_font(scenepaint_ctx* ctx, ttf_face* font) { painter_set_font(painter_of(ctx), font); }

// Draws the node's text as it stands, in the painter's current font. scenepaint_text selects the
// font and masks secrets before calling this, and a direct caller has to do the same.
void scenepaint_draw_text(scenepaint_ctx* ctx, const scene_node* node) {
  const tagged_colour tc = scenepaint_text_colour_for(node);
  if (!scenepaint_paints(tc) || !has_text(node)) return;
  const uint32_t colour = scenepaint_colour(ctx, tc);
  const double s = text_size_of(ctx, node);
  const double px = padding_x_of(ctx, node);
  const uint32_t align = scenepaint_text_align(node);
  text_style style;
  scenepaint_text_style(style, ctx, node, s);
  double tx = node->x + px, tw = node->w - 2 * px;
  // The text is centred over the full node height; equal padding above and below would not move
  // the centre.
  double top = node->y, height = node->h;
  if (node_has_content(node)) {
    const uint32_t ca = node->content_align;
    if (ca == CONTENT_CENTRED) return;
    if (content_on_top(ca)) {
      double cw = 0, ch = 0;
      scenepaint_content_size(ctx, node, cw, ch);
      // The text gets the rest of the height below the picture: a node 60 high with a 24 high
      // picture and a gap of 4 leaves 32, starting 28 down.
      const double d = ch + content_gap_of(ctx, node);
      top += d;
      height -= d;
    } else {
      const double py = scenepaint_padding_y_of(ctx, node);
      double cx = 0, cy = 0, cw = 0, ch = 0;
      // tw goes in by value as the width of the box and comes back by reference as the width left
      // for text, so the double use is sound.
      scenepaint_content_place(ctx, node, cx, cy, cw, ch, node->x + px, node->y + py, tw,
                               node->h - 2 * py, tx, tw);
    }
  }
  if (!(tw > 0)) return;
  draw_block(ctx, node, style, colour, align, tx, tw, top, height, s);
}

void scenepaint_text(scenepaint_ctx* ctx, const scene_node* node) {
  if (!has_text(node)) return;
  ttf_face* font = scenepaint_use_style_font(ctx, node);
  scene_node copy;
  // Lives on this stack frame and is used until the draw returns, so the masked text must not be
  // kept by anything after that.
  char bullets[SCENEPAINT_SECRET_BYTES];
  scenepaint_draw_text(ctx, masked(node, copy, bullets));
  scenepaint_restore_font(ctx, font);
}

namespace {

uint64_t bits_of(double v) { return std::bit_cast<uint64_t>(v); }

// Where the font and the size sit in a width key.
constexpr uint64_t KEY_FONT = 0, KEY_SIZE = 3;

// Everything a text width reads besides the bytes: the painter's font and text tables, and every
// field of the style (doubles by their bits, so that -0 and 0 stay apart).
void width_key(uint64_t (&key)[WIDTH_MEMO_KEY_WORDS], const painter& p, const text_style& s) {
  // The order is fixed by KEY_FONT and KEY_SIZE, which width_hash uses as indexes. A new style
  // field that affects widths has to be added here, or two different styles would share one stored
  // width.
  const uint64_t words[WIDTH_MEMO_KEY_WORDS] = {
      reinterpret_cast<uintptr_t>(p.font), reinterpret_cast<uintptr_t>(p.unicode),
      p.ctext_scratch != nullptr, bits_of(s.size), bits_of(s.letter_spacing), bits_of(s.word_spacing),
      bits_of(s.line_height), s.kerning, s.weight, s.italic, bits_of(s.outline_width), s.outline_colour,
      s.outline, bits_of(s.shadow_dx), bits_of(s.shadow_dy), s.shadow_colour, s.shadow, s.gradient_colour,
      s.gradient, s.direction};
  std::memcpy(key, words, sizeof key);
}

// Hashes the font, the size and the bytes only: the rest of the key is compared, not hashed, as
// labels in one font and size mostly differ by their texts.
uint64_t width_hash(const uint64_t (&key)[WIDTH_MEMO_KEY_WORDS], const char* text, uint64_t len) {
  constexpr uint64_t PRIME = 0x100000001b3ull;
  uint64_t h = 0xcbf29ce484222325ull ^ len;
  h = (h ^ key[KEY_FONT]) * PRIME;
  h = (h ^ key[KEY_SIZE]) * PRIME;
  // The cast keeps bytes from 0x80 up from being sign-extended into the high bits.
  for (uint64_t i = 0; i < len; ++i) h = (h ^ static_cast<uint8_t>(text[i])) * PRIME;
  // The slot is taken from the low bits, so the high bits are folded down into them.
  return h ^ (h >> 29);
}

bool width_slot_holds(const scenepaint_width_memo& m, uint64_t slot, const uint64_t (&key)[WIDTH_MEMO_KEY_WORDS],
                      const char* text, uint64_t len) {
  // The length is compared first, so the last comparison reads no further than the stored text.
  // Comparing key and bytes in full means that a hash clash cannot return another text's width.
  return m.text_len[slot] == len && std::memcmp(m.key[slot], key, sizeof key) == 0 &&
         std::memcmp(m.bytes + m.text_at[slot], text, len) == 0;
}

// text_width, answered from the memo when the same text was measured in the same style and font.
double memo_text_width(scenepaint_width_memo* m, painter& p, const text_style& style, const char* text,
                       uint64_t len) {
  // Without a memo the text is simply measured.
  if (m == nullptr) return text_width(p, style, text, len);
  uint64_t key[WIDTH_MEMO_KEY_WORDS];
  width_key(key, p, style);
  // The mask stands in for a remainder, which requires WIDTH_MEMO_SLOTS to be a power of two.
  uint64_t slot = width_hash(key, text, len) & (WIDTH_MEMO_SLOTS - 1);
  // Steps through neighbouring slots, wrapping at the end, until it finds the text or an empty
  // slot. When the loop ends, slot is that empty one, and the new entry goes there.
  for (; m->used[slot] != 0; slot = (slot + 1) & (WIDTH_MEMO_SLOTS - 1))
    if (width_slot_holds(*m, slot, key, text, len)) return m->width[slot];
  const double w = text_width(p, style, text, len);
  // Half the slots at most, so that a probe always ends at an empty one soon.
  if (m->slots_used < WIDTH_MEMO_SLOTS / 2 && len <= WIDTH_MEMO_BYTES - m->bytes_used) {
    std::memcpy(m->key[slot], key, sizeof key);
    std::memcpy(m->bytes + m->bytes_used, text, len);
    m->text_at[slot] = static_cast<uint32_t>(m->bytes_used);
    m->text_len[slot] = static_cast<uint32_t>(len);
    m->width[slot] = w;
    m->used[slot] = 1;
    m->bytes_used += len;
    ++m->slots_used;
  }
  return w;
}

// Expects the font selected and secrets masked. Text counts at its unwrapped width. With text 40
// by 16, a 16 by 16 picture beside it, a gap of 4 and padding of 8 and 4, the result is 76 by 24
// before the minimum height.
void measure_node(scenepaint_ctx* ctx, const scene_node* node, double& out_w, double& out_h,
                  scenepaint_width_memo* memo) {
  painter& p = painter_of(ctx);
  const double px = padding_x_of(ctx, node), py = scenepaint_padding_y_of(ctx, node);
  const double s = text_size_of(ctx, node);
  const bool text = has_text(node);
  double tw = 0, lh = 0;
  if (text) {
    text_style style;
    scenepaint_text_style(style, ctx, node, s);
    tw = memo_text_width(memo, p, style, node->text, node->text_len);
    lh = text_line_height(p, style);
  }
  double w = tw, h = lh;
  if (node_has_content(node)) {
    double cw = 0, ch = 0;
    scenepaint_content_size(ctx, node, cw, ch);
    const double g = text ? content_gap_of(ctx, node) : 0;
    const uint32_t align = node->content_align;
    // The text is left out because scenepaint_draw_text does not draw it in this alignment.
    if (align == CONTENT_CENTRED) {
      w = cw;
      h = ch;
    } else if (content_on_top(align)) {
      w = cw > tw ? cw : tw;
      h = text ? ch + g + lh : ch;
      const uint64_t n = node_line_count(node);
      // Room for further lines is added from the node's line count: a picture of 24, a gap of 4
      // and 3 lines of 16 make 76.
      if (text && n > 1) h += static_cast<double>(n - 1) * lh;
    } else {
      w = cw + g + tw;
      h = ch > lh ? ch : lh;
    }
  }
  out_w = w + 2 * px;
  out_h = h + 2 * py;
  // Labels may be lower than the theme's minimum height, so that plain text takes no more room
  // than it needs.
  if (node->kind != NODE_LABEL) {
    const double least = metric_scaled(ctx, SCENE_METRIC_MIN_HEIGHT);
    if (out_h < least) out_h = least;
  }
}

}  // namespace

// Neither selects the style's font nor masks secrets: the text is measured as given, in the
// painter's current font.
void scenepaint_measure_plain(scenepaint_ctx* ctx, const scene_node* node, double& out_w,
                              double& out_h) {
  measure_node(ctx, node, out_w, out_h, nullptr);
}

void scenepaint_measure(scenepaint_ctx* ctx, const scene_node* node, double& out_w, double& out_h) {
  scenepaint_measure_memo(ctx, node, out_w, out_h, nullptr);
}

// Required before the first use, and also empties a used memo. Keys, texts and widths need no
// clearing, as they are read only behind a set used flag. Entries identify a font by its address,
// so empty the memo before a font is freed and that address can be used again.
void scenepaint_width_memo_init(scenepaint_width_memo* memo) {
  std::memset(memo->used, 0, sizeof memo->used);
  memo->slots_used = 0;
  memo->bytes_used = 0;
}

void scenepaint_measure_memo(scenepaint_ctx* ctx, const scene_node* node, double& out_w, double& out_h,
                             scenepaint_width_memo* memo) {
  // The font has to be selected before measuring, since it is part of the memo key as well as of
  // the width.
  ttf_face* font = scenepaint_use_style_font(ctx, node);
  scene_node copy;
  char bullets[SCENEPAINT_SECRET_BYTES];
  measure_node(ctx, masked(node, copy, bullets), out_w, out_h, memo);
  scenepaint_restore_font(ctx, font);
}

// width is the whole node's width, from which the padding is taken here. Returns the line count
// that out_h was built from.
uint64_t scenepaint_measure_height(scenepaint_ctx* ctx, const scene_node* node, uint64_t limit,
                                   double& out_h, double width) {
  ttf_face* font = scenepaint_use_style_font(ctx, node);
  scene_node copy;
  char bullets[SCENEPAINT_SECRET_BYTES];
  const scene_node* shown = masked(node, copy, bullets);
  const double s = text_size_of(ctx, shown);
  text_style style;
  scenepaint_text_style(style, ctx, shown, s);
  painter& p = painter_of(ctx);
  uint64_t lines = text_count_lines(p, style, shown->text, shown->text_len, limit,
                                    width - 2 * padding_x_of(ctx, shown));
  if (lines > limit) lines = limit;
  // Comes after the limit, so even a limit of 0 or an empty text gives the height of one line. Two
  // lines of 18 with a padding of 4 make 44.
  if (lines == 0) lines = 1;
  out_h = static_cast<double>(lines) * text_line_height(p, style) + 2 * scenepaint_padding_y_of(ctx, shown);
  scenepaint_restore_font(ctx, font);
  return lines;
}

// Paints from back to front, so the focus mark ends up above the picture and text. The
// box-suppress flag affects the first step alone.
void scenepaint_plain(scenepaint_ctx* ctx, const scene_node* node) {
  scenepaint_box(ctx, node);
  scenepaint_content(ctx, node);
  scenepaint_text(ctx, node);
  scenepaint_focus(ctx, node);
}

void scenepaint_hooked(scenepaint_ctx* ctx, scene_node* node) {
  // Runs before the painting and gets the node writable, so what the hook changes in it shows in
  // this same paint.
  scenepaint_hook_call(ctx, node);
  scenepaint_plain(ctx, node);
}

void scenepaint_node(scenepaint_ctx* ctx, scene_node* node) {
  // Labels skip the hook here, whereas scenepaint_node_transformed calls it for every kind.
  if (node->kind == NODE_LABEL) {
    scenepaint_plain(ctx, node);
    return;
  }
  scenepaint_hooked(ctx, node);
}

namespace {

// scenepaint_colour leaves the alpha byte at 0, so the transformed draws are given an explicit
// full alpha.
uint32_t opaque(const scenepaint_ctx* ctx, tagged_colour c) {
  return static_cast<uint32_t>(theme::colour_opaque(scenepaint_colour(ctx, c)));
}

// An outer rounded box in one colour with the background filled again inside it, inset by t:
// the transformed path has no stroke, so a border is a fill with the middle painted over.
void inset_frame(scenepaint_ctx* ctx, const scene_node* node, const xform_stack* stack,
                 uint32_t outer, uint32_t fill, double r, double t) {
  painter& p = painter_of(ctx);
  // Covers the whole node, including a frame drawn earlier; the second fill then restores the
  // middle.
  xdraw_fill_rrect(p, stack, outer, node->x, node->y, node->w, node->h, r);
  // The inner radius shrinks by the inset to keep the frame even round the corners: radius 8 with
  // an inset of 2 gives 6, and an inset of 10 gives square corners.
  xdraw_fill_rrect(p, stack, fill, node->x + t, node->y + t, node->w - 2 * t, node->h - 2 * t,
                   r - t > 0 ? r - t : 0);
}

// Draws a single line using the node's colour, alignment, padding and size; the other text style
// properties are not passed on. The caller has checked that there is text and masked it.
void transformed_text(scenepaint_ctx* ctx, const scene_node* node, const xform_stack* stack) {
  const tagged_colour tc = scenepaint_text_colour_for(node);
  if (!scenepaint_paints(tc)) return;
  painter& p = painter_of(ctx);
  const double size = text_size_of(ctx, node);
  const double pad = padding_x_of(ctx, node);
  const double baseline = text_baseline_centred(p, node->y, node->h, size);
  xdraw_text(p, stack, opaque(ctx, tc), node->text, node->text_len, scenepaint_text_align(node),
             node->x + pad, baseline, node->w - 2 * pad, size);
}

}  // namespace

void scenepaint_node_transformed(scenepaint_ctx* ctx, scene_node* node, const xform_stack* stack) {
  scenepaint_hook_call(ctx, node);
  painter& p = painter_of(ctx);
  const double r = scenepaint_radius_of(ctx, node);
  const tagged_colour c = scenepaint_background_for(node);
  const bool has_fill = scenepaint_paints(c);
  // For a transparent background this resolves to the text colour, so the uses below are guarded
  // by has_fill.
  const uint32_t fill = opaque(ctx, c);
  if (has_fill) xdraw_fill_rrect(p, stack, fill, node->x, node->y, node->w, node->h, r);
  const tagged_colour b = scenepaint_border_for(node);
  const double t = scenepaint_border_width_of(ctx, node);
  // A frame repaints its middle with the fill, so without a fill it would cover what lies beneath
  // the node.
  if (has_fill && scenepaint_paints(b) && t > 0) inset_frame(ctx, node, stack, opaque(ctx, b), fill, r, t);
  if (has_fill && node_is_focused(node) && !node_is_disabled(node)) {
    const uint32_t accent =
        static_cast<uint32_t>(theme::colour_opaque(theme::scenetheme_palette_colour(ctx->theme, SCENE_ACCENT)));
    // Drawn after the border over the same outline, so the focus frame replaces the border instead
    // of adding to it.
    inset_frame(ctx, node, stack, accent, fill, r, metric_scaled(ctx, SCENE_METRIC_FOCUS));
  }
  if (!has_text(node)) return;
  // Secret text goes through the bullets here as on every other path.
  scene_node copy;
  char bullets[SCENEPAINT_SECRET_BYTES];
  transformed_text(ctx, masked(node, copy, bullets), stack);
}

}  // namespace tarn
