// The scene toolkit's theme record: 20 palette colours, a dark flag, 21 metric words in logical
// units and the UI scale in per mille. The scene painters read only this record, never the role
// table. Also its two built-in palettes and default metrics, the elevation shadow tables, scaling
// of logical sizes and the resolution of tagged colour words.
//
// Tagged colour words are the scene toolkit's own; this record reads their documented layout
// directly (top byte the tag: 0 literal 0xRRGGBB, 1 palette index, 2 transparent, 3 unset) so that
// the theme layer does not depend on the scene library.
#pragma once

#include <cstdint>

namespace theme {

// Palette words, in record order.
enum scene_palette_word : uint64_t {
  SCENE_WINDOW = 0,           // window background
  SCENE_PANEL = 1,            // panel background
  SCENE_RAISED = 2,           // card, popup and menu background
  SCENE_FACE = 3,             // control face
  SCENE_FACE_HOVER = 4,
  SCENE_FACE_PRESSED = 5,
  SCENE_FIELD = 6,            // field background
  SCENE_FIELD_FOCUSED = 7,
  SCENE_BORDER = 8,
  SCENE_TRACK = 9,            // divider and track
  SCENE_TEXT = 10,            // also what every failed lookup falls back to
  SCENE_TEXT_SECONDARY = 11,
  SCENE_TEXT_DISABLED = 12,
  SCENE_TEXT_ON_ACCENT = 13,
  SCENE_ACCENT = 14,          // also the focus indicators
  SCENE_SELECTION = 15,       // selection background
  SCENE_SELECTION_TEXT = 16,
  SCENE_DANGER = 17,
  SCENE_WARNING = 18,
  SCENE_SUCCESS = 19,
};
constexpr uint64_t SCENE_PALETTE_LAST = SCENE_SUCCESS;
constexpr uint64_t SCENE_PALETTE_COUNT = SCENE_PALETTE_LAST + 1;

// Metric words, in record order, in logical units. Words 6, 10, 15 and 17 (and 13 but for the
// drawing bridge, which fills it) are carried with their defaults and read by nothing.
enum scene_metric_word : uint64_t {
  SCENE_METRIC_RADIUS_WINDOW = 0,
  SCENE_METRIC_RADIUS_PANEL = 1,   // panels and cards
  SCENE_METRIC_RADIUS_BUTTON = 2,
  SCENE_METRIC_RADIUS_INPUT = 3,
  SCENE_METRIC_BORDER = 4,         // border width
  SCENE_METRIC_FOCUS = 5,          // focus ring width
  SCENE_METRIC_UNREAD_6 = 6,
  SCENE_METRIC_SPACING = 7,        // small spacing
  SCENE_METRIC_LABEL_GAP = 8,      // between content (a mark, an icon) and its label
  SCENE_METRIC_INSET = 9,          // wide inset
  SCENE_METRIC_UNREAD_10 = 10,
  SCENE_METRIC_PAD_X = 11,
  SCENE_METRIC_PAD_Y = 12,
  SCENE_METRIC_GAP = 13,
  SCENE_METRIC_MIN_HEIGHT = 14,    // of a control
  SCENE_METRIC_UNREAD_15 = 15,
  SCENE_METRIC_TEXT_SIZE = 16,
  SCENE_METRIC_UNREAD_17 = 17,
  SCENE_METRIC_SHADOW = 18,        // elevation shadows are drawn only while it is not 0
  SCENE_METRIC_INK_MARGIN = 19,    // of a shadow
  SCENE_METRIC_GLASS_LEVEL = 20,   // 0 off; above 2 counts as 2
};
constexpr uint64_t SCENE_METRIC_LAST = SCENE_METRIC_GLASS_LEVEL;
constexpr uint64_t SCENE_METRIC_COUNT = SCENE_METRIC_LAST + 1;

constexpr uint64_t SCENE_SCALE_MIN = 500, SCENE_SCALE_MAX = 4000, SCENE_SCALE_DEFAULT = 1000;

struct scenetheme_metrics {
  int64_t word[SCENE_METRIC_COUNT];
};

// Field order is part of the interface: the palette starts the record.
struct scenetheme {
  uint32_t palette[SCENE_PALETTE_COUNT];
  uint8_t dark;
  scenetheme_metrics metrics;
  uint64_t scale;
};

// The drawing bridge keeps its scene theme in a slot of this size.
constexpr uint64_t SCENETHEME_SLOT_BYTES = 1024;
static_assert(sizeof(scenetheme) <= SCENETHEME_SLOT_BYTES, "scenetheme must fit the drawing bridge's slot");

scenetheme* scenetheme_init(scenetheme* theme, bool dark);
void scenetheme_palette_light(scenetheme* theme);
void scenetheme_palette_dark(scenetheme* theme);
void scenetheme_palette_for(scenetheme* theme, bool dark);
void scenetheme_reset_palette(scenetheme* theme, bool dark);
void scenetheme_metrics_defaults(scenetheme_metrics* metrics);
const uint32_t* scenetheme_get_palette(const scenetheme* theme);
scenetheme_metrics* scenetheme_get_metrics(scenetheme* theme);
bool scenetheme_is_dark(const scenetheme* theme);

uint64_t scenetheme_shadow_alpha(uint64_t level);
uint64_t scenetheme_shadow_blur(uint64_t level);
uint64_t scenetheme_shadow_offset(uint64_t level);

void scenetheme_set_scale(scenetheme* theme, uint64_t per_mille);
uint64_t scenetheme_scale(const scenetheme* theme, uint64_t x);
uint32_t scenetheme_palette_colour(const scenetheme* theme, uint64_t i);
uint32_t scenetheme_resolve_colour(const scenetheme* theme, uint32_t tagged);

uint64_t colour_mix_permille(uint64_t a, uint64_t b, uint64_t c);
uint64_t colour_opaque(uint64_t colour);

}  // namespace theme
