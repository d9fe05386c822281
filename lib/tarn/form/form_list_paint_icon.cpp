// A list row's icon: an icon-font glyph, a symbol record or a colour tile with the label's first
// character, in a box centred in the row. The box sits a pixel right of the icon column's edge,
// and a record of full size sits 4 units further in, where the column's text would start.
#include <algorithm>
#include <cstring>

#include "base/utf8.h"
#include "gadra/icons.h"
#include "tarn/form/form_build.h"
#include "tarn/form/form_colour.h"
#include "tarn/form/form_context.h"
#include "tarn/form/form_draw.h"
#include "tarn/form/form_list_paint.h"
#include "tarn/painter.h"
#include "theme/scenetheme.h"

namespace tarn {
namespace {

// Logical units: the box side in rows at least TALL_ROW high, and in lower rows.
constexpr uint64_t TALL_ROW = 44, TALL_BOX = 32, BOX = 22;
constexpr uint64_t RECORD_INSET = 4, LETTER_INSET = 8, LETTER_WIDTH = 16;
// Pixels between the column's edge and the box.
constexpr uint64_t BOX_NUDGE = 1;
// A record this big on both sides fills the box; a smaller one is scaled by whole factors.
constexpr uint64_t FULL_RECORD_SIDE = 32, MAX_RECORD_SIDE = 64;
constexpr uint64_t GLYPH_BIT = uint64_t{1} << 63, OWN_COLOUR_BIT = uint64_t{1} << 56;
constexpr uint64_t CODE_POINT_MASK = 0xFFFF, TILE_RGB = 0xFFFFFF, OPAQUE = 0xFF;
// The longest UTF-8 character and its NUL.
constexpr uint64_t LETTER_BYTES = 5;

double d(uint64_t v) { return static_cast<double>(v); }

void draw_glyph(uint64_t icon, uint64_t x, uint64_t y, uint64_t side, bool selected) {
  const uint32_t colour =
      (icon & OWN_COLOUR_BIT)
          ? form_icon_word_colour(icon)
          : form_palette_opaque(selected ? theme::SCENE_SELECTION_TEXT : theme::SCENE_TEXT);
  frame_draw_icon(icon & CODE_POINT_MASK, d(x + form_scale(1)), d(y), d(side), colour);
}

void draw_record(uint64_t icon, uint64_t x, uint64_t y, uint64_t side) {
  const void* record = reinterpret_cast<const void*>(static_cast<uintptr_t>(icon));
  const uint64_t w = gadra::icon_record_width(record), h = gadra::icon_record_height(record);
  if (w == 0 || h == 0 || w > MAX_RECORD_SIDE || h > MAX_RECORD_SIDE) return;
  // The icon drawer centres a small record in the box itself.
  const bool full = w >= FULL_RECORD_SIDE && h >= FULL_RECORD_SIDE;
  const uint64_t left = x + BOX_NUDGE + (full ? form_scale(RECORD_INSET) : 0);
  form_draw_icon(icon, static_cast<int64_t>(left), static_cast<int64_t>(y), side, nullptr);
}

// The label's whole first character, so that a letter outside ASCII shows as itself; a..z
// upper-cased.
void first_letter(const char* label, char (&out)[LETTER_BYTES]) {
  const uint64_t n = std::strlen(label);
  const uint64_t take = std::max<uint64_t>(1, base::utf8_seq_len(label, n, 0));
  std::memcpy(out, label, take);
  out[take] = 0;
  if (out[0] >= 'a' && out[0] <= 'z') out[0] = static_cast<char>(out[0] - 'a' + 'A');
}

void draw_tile(uint64_t icon, uint64_t x, uint64_t y, uint64_t side, const char* label) {
  painter_fill_rrect(*frame_painter()->paint, form_rgba_word(icon & TILE_RGB, OPAQUE),
                     d(x + BOX_NUDGE), d(y), d(side), d(side), form_radius_button());
  if (!label || !label[0]) return;
  char letter[LETTER_BYTES];
  first_letter(label, letter);
  form_draw_label_text(d(x + form_scale(LETTER_INSET)), d(y) - 1, d(form_scale(LETTER_WIDTH)),
                       letter, theme::SCENE_TEXT_ON_ACCENT);
}

}  // namespace

void list_draw_row_icon(uint64_t icon, uint64_t x, uint64_t top, uint64_t row_height,
                        const char* label, bool selected) {
  if (icon == 0) return;
  uint64_t side = form_scale(row_height >= form_scale(TALL_ROW) ? TALL_BOX : BOX);
  side = std::min(side, row_height);
  const uint64_t y = top + (row_height - side) / 2;
  if (icon & GLYPH_BIT)
    draw_glyph(icon, x, y, side, selected);
  else if (gadra::icon_is_record(icon))
    draw_record(icon, x, y, side);
  else
    draw_tile(icon, x, y, side, label);
}

}  // namespace tarn
