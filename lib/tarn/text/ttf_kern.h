// Kerning of an ordered pair of glyphs of one font, in font units (negative tightens): the legacy
// kern table first (version 0, format 0 horizontal subtables, the first hit wins), and when that
// gives 0 the sum of the GPOS pair adjustments of the 'kern' feature's lookups. The lookups are
// collected once, when the font is parsed. Glyph ids from fallback fonts are never kerned.
//
// A crafted table can hold tens of thousands of subtables; every pair lookup therefore has a
// work budget (subtables visited plus search steps) that no real font comes near, and a lookup
// that exhausts it answers 0.
#pragma once

#include <cstdint>

#include "tarn/text/ttf_font.h"

namespace tarn {

constexpr uint64_t TTF_KERN_WORK_BUDGET = 1024;     // per kern-table or GPOS pair lookup; DejaVu needs < 64
constexpr uint64_t TTF_GPOS_COLLECT_BUDGET = 65536;  // feature lookup indices read at parse time

void ttf_gpos_collect(ttf_font* font);

int32_t ttf_kerning(const ttf_font* font, uint32_t left, uint32_t right);
int32_t ttf_kern_pair(const ttf_font* font, uint32_t left, uint32_t right);
int32_t ttf_gpos_kerning(const ttf_font* font, uint32_t left, uint32_t right);
bool ttf_has_kerning(const ttf_font* font);

// The same lookups with the work they spent added to *work (for tests and diagnostics); they
// answer 0 once *work passes the budget.
int32_t ttf_kern_pair_counted(const ttf_font* font, uint32_t left, uint32_t right, uint64_t* work);
int32_t ttf_gpos_kerning_counted(const ttf_font* font, uint32_t left, uint32_t right, uint64_t* work);

}  // namespace tarn
