// The tooltip's table, hover tracking, timer and card.
#include "tarn/form/form_tooltip.h"

#include <cstring>

#include "tarn/form/form_build.h"
#include "tarn/form/form_context.h"
#include "tarn/form/form_draw.h"
#include "tarn/form/form_life.h"
#include "tarn/form/form_nodes.h"
#include "tarn/form/form_popup.h"
#include "tarn/text/font_set.h"
#include "tarn/text/glyph_cache.h"
#include "theme/scenetheme.h"

namespace tarn {
namespace {

// Logical sizes of the card: text size, padding around the text, height, the card's offset from
// the pointer below and right of it, and its gap above the pointer when it has to go there.
constexpr uint64_t TEXT_SIZE = 13, PAD_W = 20, CARD_H = 28, OFFSET_X = 12, OFFSET_Y = 22;
// Taken off the card's width for the run's room: a 100 pixel text at scale 1 gets a 120 wide card
// and a run from 10 with 106 to fill, 6 more than measured.
constexpr uint64_t GAP_ABOVE = 6, TEXT_X = 10, TEXT_ROOM = 14;

struct tooltip_pair {
  uint64_t id;
  const char* text;
};

// One set for the program: every form instance shares it.
struct tooltip_state {
  uint64_t count;
  tooltip_pair pairs[FORM_MAX_TOOLTIPS];
  // 0 means nothing is hovered, which is why 0 can't be registered.
  uint64_t hover_id;
  uint64_t hover_start;
  uint8_t shown;
  uint64_t pointer_x, pointer_y;
};
tooltip_state tip{};

void hide_shown() {
  if (!tip.shown) return;
  tip.shown = 0;
  form_request_repaint();
}

}  // namespace

bool form_set_tooltip(uint64_t id, const char* text) {
  // A repeated id takes another slot and still returns true, but lookups stop at its first pair,
  // so the old text stays.
  if (id == 0 || tip.count >= FORM_MAX_TOOLTIPS) return false;
  tip.pairs[tip.count++] = {id, text};
  return true;
}

const char* form_tooltip_text(uint64_t id) {
  for (uint64_t i = 0; i < tip.count; i++)
    if (tip.pairs[i].id == id) return tip.pairs[i].text;
  return nullptr;
}

bool form_tooltip_shown() { return tip.shown != 0; }

void form_tooltip_hide() {
  hide_shown();
  // With the id at 0 the next hover over the same node counts as a new one and waits the full
  // delay again.
  tip.hover_id = 0;
}

void form_tooltip_tick() {
  const form_context& c = form_ctx();
  // An open popup or dialog only holds the card back: hover_start keeps its value, so an unchanged
  // hover may show its card on the first tick after closing.
  if (tip.hover_id == 0 || tip.shown || c.paint_count == 0 || form_popup_is_open() || c.dialog.open)
    return;
  if (frame_clock_ms() < tip.hover_start + FORM_TOOLTIP_DELAY_MS) return;
  if (form_tooltip_text(tip.hover_id) == nullptr) return;
  tip.shown = 1;
  form_request_repaint();
}

void form_tooltip_hover(uint64_t x, uint64_t y) {
  // Stored before the early return, so the card is placed at the latest pointer position, not
  // where the hover began.
  tip.pointer_x = x;
  tip.pointer_y = y;
  const uint64_t id = form_id_at(x, y);
  if (id == tip.hover_id) return;
  tip.hover_id = id;
  tip.hover_start = frame_clock_ms();
  // Not form_tooltip_hide, which would also clear the id just stored.
  hide_shown();
}

form_tooltip_box form_tooltip_place(uint64_t pointer_x, uint64_t pointer_y, uint64_t text_width,
                                    uint64_t canvas_w, uint64_t canvas_h, uint64_t scale) {
  const uint64_t w = text_width + PAD_W * scale, h = CARD_H * scale;
  uint64_t x = pointer_x + OFFSET_X * scale;
  // Pointer 750, canvas 800, card 120: 762 + 120 passes the edge, so x becomes 680. A card wider
  // than the canvas starts at 0, as the unsigned subtraction would wrap.
  if (canvas_w < x + w) x = w < canvas_w ? canvas_w - w : 0;
  uint64_t y = pointer_y + OFFSET_Y * scale;
  if (canvas_h < y + h) {
    // Pointer 590, canvas 600, scale 1: 612 + 28 doesn't fit, so y is 590 - 28 - 6 = 556.
    y = h + GAP_ABOVE * scale < pointer_y ? pointer_y - h - GAP_ABOVE * scale : 0;
  }
  return {x, y, w, h};
}

void form_paint_tooltip() {
  if (!tip.shown) return;
  const char* text = form_tooltip_text(tip.hover_id);
  if (text == nullptr) return;
  const uint64_t s = form_ctx().ui_scale;
  const uint64_t size = TEXT_SIZE * s;
  // Measured at the scaled size, so form_tooltip_place scales only the padding.
  const int64_t t = glyph_text_width(FAMILY_SANS, size, text, std::strlen(text));
  const form_tooltip_box b =
      form_tooltip_place(tip.pointer_x, tip.pointer_y, t > 0 ? static_cast<uint64_t>(t) : 0,
                         frame_width(), frame_height(), s);
  frame_draw_card(static_cast<double>(b.x), static_cast<double>(b.y), static_cast<double>(b.w),
                  static_cast<double>(b.h));
  form_draw_run(static_cast<int64_t>(b.x + TEXT_X * s),
                static_cast<int64_t>(form_text_baseline(b.y, b.h, size)),
                static_cast<int64_t>(b.w - TEXT_ROOM * s), text, size, false,
                form_palette_opaque(theme::SCENE_TEXT));
}

void form_tooltip_forget_for_tests() { tip = {}; }

}  // namespace tarn
