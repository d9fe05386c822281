// OpenType glyph substitution for Arabic: a `shape_plan` names the GSUB lookups that the font's
// Arabic script asks for (its default language system only), each with the features that use it,
// and the two lookup types applied here: single and ligature substitution. Contextual, multiple,
// alternate and reverse lookups are not applied.
//
// The font is outside input. Every read goes through the reader's bounds-safe reads (zeros past
// the end), offsets are kept absolute, and the work of one call is bounded by the limits below,
// so a font with huge counts costs a bounded amount rather than an unbounded one.
#pragma once

#include <cstdint>

#include "tarn/text/ttf_font.h"

namespace tarn {

constexpr uint64_t SHAPE_MAX_LOOKUPS = 48;  // plan entries; Arabic fonts use a dozen or so
// Work limits for fonts with absurd counts: real Arabic fonts stay far below each.
constexpr uint64_t SHAPE_MAX_LANGSYS_FEATURES = 256;  // feature indices read from the LangSys
constexpr uint64_t SHAPE_MAX_FEATURE_LOOKUPS = 256;   // lookup indices read per feature
constexpr uint64_t SHAPE_MAX_SUBTABLES = 64;          // subtables tried per lookup and glyph
constexpr uint64_t SHAPE_MAX_LIGATURES = 256;         // ligatures tried per call, all sets together
constexpr uint64_t SHAPE_MAX_COMPONENTS = 16;         // further components of one ligature

// Feature mask bits.
constexpr uint32_t SHAPE_ISOL = 1, SHAPE_FINA = 2, SHAPE_INIT = 4, SHAPE_MEDI = 8, SHAPE_RLIG = 16,
                   SHAPE_LIGA = 32, SHAPE_REQUIRED = 64;

// Lives inside the painter; plain data, cleared with shape_plan_init.
struct shape_plan {
  uint64_t loaded;           // built: the font has an `arab` script with a default LangSys
  uint64_t gsub_offset;      // absolute offsets into the font data
  uint64_t lookup_list_offset;
  uint64_t glyph_class_def;  // GDEF GlyphClassDef, 0: none
  uint64_t lookup_count;
  uint16_t lookup_index[SHAPE_MAX_LOOKUPS];  // ascending
  uint32_t feature_mask[SHAPE_MAX_LOOKUPS];
};

void shape_plan_init(shape_plan* plan);
// True when at least one lookup was taken.
bool shape_plan_build(const ttf_font* font, shape_plan* plan);
bool shape_plan_loaded(const shape_plan* plan);
uint64_t shape_plan_count(const shape_plan* plan);
uint32_t shape_plan_mask(const shape_plan* plan, uint64_t i);

bool shape_tag_is(const ttf_font* font, uint64_t offset, const char* tag);
uint32_t shape_feature_mask(const ttf_font* font, uint64_t offset);
// Merges into an existing entry, or inserts in ascending order; a 49th lookup is dropped.
void shape_plan_add(shape_plan* plan, uint32_t lookup_index, uint32_t mask);
void shape_plan_add_feature(const ttf_font* font, shape_plan* plan, uint64_t feature_list,
                            uint32_t feature_index, uint32_t mask);

uint64_t shape_lookup_offset(const ttf_font* font, const shape_plan* plan, uint64_t i);
// The lookup type, with an extension lookup's wrapped type.
uint32_t shape_lookup_type(const ttf_font* font, const shape_plan* plan, uint64_t i);
bool shape_lookup_ignores_marks(const ttf_font* font, const shape_plan* plan, uint64_t i);
// Subtable j of the lookup at lookup_offset, through the extension offset for type 7.
uint64_t shape_subtable(const ttf_font* font, uint64_t lookup_offset, uint64_t j);
// Coverage index of the glyph, or -1.
int64_t shape_coverage(const ttf_font* font, uint64_t coverage, uint32_t glyph);
bool shape_is_mark(const ttf_font* font, const shape_plan* plan, uint32_t glyph);

uint32_t shape_single_subst(const ttf_font* font, const shape_plan* plan, uint64_t i, uint32_t glyph);
// The ligature starting at position, or 0. Positions already consumed are skipped, and marks
// when the lookup ignores them; components receives the positions of the further components
// (at most capacity, and never more than SHAPE_MAX_COMPONENTS), their number goes to *component_count.
uint32_t shape_ligature_subst(const ttf_font* font, const shape_plan* plan, uint64_t i,
                              const uint32_t* glyphs, const uint8_t* consumed, uint64_t count,
                              uint64_t position, uint32_t* components, uint64_t capacity,
                              uint64_t* component_count);

}  // namespace tarn
