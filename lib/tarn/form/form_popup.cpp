// The popup menu's placement, input and painting.
#include "tarn/form/form_popup.h"

#include <cstring>

#include "tarn/form/form_context.h"
#include "tarn/form/form_draw.h"
#include "tarn/form/form_life.h"
#include "tarn/painter.h"

namespace tarn {
namespace {

// Logical units of a row: the label's inset and height, the accent bar's size and inset.
constexpr uint64_t LABEL_INSET = 10;
constexpr uint64_t BAR_HEIGHT = 16, BAR_SLACK = 8, BAR_WIDTH = 3, BAR_INSET = 1;
constexpr double BAR_RADIUS = 1.5;

constexpr uint64_t KEY_ESCAPE = 27, KEY_ENTER = 13, KEY_UP = 257, KEY_DOWN = 258;

form_popup& menu() { return form_ctx().popup; }

// The start on one axis that keeps `size` on a canvas of `room`: ending at its edge, or at 0
// when it is not smaller than the canvas.
uint64_t fit(uint64_t at, uint64_t size, uint64_t room) {
  // On a canvas of 800, a card of 200 asked for at 700 would end at 900, so it starts at 600; a
  // card of 900 starts at 0.
  if (at + size <= room) return at;
  return size < room ? room - size : 0;
}

// One row is scaled first and then multiplied, as the hit test does, so rounding cannot make the
// two disagree about the rows' total height. At a scale of 1, three rows take 8 + 84 = 92.
uint64_t card_height(uint64_t count) {
  return form_scale(2 * FORM_POPUP_MARGIN) + count * form_scale(FORM_POPUP_ROW);
}

uint64_t rows_top() { return menu().y + form_scale(FORM_POPUP_MARGIN); }

// Clears only the open flag. The item count and the highlighted row stay readable, and on_key uses
// both after closing.
void close() {
  menu().open = 0;
  form_request_repaint();
}

// Stores the row unchecked: callers pass only rows below the item count.
void move_hover(uint64_t row) {
  menu().hovered_row = row;
  form_request_repaint();
}

// Keys without a case here are swallowed with 0, so nothing under the open menu reacts to them.
uint64_t on_key(uint64_t key) {
  form_popup& m = menu();
  switch (key) {
    case KEY_ESCAPE:
      close();
      break;
    case KEY_DOWN:
      // An empty menu has no last row to stop at.
      if (m.item_count > 0 && m.hovered_row + 1 < m.item_count) move_hover(m.hovered_row + 1);
      break;
    case KEY_UP:
      // The row is unsigned, so going up from row 0 would wrap to a huge number.
      if (m.hovered_row > 0) move_hover(m.hovered_row - 1);
      break;
    case KEY_ENTER:
      close();
      // Nothing to choose in an empty menu: it only closes, as Escape does.
      if (m.item_count == 0) return 0;
      // Kept one higher so that 0 can mean no choice: row 0 is stored as 1.
      m.chosen_plus_one = m.hovered_row + 1;
      return FORM_POPUP_CHOSEN;
    default:
      break;
  }
  return 0;
}

}  // namespace

void form_popup_open(uint64_t x, uint64_t y, uint64_t w, const char* items, uint64_t count) {
  form_popup& m = menu();
  m.open = 1;
  m.x = fit(x, w, frame_width());
  // The height is taken from the new count, since item_count still belongs to the previous menu at
  // this point.
  m.y = fit(y, card_height(count), frame_height());
  m.width = w;
  m.items = items;
  m.item_count = count;
  m.hovered_row = 0;
  // A choice from an earlier menu that nobody took is dropped.
  m.chosen_plus_one = 0;
  form_request_repaint();
}

bool form_popup_is_open() { return menu().open != 0; }

uint64_t form_popup_take() {
  const uint64_t chosen = menu().chosen_plus_one;
  menu().chosen_plus_one = 0;
  return chosen;
}

// Sideways the whole card width counts as the row, but the margins above and below the rows do
// not. At a scale of 1 with the card at y 100, rows start at 104, so y 132 gives 28 / 28 = row 1.
// The range test also keeps the subtraction from wrapping.
uint64_t form_popup_row_at(uint64_t x, uint64_t y) {
  const form_popup& m = menu();
  if (x < m.x || x >= m.x + m.width) return FORM_NONE;
  const uint64_t top = rows_top(), row = form_popup_row_height();
  if (y < top || y >= top + m.item_count * row) return FORM_NONE;
  return (y - top) / row;
}

uint64_t form_popup_event(const form_event* ev) {
  form_popup& m = menu();
  switch (ev->kind) {
    case FORM_EVENT_MOVE: {
      const uint64_t r = form_popup_row_at(ev->x, ev->y);
      // Off the rows the last highlight stays, so Enter still has a row to choose. A move within
      // the same row costs no repaint.
      if (!form_is_none(r) && r != m.hovered_row) move_hover(r);
      return 0;
    }
    case FORM_EVENT_PRESS: {
      // The choice comes from the press point, not from the highlight, which may still be on
      // another row.
      const uint64_t r = form_popup_row_at(ev->x, ev->y);
      close();
      if (form_is_none(r)) return 0;
      m.chosen_plus_one = r + 1;
      return FORM_POPUP_CHOSEN;
    }
    case FORM_EVENT_KEY:
      return on_key(ev->key);
    default:
      return 0;
  }
}

// Walks over the strings before the one asked for: with "Open" and "Save", item 1 starts 5 bytes
// in. Nothing checks i, so it must be below the item count or the walk leaves the items.
const char* form_popup_item(uint64_t i) {
  const char* p = menu().items;
  for (uint64_t k = 0; k < i; k++) p += std::strlen(p) + 1;
  return p;
}

uint64_t form_popup_row_height() { return form_scale(FORM_POPUP_ROW); }

uint64_t form_popup_height() { return card_height(menu().item_count); }

void form_popup_paint() {
  const form_popup& m = menu();
  const double x = static_cast<double>(m.x), y = static_cast<double>(m.y);
  const double w = static_cast<double>(m.width);
  // The card goes first because the rows are painted over it.
  frame_draw_card(x, y, w, static_cast<double>(form_popup_height()));
  const double margin = form_scale_f(FORM_POPUP_MARGIN);
  const double row = static_cast<double>(form_popup_row_height());
  for (uint64_t i = 0; i < m.item_count; i++) {
    form_popup_row(x + margin, y + margin + static_cast<double>(i) * row, w - 2 * margin, row,
                   form_popup_item(i), i == m.hovered_row);
  }
}

void form_popup_row(double x, double y, double w, double h, const char* text, bool hovered) {
  uint64_t colour = theme::SCENE_TEXT;
  if (hovered) {
    // The fill comes before the bar and the text, which lie on top of it.
    painter_fill_rrect(*frame_painter()->paint, form_palette_opaque(theme::SCENE_SELECTION), x, y,
                       w, h, form_radius_button());
    form_popup_accent_bar(x, y, h);
    colour = theme::SCENE_SELECTION_TEXT;
  }
  const double s = form_scale_f(1);
  // Centred in the row and then raised by one logical unit. The width loses the inset on both
  // sides: 200 leaves 180 at a scale of 1.
  form_draw_label_text(x + LABEL_INSET * s, y + (h - FORM_LABEL_HEIGHT * s) / 2 - s,
                       w - 2 * LABEL_INSET * s, text, colour);
}

void form_popup_accent_bar(double x, double y, double h) {
  const uint32_t* palette = frame_theme()->palette;
  // A bar in the selection's own colour would not show on the highlighted row.
  if (palette[theme::SCENE_ACCENT] == palette[theme::SCENE_SELECTION]) return;
  const double s = form_scale_f(1);
  double d = BAR_HEIGHT * s;
  // Rows under 24 logical units shorten the bar to keep 4 free above and below: at a scale of 1 a
  // height of 20 gives 12, while the usual 28 keeps the full 16.
  if (h < (BAR_HEIGHT + BAR_SLACK) * s) d = h - BAR_SLACK * s;
  painter_fill_rrect(*frame_painter()->paint, form_palette_opaque(theme::SCENE_ACCENT),
                     x + BAR_INSET * s, y + (h - d) / 2, BAR_WIDTH * s, d, BAR_RADIUS * s);
}

}  // namespace tarn
