// Separators and cards: the flat parts of a panel layout.
#include "gadra/anim.h"
#include "gadra/bridge.h"
#include "gadra/paint_controls.h"
#include "gadra/paint_ops.h"
#include "tarn/text/band_raster.h"
#include "theme/metrics.h"
#include "theme/roles.h"

namespace gadra {
namespace {

// Below this a card's corners and shadow would cover all of it.
constexpr uint64_t CARD_MIN_SIDE = 8;
// A theme with square panels and dividers at least this opaque draws its cards as nothing: its
// panels are told apart by their dividers.
constexpr int64_t CARD_SOLID_DIVIDER = 50;

}  // namespace

void wpaint_separator(uint64_t id) {
  const widget_box b = wpaint_box(id);
  tarn::band_divider(b.x, b.y + b.h / 2, b.w, wpaint_role(theme::ROLE_BORDER));
}

void wpaint_card(uint64_t id) {
  const widget_box b = wpaint_box(id);
  if (wpaint_metric(theme::METRIC_RADIUS_PANEL) == 0 &&
      theme::metric_get(theme::METRIC_DIVIDER) >= CARD_SOLID_DIVIDER)
    return;
  if (b.w < CARD_MIN_SIDE || b.h < CARD_MIN_SIDE) return;
  const uint64_t r = wanim_radius(WANIM_PART_CARD, WANIM_RADIUS_PANEL, b.w, b.h);
  const int64_t strength = theme::metric_get(theme::METRIC_SHADOW_OFF);
  bridge_shadow(b.x, b.y, b.w, b.h, r, uint64_t(strength > 0 ? strength : 0),
                wpaint_metric(theme::METRIC_SHADOW_OFF_R), wpaint_role(theme::ROLE_SHADOW));
  bridge_round_fill(b.x, b.y, b.w, b.h, r, wpaint_role(theme::ROLE_PANEL_BG), 0, 0);
}

}  // namespace gadra
