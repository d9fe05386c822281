// The list painter: rows of text with an optional icon, picture or initial square before them,
// one or two lines each, and the scroll bar at the right edge.
#include <algorithm>
#include <cstring>

#include "base/surface.h"
#include "gadra/anim.h"
#include "gadra/bridge.h"
#include "gadra/icons.h"
#include "gadra/paint_list.h"
#include "gadra/paint_ops.h"
#include "gadra/paint_text.h"
#include "gadra/tables.h"
#include "tarn/text/font_set.h"
#include "tarn/text/glyph_cache.h"
#include "theme/metrics.h"
#include "theme/palette.h"
#include "theme/roles.h"

namespace gadra {
namespace {

// The frame and the scroll bar take 2 pixels above and below the rows, 1 at the left.
constexpr uint64_t LIST_ROWS_INSET = 4;
constexpr uint64_t LIST_ROW_TOP = 2;
// The selected row's band stops short of the scroll bar; so does the text's room.
constexpr uint64_t ROW_BAND_TRIM = 16;
constexpr uint64_t TEXT_ROOM_TRIM = 27;
constexpr uint64_t TEXT_GAP = 6;
// Pictures and squares stand this far in from the list's left edge.
constexpr uint64_t IMAGE_X = 5;
// The initial sits on a baseline 12 pixels down the square per UI scale, centred on it (the
// square is 14 pixels at scale 1 with the default metrics): fixed offsets would put the letter
// above a square twice as large at scale 2.
constexpr uint64_t INITIAL_BASELINE = 12;
// Below the row's centring, a picture sits this far down.
constexpr uint64_t IMAGE_FALLBACK_TOP = 3;

struct row_look {
  uint64_t window, ry, d;
  uint32_t colour, bg;
  bool selected;
};

void draw_record(const void* record, uint64_t x, const row_look& r) {
  const uint64_t b = wpaint_check_size();
  const uint64_t iw = icon_record_width(record), ih = icon_record_height(record);
  const uint64_t k = std::max<uint64_t>(std::min(b / iw, b / ih), 1);
  const uint64_t o = wpaint_metric(theme::METRIC_ROW) < r.d ? wpaint_row_centre_offset(r.d, ih * k)
                                                     : sat_sub(b, ih * k) / 2 + IMAGE_FALLBACK_TOP;
  icon_draw_record(record, int64_t(x + IMAGE_X + sat_sub(b, iw * k) / 2), int64_t(r.ry + o), k);
}

// A square of the colour with the row's first byte on it, when that byte is a whole character.
void draw_avatar(uint64_t colour, uint64_t x, const char* text, const row_look& r) {
  const uint64_t b = wpaint_check_size();
  const uint64_t ay = r.ry + wpaint_row_centre_offset(r.d, b);
  const uint64_t radius = wpaint_metric(theme::METRIC_RADIUS_INPUT);
  const uint32_t fill = static_cast<uint32_t>(colour);
  bridge_round_rect(x + IMAGE_X, ay, b, b, radius, fill);
  bridge_fill_bordered(x + IMAGE_X, ay, b, b, radius, wpaint_border(),
                       wpaint_role(theme::ROLE_BORDER), fill);
  const unsigned char first = text ? static_cast<unsigned char>(text[0]) : 0;
  if (first == 0 || first >= 0x80 || first == '\n') return;
  const uint64_t px = base::surface_font_px();
  const uint64_t iw = uint64_t(std::max<int64_t>(tarn::glyph_text_width(tarn::FAMILY_SANS, px, text, 1), 0));
  tarn::glyph_draw_text(tarn::FAMILY_SANS, px, int64_t(x + IMAGE_X + sat_sub(b, iw) / 2),
                        int64_t(ay + INITIAL_BASELINE * theme::theme_ui_scale()), text, 1,
                        static_cast<uint32_t>(theme::colour_text_on(colour)));
}

// A row's line as drawn: its own copy of the shortened text, since the second line of the row
// shortens into the same buffer before the first line is traced.
struct drawn_line {
  char copy[ELLIPSIS_KEEP_BYTES + 4];
  const char* text;  // the copy when shortened, else the row's own bytes
  uint64_t length, visible, source, baseline, size;
  uint32_t colour;
};

void draw_row_line(drawn_line& l, uint64_t family, uint64_t x, uint64_t width, uint64_t room,
                   const char* text, uint64_t length) {
  const uint64_t cut = wpaint_ellipsis(family, l.size, text, length, room);
  l.source = length;
  l.visible = cut ? cut - 3 : length;
  l.length = cut ? cut : length;
  l.text = text;
  if (cut) {
    std::memcpy(l.copy, wpaint_ellipsis_text(), cut);
    l.text = l.copy;
  }
  wpaint_text(family, l.size, x, l.baseline, width, l.text, l.length, l.colour, ALIGN_LEFT);
}

void trace_row_line(const row_look& r, const drawn_line& l, bool second) {
  wpaint_text_trace(r.window, TRACE_LIST, l.baseline, l.colour, r.bg, l.text, l.length, l.visible,
                    l.source, l.size, second);
}

}  // namespace

uint64_t wpaint_row_icon(uint64_t id, uint64_t row) {
  const auto* icons = reinterpret_cast<const uint64_t*>(widget_get(id, WD_ROW_ICONS));
  if (!icons || row >= widget_get(id, WD_LINES)) return 0;
  const uint64_t word = icons[row];
  return (word & ROW_ICON_FLAG) ? word & ROW_ICON_CODE_MASK : 0;
}

void wpaint_list(uint64_t id) {
  const widget_box b = wpaint_box(id);
  const uint64_t d = wpaint_list_row_height(id);
  const uint64_t visible = sat_sub(b.h, LIST_ROWS_INSET) / d;
  const uint64_t s = base::surface_icon_px();
  const uint64_t px = base::surface_font_px();
  const uint64_t count = widget_get(id, WD_LINES);
  const uint64_t first = widget_get(id, WD_FIRST_ROW);
  const bool two_line = widget_get(id, WD_TWO_LINE) != 0;
  const char* text = wpaint_widget_text(id);
  const auto* images = reinterpret_cast<const uint64_t*>(widget_get(id, WD_ROW_IMAGES));
  bridge_fill_bordered(b.x, b.y, b.w, b.h, wanim_radius(WANIM_PART_LIST, WANIM_RADIUS_INPUT, b.w, b.h),
                       wpaint_border(), wpaint_role(theme::ROLE_BORDER), wpaint_role(theme::ROLE_INPUT_BG));
  const uint64_t v = wpaint_list_icon_inset(id);
  const uint64_t tx = b.x + v + TEXT_GAP;
  const uint64_t room = sat_sub(b.w, v + TEXT_ROOM_TRIM);
  const uint64_t width = sat_sub(b.w, ROW_BAND_TRIM);

  for (uint64_t i = 0; i < visible; ++i) {
    const uint64_t r = first + i;
    if (r >= count) continue;
    const char* line = wpaint_line_at(text, r);
    const uint64_t length = wpaint_line_len(line);
    row_look look{widget_get(id, WD_WINDOW), b.y + d * i + LIST_ROW_TOP, d, 0, 0,
                  r == widget_get(id, WD_VALUE) || wpaint_sel_test(id, r)};
    if (look.selected) {
      bridge_round_fill_plain(b.x + 1, look.ry, width, d, wpaint_role(theme::ROLE_SELECT_BG));
      look.colour = static_cast<uint32_t>(theme::role_select_text_colour());
      look.bg = wpaint_role(theme::ROLE_SELECT_BG);
    } else {
      look.colour = wpaint_role(theme::ROLE_WINDOW_TEXT);
      look.bg = wpaint_role(theme::ROLE_INPUT_BG);
    }
    const uint64_t icon = wpaint_row_icon(id, r);
    if (icon)
      icon_glyph_draw(icon, int64_t(wpaint_list_icon_x(id)),
                      int64_t(s >= d ? look.ry + 2 : look.ry + (d - s) / 2), s, look.colour);
    if (v > 0 && icon == 0 && images && images[r]) {
      if (icon_is_record(images[r]) && icon_record_width(reinterpret_cast<const void*>(images[r])) &&
          icon_record_height(reinterpret_cast<const void*>(images[r])))
        draw_record(reinterpret_cast<const void*>(images[r]), b.x, look);
      else
        draw_avatar(images[r], b.x, line, look);
    }

    const char* tab = two_line ? static_cast<const char*>(std::memchr(line ? line : "", '\t', length))
                               : nullptr;
    const uint64_t first_len = tab ? uint64_t(tab - line) : length;
    const uint64_t half = d / 2;
    drawn_line one{};
    one.size = px;
    one.colour = look.colour;
    one.baseline = wpaint_row_baseline(look.ry, tab || two_line ? half : d);
    draw_row_line(one, tab ? tarn::FAMILY_BOLD : tarn::FAMILY_SANS, tx, width, room, line, first_len);
    if (tab) {
      drawn_line two{};
      two.size = uint64_t(std::max<int64_t>(theme::theme_font_px(0), 1));
      two.colour = look.selected ? look.colour : wpaint_role(theme::ROLE_TEXT_MUTED);
      two.baseline = wpaint_row_baseline(look.ry + half, half);
      draw_row_line(two, tarn::FAMILY_SANS, tx, width, room, tab + 1, length - first_len - 1);
      trace_row_line(look, two, true);
    }
    trace_row_line(look, one, false);
  }
  wpaint_scrollbar(sat_sub(b.x + b.w, 1 + wpaint_scrollbar_width()), b.y + 1, sat_sub(b.h, 2),
                   first, visible, count);
  wpaint_focus_ring(id);
}

}  // namespace gadra
