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

constexpr uint64_t SCENE_PALETTE_COUNT = 20;
constexpr uint64_t SCENE_METRIC_COUNT = 21;
constexpr uint64_t SCENE_TEXT = 10;  // the palette word every failed lookup falls back to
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
