// The scene theme record and its tables.
#include "theme/scenetheme.h"

namespace theme {
namespace {

// By palette word: light, dark.
constexpr uint32_t LIGHT_PALETTE[] = {
    0xF3F3F3,  // SCENE_WINDOW
    0xF9F9F9,  // SCENE_PANEL
    0xFFFFFF,  // SCENE_RAISED
    0xEEEEEE,  // SCENE_FACE
    0xE6E6E6,  // SCENE_FACE_HOVER
    0xDCDCDC,  // SCENE_FACE_PRESSED
    0xEEEEEE,  // SCENE_FIELD
    0xE6EFFC,  // SCENE_FIELD_FOCUSED
    0xD0D0D0,  // SCENE_BORDER
    0xE0E0E0,  // SCENE_TRACK
    0x1B1B1B,  // SCENE_TEXT
    0x5C5C5C,  // SCENE_TEXT_SECONDARY
    0x6B6B6B,  // SCENE_TEXT_DISABLED
    0xFFFFFF,  // SCENE_TEXT_ON_ACCENT
    0x0067C0,  // SCENE_ACCENT
    0xCCE4F7,  // SCENE_SELECTION
    0x1B1B1B,  // SCENE_SELECTION_TEXT
    0xA4262C,  // SCENE_DANGER
    0x9D5D00,  // SCENE_WARNING
    0x0F7B0F,  // SCENE_SUCCESS
};
constexpr uint32_t DARK_PALETTE[] = {
    0x202020,  // SCENE_WINDOW
    0x282828,  // SCENE_PANEL
    0x303030,  // SCENE_RAISED
    0x3A3A3A,  // SCENE_FACE
    0x454545,  // SCENE_FACE_HOVER
    0x2C2C2C,  // SCENE_FACE_PRESSED
    0x3A3A3A,  // SCENE_FIELD
    0x171717,  // SCENE_FIELD_FOCUSED
    0x4A4A4A,  // SCENE_BORDER
    0x3A3A3A,  // SCENE_TRACK
    0xFFFFFF,  // SCENE_TEXT
    0xC4C4C4,  // SCENE_TEXT_SECONDARY
    0xB0B0B0,  // SCENE_TEXT_DISABLED
    0x000000,  // SCENE_TEXT_ON_ACCENT
    0x4CC2FF,  // SCENE_ACCENT
    0x264F78,  // SCENE_SELECTION
    0xFFFFFF,  // SCENE_SELECTION_TEXT
    0xFF99A4,  // SCENE_DANGER
    0xFCE100,  // SCENE_WARNING
    0x6CCB5F,  // SCENE_SUCCESS
};
// Both arrays take their length from their initialisers, so a colour added or dropped without its
// enum word stops the build; otherwise write_palette would read past the end or skip words. Only
// the number of words is checked, not their order.
static_assert(sizeof(LIGHT_PALETTE) == SCENE_PALETTE_COUNT * sizeof(uint32_t));
static_assert(sizeof(DARK_PALETTE) == SCENE_PALETTE_COUNT * sizeof(uint32_t));

// Copied by index into the record, so a value's position has to match scene_metric_word; the
// assert below catches a wrong count but not two swapped lines.
constexpr int64_t DEFAULT_METRICS[] = {
    8,    // SCENE_METRIC_RADIUS_WINDOW
    8,    // SCENE_METRIC_RADIUS_PANEL
    4,    // SCENE_METRIC_RADIUS_BUTTON
    4,    // SCENE_METRIC_RADIUS_INPUT
    1,    // SCENE_METRIC_BORDER
    2,    // SCENE_METRIC_FOCUS
    20,   // SCENE_METRIC_UNREAD_6
    4,    // SCENE_METRIC_SPACING
    8,    // SCENE_METRIC_LABEL_GAP
    16,   // SCENE_METRIC_INSET
    24,   // SCENE_METRIC_UNREAD_10
    16,   // SCENE_METRIC_PAD_X
    8,    // SCENE_METRIC_PAD_Y
    12,   // SCENE_METRIC_GAP
    32,   // SCENE_METRIC_MIN_HEIGHT
    32,   // SCENE_METRIC_UNREAD_15
    14,   // SCENE_METRIC_TEXT_SIZE
    160,  // SCENE_METRIC_UNREAD_17
    64,   // SCENE_METRIC_SHADOW
    8,    // SCENE_METRIC_INK_MARGIN
    0,    // SCENE_METRIC_GLASS_LEVEL
};
static_assert(sizeof(DEFAULT_METRICS) == SCENE_METRIC_COUNT * sizeof(int64_t));

// Elevation shadows by level 0..4; higher levels use level 4.
constexpr uint64_t SHADOW_LEVELS = 5;
// Level 0 has alpha 0 and blur 0, which means no shadow.
constexpr uint64_t SHADOW_ALPHA[SHADOW_LEVELS] = {0, 40, 56, 72, 88};
constexpr uint64_t SHADOW_BLUR[SHADOW_LEVELS] = {0, 4, 8, 16, 32};

constexpr uint32_t TAG_LITERAL = 0, TAG_PALETTE = 1;
constexpr unsigned CHANNEL_SHIFTS[] = {16, 8, 0};

// The level is unsigned, so a negative number passed by a caller wraps to a huge one and also
// reads as level 4.
uint64_t shadow_level(uint64_t level) { return level < SHADOW_LEVELS ? level : SHADOW_LEVELS - 1; }

// Leaves the metrics and the scale alone, so a switch between light and dark keeps both. The flag
// is written together with the words so that scenetheme_is_dark agrees with the palette.
void write_palette(scenetheme* theme, const uint32_t* words, uint8_t dark) {
  for (uint64_t i = 0; i < SCENE_PALETTE_COUNT; i++) theme->palette[i] = words[i];
  theme->dark = dark;
}

}  // namespace

// Sets every field, so the record may be raw memory such as a slot; the pointer must not be null.
// Returns the same pointer.
scenetheme* scenetheme_init(scenetheme* theme, bool dark) {
  scenetheme_palette_for(theme, dark);
  scenetheme_metrics_defaults(&theme->metrics);
  theme->scale = SCENE_SCALE_DEFAULT;
  return theme;
}

void scenetheme_palette_light(scenetheme* theme) { write_palette(theme, LIGHT_PALETTE, 0); }
void scenetheme_palette_dark(scenetheme* theme) { write_palette(theme, DARK_PALETTE, 1); }

void scenetheme_palette_for(scenetheme* theme, bool dark) {
  if (dark) {
    scenetheme_palette_dark(theme);
  } else {
    scenetheme_palette_light(theme);
  }
}

void scenetheme_reset_palette(scenetheme* theme, bool dark) { scenetheme_palette_for(theme, dark); }

void scenetheme_metrics_defaults(scenetheme_metrics* metrics) {
  for (uint64_t i = 0; i < SCENE_METRIC_COUNT; i++) metrics->word[i] = DEFAULT_METRICS[i];
}

const uint32_t* scenetheme_get_palette(const scenetheme* theme) { return theme->palette; }
// Points into the record itself: writes through it change the theme at once and are not
// range-checked, and the pointer lasts only as long as the record.
scenetheme_metrics* scenetheme_get_metrics(scenetheme* theme) { return &theme->metrics; }
bool scenetheme_is_dark(const scenetheme* theme) { return theme->dark != 0; }

uint64_t scenetheme_shadow_alpha(uint64_t level) { return SHADOW_ALPHA[shadow_level(level)]; }
uint64_t scenetheme_shadow_blur(uint64_t level) { return SHADOW_BLUR[shadow_level(level)]; }
// Derived from the blur, giving 0, 2, 4, 8 and 16 for levels 0 to 4.
uint64_t scenetheme_shadow_offset(uint64_t level) { return SHADOW_BLUR[shadow_level(level)] / 2; }

// Clamps instead of rejecting: 0 becomes 500 and 5000 becomes 4000.
void scenetheme_set_scale(scenetheme* theme, uint64_t per_mille) {
  theme->scale = per_mille < SCENE_SCALE_MIN   ? SCENE_SCALE_MIN
                 : per_mille > SCENE_SCALE_MAX ? SCENE_SCALE_MAX
                                               : per_mille;
}

// Zero returns early so that the minimum of 1 below cannot turn an absent size into a visible one.
uint64_t scenetheme_scale(const scenetheme* theme, uint64_t x) {
  if (x == 0) return 0;
  // Adding 500 rounds to the nearest unit: 3 at scale 1500 is (4500 + 500) / 1000 = 5. With a
  // scale from the setter, 1 still gives at least 1; the minimum matters for a smaller scale
  // written straight into the field.
  const uint64_t v = (x * theme->scale + 500) / 1000;
  return v == 0 ? 1 : v;
}

uint32_t scenetheme_palette_colour(const scenetheme* theme, uint64_t i) {
  return theme->palette[i < SCENE_PALETTE_COUNT ? i : SCENE_TEXT];
}

// The low 24 bits are a colour or an index depending on the tag: 0x0100000E is palette word 14,
// the accent, while 0x01000020 asks for word 32 and falls back to the text colour.
uint32_t scenetheme_resolve_colour(const scenetheme* theme, uint32_t tagged) {
  const uint32_t tag = tagged >> 24;
  const uint32_t payload = tagged & 0xFFFFFF;
  if (tag == TAG_LITERAL) return payload;
  if (tag == TAG_PALETTE) return scenetheme_palette_colour(theme, payload);
  // Tags 2 (transparent) and 3 (unset) end here too, so a caller that must not paint them has to
  // test the tag first.
  return theme->palette[SCENE_TEXT];
}

uint64_t colour_mix_permille(uint64_t a, uint64_t b, uint64_t c) {
  if (c > 1000) c = 1000;
  uint64_t out = 0;
  for (unsigned shift : CHANNEL_SHIFTS) {
    const uint64_t x = (a >> shift) & 0xFF, y = (b >> shift) & 0xFF;
    // The two branches keep the unsigned difference from wrapping. Rounding applies to the
    // distance moved, so direction matters at the midpoint: with c = 500, 255 toward 0 moves 128
    // and gives 127, while 0 toward 255 gives 128.
    const uint64_t v = y < x ? x - ((x - y) * c + 500) / 1000 : x + ((y - x) * c + 500) / 1000;
    out |= v << shift;
  }
  return out;
}

// Replaces whatever was in the top byte and clears everything above bit 31: 0x12345678 becomes
// 0xFF345678.
uint64_t colour_opaque(uint64_t colour) { return (colour & 0xFFFFFF) | 0xFF000000ull; }

}  // namespace theme
