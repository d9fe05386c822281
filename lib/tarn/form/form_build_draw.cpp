// The drawing helpers of an app's paint callbacks: icon words, text width, text run by run and
// the theme's colours in the app's colour order.
#include <algorithm>
#include <cstring>
#include <vector>

#include "base/symbol_image.h"
#include "base/utf8.h"
#include "gadra/bridge.h"
#include "gadra/icons.h"
#include "tarn/form/form_build.h"
#include "tarn/form/form_colour.h"
#include "tarn/form/form_context.h"
#include "tarn/form/form_draw.h"
#include "tarn/image.h"
#include "tarn/painter.h"
#include "tarn/text/font_set.h"
#include "tarn/text/glyph_cache.h"
#include "tarn/ctext.h"
#include "tarn/text_run.h"
#include "tarn/text_style.h"
#include "theme/scenetheme.h"

namespace tarn {
namespace {

// Bits of an icon word.
constexpr uint64_t ICON_GLYPH = uint64_t{1} << 63;
constexpr uint64_t ICON_OWN_COLOUR = uint64_t{1} << 56;
constexpr uint64_t ICON_CODE_POINT = 0xFFFF;
constexpr uint64_t ICON_RGB = 0xFFFFFF;  // a tile's colour
constexpr uint64_t RGBA = base::SYMBOL_IMAGE_PIXEL_BYTES;
// Records smaller than this in a direction keep their pixels square by whole factors; larger
// ones are stretched to the box.
constexpr uint64_t RECORD_WHOLE_FACTORS_BELOW = 32;
// A colour tile's letter: its left edge this far left of the middle, in a label line of
// FORM_LABEL_HEIGHT centred in the tile; logical units.
constexpr int64_t TILE_LETTER_HALF = 4;
constexpr uint64_t OPAQUE_ALPHA = 0xFF;
// The longest UTF-8 sequence: a tile's letter is at most this many bytes.
constexpr uint64_t UTF8_MAX_BYTES = 4;

painter& app_painter() { return *frame_painter()->paint; }

// The glyph's own colour is an app colour 0xRRGGBB from bit 32, as the list painter reads it.
uint32_t glyph_colour(uint64_t icon) {
  if ((icon & ICON_OWN_COLOUR) == 0) return form_palette_opaque(theme::SCENE_TEXT);
  return form_icon_word_colour(icon);
}

void draw_record(const uint8_t* record, int64_t x, int64_t y, uint64_t side) {
  // The header comes from an app bundle: it may claim more pixels than its slot holds.
  if (!gadra::icon_record_drawable(record)) return;
  const uint64_t w = gadra::icon_record_width(record), h = gadra::icon_record_height(record);
  uint64_t dw = side, dh = side;
  if (w < RECORD_WHOLE_FACTORS_BELOW || h < RECORD_WHOLE_FACTORS_BELOW) {
    const uint64_t k = std::max<uint64_t>(1, std::min(side / w, side / h));
    dw = w * k;
    dh = h * k;
  }
  const int64_t ox = dw < side ? static_cast<int64_t>((side - dw) / 2) : 0;
  const int64_t oy = dh < side ? static_cast<int64_t>((side - dh) / 2) : 0;
  // Record pixels are red first, as the widget library draws them on the band; the picture
  // drawer reads its bytes the other way round, so it is handed a copy with red and blue
  // exchanged.
  static uint8_t exchanged[base::SYMBOL_IMAGE_MAX_SIDE * base::SYMBOL_IMAGE_MAX_SIDE * RGBA];
  const uint8_t* from = record + base::SYMBOL_IMAGE_HEADER_BYTES;
  for (uint64_t i = 0; i < w * h * RGBA; i += RGBA) {
    exchanged[i] = from[i + 2];
    exchanged[i + 1] = from[i + 1];
    exchanged[i + 2] = from[i];
    exchanged[i + 3] = from[i + 3];
  }
  image_view view;
  image_view_init(view, exchanged, w, h, 0);
  image_draw(app_painter(), view, 0, static_cast<double>(x + ox), static_cast<double>(y + oy),
             static_cast<double>(dw), static_cast<double>(dh));
}

void draw_tile(uint64_t icon, int64_t x, int64_t y, uint64_t side, const char* label) {
  const double s = static_cast<double>(side);
  painter_fill_rrect(app_painter(),
                     gadra::bridge_bgra(static_cast<uint32_t>(icon & ICON_RGB), OPAQUE_ALPHA),
                     static_cast<double>(x), static_cast<double>(y), s, s, form_radius_button());
  if (label == nullptr || label[0] == 0) return;
  // The whole first character: its lead byte alone would draw as a stray box.
  char letter[UTF8_MAX_BYTES + 1] = {};
  const uint64_t n = std::strlen(label);
  std::memcpy(letter, label, std::min(base::utf8_seq_len(label, n, 0), UTF8_MAX_BYTES));
  const int64_t half = static_cast<int64_t>(form_scale(TILE_LETTER_HALF));
  const int64_t line = static_cast<int64_t>(form_scale(FORM_LABEL_HEIGHT));
  const int64_t sd = static_cast<int64_t>(side);
  form_draw_label_text(static_cast<double>(x + sd / 2 - half),
                       static_cast<double>(y + (sd - line) / 2), s, letter,
                       theme::SCENE_TEXT_ON_ACCENT);
}

// A run's characters by their lead bytes alone, cut at the end of the text: the run walks them
// so even where the bytes are no valid UTF-8.
uint64_t lead_length(const char* text, uint64_t n, uint64_t i) {
  const auto lead = static_cast<uint8_t>(text[i]);
  return std::min<uint64_t>(lead >= 240 ? 4 : lead >= 224 ? 3 : lead >= 192 ? 2 : 1, n - i);
}

// Each character of the run with its pen offset, one caret walk per character: the reference
// the quicker walk below is held to.
template <typename Each>
void walk_run_plain(uint64_t family, uint64_t size, const char* text, uint64_t n, Each each) {
  for (uint64_t i = 0; i < n;) {
    const uint64_t len = lead_length(text, n, i);
    each(i, len, glyph_caret_x(family, size, text, n, i));
    i += len;
  }
}

// The same offsets from one walk of the text. A character that does not start where the
// decoder's walk has a caret (a lead byte whose sequence is broken), or whose caret lies left of
// the text's start, is placed at the text's width, as glyph_caret_x answers for it.
template <typename Each>
struct run_walk {
  uint64_t family, size;
  const char* text;
  uint64_t n;
  Each& each;
  uint64_t next = 0;
  int64_t whole = -1;

  int64_t width() {
    if (whole < 0) whole = glyph_text_width(family, size, text, n);
    return whole;
  }
  void emit(int64_t m) {
    const uint64_t len = lead_length(text, n, next);
    each(next, len, m);
    next += len;
  }
  // The run's characters up to the caret at offset pos.
  void reach(uint64_t pos, int64_t at) {
    while (next < pos) emit(width());
    if (next == pos && next < n) emit(at >= 0 ? at : width());
  }
  static bool visit(uint64_t pos, int64_t at, void* self) {
    static_cast<run_walk*>(self)->reach(pos, at);
    return true;
  }
};

template <typename Each>
void walk_run(uint64_t family, uint64_t size, const char* text, uint64_t n, Each each) {
  run_walk<Each> walk{family, size, text, n, each};
  const int64_t whole = glyph_caret_walk(family, size, text, n, &run_walk<Each>::visit, &walk);
  if (walk.whole < 0) walk.whole = whole;
  while (walk.next < n) walk.emit(walk.whole);
}

// Each character alone at its pen offset, while that offset is inside the width.
template <typename Walk>
bool draw_run(int64_t x, int64_t baseline, int64_t w, const char* text, uint64_t size, bool bold,
              uint32_t colour, Walk walk) {
  if (text == nullptr || text[0] == 0) return true;
  painter& p = app_painter();
  ttf_face* kept = painter_font(p);
  uint64_t family = FAMILY_SANS;
  if (bold) {
    if (ttf_face* face = font_face(FAMILY_BOLD)) {
      painter_set_font(p, face);
      family = FAMILY_BOLD;
    }
  }
  const uint64_t n = std::strlen(text);
  text_style style;
  if (const uint64_t count = ctext_prepare(p, text_style_init(style, static_cast<double>(size)), text, n)) {
    // Right-to-left and Arabic letters take their order and joined forms only together: drawn
    // one by one they would stand apart, in the order they were typed.
    const double width = static_cast<double>(std::max<int64_t>(w, 1));
    ctext_draw(p, style, colour, 0, ctext_fit(p, style, 0, count, width), TEXT_ALIGN_LEFT,
               static_cast<double>(x), static_cast<double>(baseline), width);
  } else {
    walk(family, size, text, n, [&](uint64_t i, uint64_t len, int64_t m) {
      if (m < w)
        text_draw_at(p, colour, text + i, len, TEXT_ALIGN_LEFT, static_cast<double>(x + m),
                     static_cast<double>(baseline), static_cast<double>(w - m),
                     static_cast<double>(size));
    });
  }
  painter_set_font(p, kept);
  return false;
}

}  // namespace

void form_draw_icon(uint64_t icon, int64_t x, int64_t y, uint64_t side, const char* label) {
  if (icon == 0 || side == 0) return;
  if (icon & ICON_GLYPH) {
    frame_draw_icon(icon & ICON_CODE_POINT, static_cast<double>(x), static_cast<double>(y),
                    static_cast<double>(side), glyph_colour(icon));
  } else if (gadra::icon_is_record(icon)) {
    draw_record(reinterpret_cast<const uint8_t*>(icon), x, y, side);
  } else {
    draw_tile(icon, x, y, side, label);
  }
}

uint64_t form_text_width(const char* text, uint64_t size) {
  if (text == nullptr) return 0;
  const int64_t w = glyph_text_width(FAMILY_SANS, size, text, std::strlen(text));
  return w > 0 ? static_cast<uint64_t>(w) : 0;
}

void form_draw_text(int64_t x, int64_t baseline, int64_t w, const char* text, uint64_t size,
                    bool bold, uint64_t colour_code) {
  form_draw_run(x, baseline, w, text, size, bold, form_colour_code(colour_code));
}

bool form_draw_run(int64_t x, int64_t baseline, int64_t w, const char* text, uint64_t size,
                   bool bold, uint32_t colour) {
  return draw_run(x, baseline, w, text, size, bold, colour, [](auto&&... a) { walk_run(a...); });
}

bool form_draw_run_plain(int64_t x, int64_t baseline, int64_t w, const char* text, uint64_t size,
                         bool bold, uint32_t colour) {
  return draw_run(x, baseline, w, text, size, bold, colour,
                  [](auto&&... a) { walk_run_plain(a...); });
}

std::vector<int64_t> form_run_pens_for_tests(const char* text, uint64_t size, bool bold,
                                             bool plain) {
  std::vector<int64_t> pens;
  if (text == nullptr) return pens;
  const uint64_t family = bold && font_face(FAMILY_BOLD) != nullptr ? FAMILY_BOLD : FAMILY_SANS;
  const auto keep = [&](uint64_t, uint64_t, int64_t m) { pens.push_back(m); };
  if (plain) walk_run_plain(family, size, text, std::strlen(text), keep);
  else walk_run(family, size, text, std::strlen(text), keep);
  return pens;
}

uint32_t form_theme_colour(uint64_t role) {
  uint64_t word = theme::SCENE_FIELD;
  switch (role) {
    case 1: word = theme::SCENE_TEXT; break;
    case 2: word = theme::SCENE_TEXT_SECONDARY; break;
    case 3: word = theme::SCENE_SELECTION; break;
    case 4: word = theme::SCENE_SELECTION_TEXT; break;
    case 5: word = theme::SCENE_FACE; break;
    default: break;
  }
  // The scene palette is kept in the painter's order.
  return gadra::bridge_bgr(frame_theme()->palette[word]);
}

}  // namespace tarn
