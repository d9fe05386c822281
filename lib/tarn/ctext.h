// The painter's complex-script text path (right-to-left and Arabic runs) and the substitution plan
// it works from, as the painter and the text entries reach them.
//
// The path is not built yet: it asks for no scratch, so a bound painter keeps complex text off, and
// `ctext_prepare` declines every run, which sends the text entries down their simple left-to-right
// path.
#pragma once

#include <cstdint>

#include "tarn/text/ucd.h"

namespace tarn {

struct painter;
struct text_style;
constexpr uint64_t SHAPE_PLAN_LOOKUPS = 48;  // lookups one font's Arabic script may ask for

// The GSUB lookups of one font's Arabic script. Field order is part of the painter's layout.
struct shape_plan {
  uint64_t loaded;
  uint64_t gsub_offset;
  uint64_t lookup_list_offset;
  uint64_t glyph_class_def_offset;
  uint64_t lookup_count;
  uint16_t lookup_index[SHAPE_PLAN_LOOKUPS];
  uint32_t feature_mask[SHAPE_PLAN_LOOKUPS];
};

void shape_plan_init(shape_plan& plan);

// Bytes of the complex-text scratch a bound painter takes; 0 while the path is not built.
uint64_t ctext_scratch_size();
// Prepares a run for the complex path and returns its code-point count, or 0 when the path does
// not take it (then the caller's simple path draws it). Always 0 without Unicode data.
uint64_t ctext_prepare(painter& p, const text_style& style, const char* text, uint64_t len);

}  // namespace tarn
