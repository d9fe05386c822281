// Check boxes: a small rounded box with a tick of fixed pixels, and the text beside it.
#include "base/surface.h"
#include "gadra/anim.h"
#include "gadra/bridge.h"
#include "gadra/paint_controls.h"
#include "gadra/paint_ops.h"
#include "gadra/paint_text.h"
#include "gadra/tables.h"
#include "tarn/text/font_set.h"
#include "theme/roles.h"

namespace gadra {
namespace {

// The tick is drawn pixel by pixel and keeps this size at every UI scale: a short stroke down
// from (3, 6) and a long one up from (7, 9), each two pixels thick.
constexpr uint64_t TICK_SHORT_X = 3, TICK_SHORT_Y = 6, TICK_SHORT_STEPS = 4;
constexpr uint64_t TICK_LONG_X = 7, TICK_LONG_Y = 9, TICK_LONG_STEPS = 6;
// The text starts this far right of the box.
constexpr uint64_t CHECK_TEXT_GAP = 6;

void draw_tick(uint64_t x, uint64_t by, uint32_t colour) {
  for (uint64_t i = 0; i < TICK_SHORT_STEPS; ++i) {
    bridge_pixel(x + TICK_SHORT_X + i, by + TICK_SHORT_Y + i, colour);
    bridge_pixel(x + TICK_SHORT_X + i, by + TICK_SHORT_Y + 1 + i, colour);
  }
  for (uint64_t i = 0; i < TICK_LONG_STEPS; ++i) {
    bridge_pixel(x + TICK_LONG_X + i, by + TICK_LONG_Y - i, colour);
    bridge_pixel(x + TICK_LONG_X + i, by + TICK_LONG_Y + 1 - i, colour);
  }
}

}  // namespace

void wpaint_checkbox(uint64_t id) {
  const widget_box b = wpaint_box(id);
  const uint64_t size = wpaint_check_size();
  const uint64_t by = b.y + sat_sub(b.h, size) / 2;
  bridge_round_fill(b.x, by, size, size, wanim_radius(WANIM_PART_CHECK, WANIM_RADIUS_INPUT, size, size),
                    wpaint_role(theme::ROLE_INPUT_BG), 0, 0);
  bridge_frame(b.x, by, size, size, wpaint_role(theme::ROLE_BORDER));
  if (widget_get(id, WD_VALUE) != 0) draw_tick(b.x, by, wpaint_role(theme::ROLE_ACCENT));
  const char* text = wpaint_widget_text(id);
  wpaint_text(tarn::FAMILY_SANS, base::surface_font_px(), b.x + size + CHECK_TEXT_GAP,
              b.y + (b.h + wpaint_ascent()) / 2, sat_sub(b.w, size + CHECK_TEXT_GAP), text,
              text_len(text), wpaint_role(theme::ROLE_WINDOW_TEXT), ALIGN_LEFT);
  wpaint_focus_ring(id);
}

}  // namespace gadra
