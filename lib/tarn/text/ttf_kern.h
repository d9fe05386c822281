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

// The kerning tables of one font read once for the many pairs of a run of text: the searched
// kern subtables and the GPOS pair-adjustment subtables of the collected lookups, in the order
// they are consulted, with everything in them that does not depend on the pair. Per pair only
// the searches remain. A font whose tables need more room than the plan has, or whose walk for
// one pair could reach the work budget, gets no usable plan; its pairs go to ttf_kerning.
constexpr uint64_t TTF_KERN_PLAN_KERN_TABLES = 4;   // searched kern subtables (DejaVu: 1)
constexpr uint64_t TTF_KERN_PLAN_POS_TABLES = 32;   // pair-adjustment subtables (DejaVu: 2)

struct ttf_kern_pair_table {
  uint64_t pairs;  // file offset of the first 6-byte pair
  uint64_t count;
  const uint8_t* direct;  // the pairs, when all of them lie inside the font; else null
};

// A coverage or class-definition table: its format and record count and, when all its records
// lie inside the font, where they start (else null, and the table is read with end tests).
struct ttf_kern_glyph_table {
  uint64_t offset;  // file offset of the table
  const uint8_t* records;
  uint32_t format;
  uint32_t first;   // class format 1: the first glyph of the class array
  uint64_t count;
};

struct ttf_kern_pos_table {
  uint64_t sub;           // file offset of the PairPos subtable
  ttf_kern_glyph_table coverage;
  ttf_kern_glyph_table class_def1, class_def2;  // format 2
  uint32_t format;        // 1 or 2
  uint32_t value_format1;
  uint64_t record_bytes;  // both value records
  uint64_t class1_count, class2_count;
  uint64_t lookup;        // which collected lookup it belongs to (its place in the list)
};

struct ttf_kern_plan {
  const ttf_font* font;
  bool usable;
  uint64_t kern_tables;
  uint64_t pos_tables;
  ttf_kern_pair_table kern[TTF_KERN_PLAN_KERN_TABLES];
  ttf_kern_pos_table pos[TTF_KERN_PLAN_POS_TABLES];
};

void ttf_kern_plan_make(ttf_kern_plan& plan, const ttf_font* font);
// ttf_kerning (plan font, left, right).
int32_t ttf_kern_plan_kerning(const ttf_kern_plan& plan, uint32_t left, uint32_t right);

// The same lookups with the work they spent added to *work (for tests and diagnostics); they
// answer 0 once *work passes the budget.
int32_t ttf_kern_pair_counted(const ttf_font* font, uint32_t left, uint32_t right, uint64_t* work);
int32_t ttf_gpos_kerning_counted(const ttf_font* font, uint32_t left, uint32_t right, uint64_t* work);

}  // namespace tarn
