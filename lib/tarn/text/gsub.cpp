// GSUB plan building and the single and ligature substitutions. Table layouts are those of the
// OpenType GSUB, GDEF and common tables; every offset read is relative to the table it sits in
// and is turned into an absolute one at once.
#include "tarn/text/gsub.h"

#include "base/math.h"

namespace tarn {
namespace {

// Reads a font's substitution rules for Arabic into a plan, then applies single lookups and
// matches ligatures for one glyph position at a time. shape_plan_build follows the script to its
// features and passes their lookups to shape_plan_add, which keeps them sorted and merged. A
// caller then goes through the plan by entry number, checks each entry's type and feature mask,
// and calls the substitution that fits. The i taken by these functions is a plan entry, not a
// lookup index of the font. The plan holds absolute offsets into one font's data, so it must be
// used with the font it was built from. Glyph arrays are only read here; applying a result is up
// to the caller.
constexpr uint32_t LOOKUP_EXTENSION = 7;
constexpr uint32_t LOOKUP_FLAG_IGNORE_MARKS = 0x0008;
constexpr uint32_t GLYPH_CLASS_MARK = 3;
// The value a LangSys holds when it has no required feature.
constexpr uint32_t NO_REQUIRED_FEATURE = 0xFFFF;

struct feature_tag {
  const char* tag;
  uint32_t mask;
};
// A feature whose tag is not listed gets mask 0 and stays out of the plan, unless the script
// requires it.
constexpr feature_tag FEATURE_TAGS[] = {
    {"isol", SHAPE_ISOL}, {"fina", SHAPE_FINA}, {"init", SHAPE_INIT},
    {"medi", SHAPE_MEDI}, {"rlig", SHAPE_RLIG}, {"liga", SHAPE_LIGA},
};

uint32_t u16(const ttf_font* f, uint64_t at) { return ttf_u16(f, at); }


// Binary search of records of `size` bytes from `first`, keyed by a start and end glyph at the
// record's bytes 0 and 2 (Coverage format 2, ClassDef format 2); the record's offset, or 0.
uint64_t find_range(const ttf_font* f, uint64_t first, uint64_t records, uint32_t glyph) {
  // Records must be sorted and must not overlap. With ranges 10-20 and 30-40, glyph 25 fails at
  // record 1, then at record 0, and gives 0. That can stand for "none" because callers start at
  // least 4 bytes into the data. The value of a record is at byte 4, for the caller to read.
  uint64_t lo = 0, hi = records;
  while (lo < hi) {
    uint64_t mid = lo + (hi - lo) / 2;
    uint64_t rec = first + 6 * mid;
    if (glyph < u16(f, rec)) {
      hi = mid;
    } else if (glyph > u16(f, rec + 2)) {
      lo = mid + 1;
    } else {
      return rec;
    }
  }
  return 0;
}

}  // namespace

void shape_plan_init(shape_plan* plan) { *plan = shape_plan{}; }

// Not the same as a true result from shape_plan_build: a plan that found its script but took no
// lookup is loaded and empty.
bool shape_plan_loaded(const shape_plan* plan) { return plan->loaded != 0; }
uint64_t shape_plan_count(const shape_plan* plan) { return plan->lookup_count; }
uint32_t shape_plan_mask(const shape_plan* plan, uint64_t i) {
  return i < plan->lookup_count ? plan->feature_mask[i] : 0;
}

// Compares exactly four bytes, so tag needs at least four characters and its terminating NUL plays
// no part.
bool shape_tag_is(const ttf_font* font, uint64_t offset, const char* tag) {
  for (uint64_t k = 0; k < 4; k++) {
    if (ttf_u8(font, offset + k) != static_cast<uint8_t>(tag[k])) return false;
  }
  return true;
}

uint32_t shape_feature_mask(const ttf_font* font, uint64_t offset) {
  for (const feature_tag& t : FEATURE_TAGS) {
    if (shape_tag_is(font, offset, t.tag)) return t.mask;
  }
  return 0;
}

void shape_plan_add(shape_plan* plan, uint32_t lookup_index, uint32_t mask) {
  uint64_t at = 0;
  while (at < plan->lookup_count && plan->lookup_index[at] < lookup_index) at++;
  // Merging comes before the test for a full plan, so a known lookup still gains feature bits when
  // no entry is free.
  if (at < plan->lookup_count && plan->lookup_index[at] == lookup_index) {
    plan->feature_mask[at] |= mask;
    return;
  }
  if (plan->lookup_count >= SHAPE_MAX_LOOKUPS) return;
  // Shifts from the end down so that no entry is overwritten before it is moved. Adding 5 to 3, 8
  // moves 8 to place 2 and puts 5 in place 1. OpenType applies lookups in list order, which is why
  // the plan is kept ascending.
  for (uint64_t k = plan->lookup_count; k > at; k--) {
    plan->lookup_index[k] = plan->lookup_index[k - 1];
    plan->feature_mask[k] = plan->feature_mask[k - 1];
  }
  plan->lookup_index[at] = static_cast<uint16_t>(lookup_index);
  plan->feature_mask[at] = mask;
  plan->lookup_count++;
}

void shape_plan_add_feature(const ttf_font* font, shape_plan* plan, uint64_t feature_list,
                            uint32_t feature_index, uint32_t mask) {
  if (feature_index >= u16(font, feature_list)) return;
  // After the 2-byte count come 6-byte records, a tag and then an offset from the start of the
  // FeatureList. For index 3 the offset is read at 2 + 18 + 4 = 24.
  uint64_t feature = feature_list + u16(font, feature_list + 2 + 6 * uint64_t{feature_index} + 4);
  uint64_t n = base::math_min_nan_b(u16(font, feature + 2), SHAPE_MAX_FEATURE_LOOKUPS);
  for (uint64_t k = 0; k < n; k++) shape_plan_add(plan, u16(font, feature + 4 + 2 * k), mask);
}

bool shape_plan_build(const ttf_font* font, shape_plan* plan) {
  // Reset first, so that a build which returns early leaves a plan that reads as not loaded and
  // empty.
  plan->loaded = 0;
  plan->lookup_count = 0;
  plan->glyph_class_def = 0;
  ttf_table gsub = ttf_find_table(font, "GSUB");
  if (!gsub.found) return false;
  const uint64_t g = gsub.offset;
  plan->gsub_offset = g;
  const uint64_t script_list = g + u16(font, g + 4);
  const uint64_t feature_list = g + u16(font, g + 6);
  plan->lookup_list_offset = g + u16(font, g + 8);

  bool found = false;
  uint64_t script = 0;
  const uint64_t scripts = u16(font, script_list);
  // The loop does not stop at a match, so with duplicate records the last one counts.
  for (uint64_t i = 0; i < scripts; i++) {
    uint64_t record = script_list + 2 + 6 * i;
    if (shape_tag_is(font, record, "arab")) {
      script = script_list + u16(font, record + 4);
      found = true;
    }
  }
  if (!found) return false;
  // A Script table starts with the offset of its default language system, and 0 means it has none.
  const uint32_t langsys_offset = u16(font, script);
  if (langsys_offset == 0) return false;
  const uint64_t langsys = script + langsys_offset;

  const uint32_t required = u16(font, langsys + 2);
  // The required feature is named apart from the feature list and is taken whatever its tag. Its
  // own mask bit lets a caller apply it without regard to a letter's form.
  if (required != NO_REQUIRED_FEATURE) {
    shape_plan_add_feature(font, plan, feature_list, required, SHAPE_REQUIRED);
  }
  const uint64_t feature_count = u16(font, feature_list);
  const uint64_t n = base::math_min_nan_b(u16(font, langsys + 4), SHAPE_MAX_LANGSYS_FEATURES);
  for (uint64_t k = 0; k < n; k++) {
    uint32_t index = u16(font, langsys + 6 + 2 * k);
    // Checked before the tag is read, since a record beyond the count would be other data that
    // might look like a tag.
    if (index >= feature_count) continue;
    uint32_t mask = shape_feature_mask(font, feature_list + 2 + 6 * uint64_t{index});
    // A lookup used by two features ends up as one entry with both bits: init and medi give 4 | 8
    // = 12.
    if (mask != 0) shape_plan_add_feature(font, plan, feature_list, index, mask);
  }

  ttf_table gdef = ttf_find_table(font, "GDEF");
  // GDEF is optional. Without its glyph classes no glyph counts as a mark, and lookups that ignore
  // marks then skip nothing.
  if (gdef.found) {
    uint32_t class_def = u16(font, gdef.offset + 4);
    if (class_def != 0) plan->glyph_class_def = gdef.offset + class_def;
  }
  plan->loaded = 1;
  return plan->lookup_count > 0;
}

uint64_t shape_lookup_offset(const ttf_font* font, const shape_plan* plan, uint64_t i) {
  const uint64_t list = plan->lookup_list_offset;
  // An entry outside the plan gets the highest 16-bit index. No 16-bit count exceeds it, so the
  // test below refuses it.
  const uint32_t index = i < plan->lookup_count ? plan->lookup_index[i] : 0xFFFF;
  // An index the LookupList does not hold names the end of the data: a lookup that reads as
  // zeros (type 0, no subtables) rather than whatever bytes follow the list.
  if (index >= u16(font, list)) return font->length;
  return list + u16(font, list + 2 + 2 * uint64_t{index});
}

uint32_t shape_lookup_type(const ttf_font* font, const shape_plan* plan, uint64_t i) {
  const uint64_t lookup = shape_lookup_offset(font, plan, i);
  uint32_t type = u16(font, lookup);
  // An extension lookup holds the real type in its subtables, at byte 2, and the first one speaks
  // for all. With no subtables the type stays 7, which is neither single nor ligature.
  if (type == LOOKUP_EXTENSION && u16(font, lookup + 4) >= 1) {
    type = u16(font, lookup + u16(font, lookup + 6) + 2);
  }
  return type;
}

bool shape_lookup_ignores_marks(const ttf_font* font, const shape_plan* plan, uint64_t i) {
  return (u16(font, shape_lookup_offset(font, plan, i) + 2) & LOOKUP_FLAG_IGNORE_MARKS) != 0;
}

// j is not checked against the subtable count; callers keep it below.
uint64_t shape_subtable(const ttf_font* font, uint64_t lookup_offset, uint64_t j) {
  uint64_t sub = lookup_offset + u16(font, lookup_offset + 6 + 2 * j);
  // The 32-bit offset counts from the extension subtable itself, not from the lookup, so it is
  // added to sub.
  if (u16(font, lookup_offset) == LOOKUP_EXTENSION) sub += ttf_u32(font, sub + 4);
  return sub;
}

int64_t shape_coverage(const ttf_font* font, uint64_t coverage, uint32_t glyph) {
  const uint32_t format = u16(font, coverage);
  const uint64_t n = u16(font, coverage + 2);
  if (format == 1) {
    uint64_t lo = 0, hi = n;
    while (lo < hi) {
      uint64_t mid = lo + (hi - lo) / 2;
      uint32_t g = u16(font, coverage + 4 + 2 * mid);
      if (glyph < g) {
        hi = mid;
      } else if (glyph > g) {
        lo = mid + 1;
      } else {
        // In format 1 the coverage index is simply the glyph's place in the sorted list.
        return static_cast<int64_t>(mid);
      }
    }
    return -1;
  }
  if (format == 2) {
    uint64_t rec = find_range(font, coverage + 4, n, glyph);
    if (rec == 0) return -1;
    // Indices run on within a range: for glyphs 40-50 starting at index 7, glyph 43 gives 7 + 3 =
    // 10.
    return static_cast<int64_t>(u16(font, rec + 4)) + (glyph - u16(font, rec));
  }
  return -1;
}

bool shape_is_mark(const ttf_font* font, const shape_plan* plan, uint32_t glyph) {
  const uint64_t cd = plan->glyph_class_def;
  if (cd == 0) return false;
  const uint32_t format = u16(font, cd);
  uint32_t glyph_class = 0;
  if (format == 1) {
    const uint32_t start = u16(font, cd + 2);
    // The first test keeps the unsigned subtraction from wrapping. A glyph outside the array keeps
    // class 0 and is not a mark.
    if (glyph >= start && glyph - start < u16(font, cd + 4)) {
      glyph_class = u16(font, cd + 6 + 2 * uint64_t{glyph - start});
    }
  } else if (format == 2) {
    uint64_t rec = find_range(font, cd + 4, u16(font, cd + 2), glyph);
    if (rec != 0) glyph_class = u16(font, rec + 4);
  }
  return glyph_class == GLYPH_CLASS_MARK;
}

// Returns the glyph itself when nothing applies, so a caller sees a substitution only as a changed
// value. The lookup type is not tested here; the caller must pass an entry of type single.
uint32_t shape_single_subst(const ttf_font* font, const shape_plan* plan, uint64_t i, uint32_t glyph) {
  const uint64_t lookup = shape_lookup_offset(font, plan, i);
  const uint64_t n = base::math_min_nan_b(u16(font, lookup + 4), SHAPE_MAX_SUBTABLES);
  for (uint64_t j = 0; j < n; j++) {
    const uint64_t sub = shape_subtable(font, lookup, j);
    const int64_t index = shape_coverage(font, sub + u16(font, sub + 2), glyph);
    if (index < 0) continue;
    const uint32_t format = u16(font, sub);
    // The delta is a signed 16-bit number, and the mask makes the sum wrap as the format asks.
    // Glyph 100 with delta 0xFFFB (-5) gives 65631 & 0xFFFF = 95.
    if (format == 1) return (glyph + u16(font, sub + 4)) & 0xFFFF;
    if (format == 2 && static_cast<uint64_t>(index) < u16(font, sub + 4)) {
      return u16(font, sub + 6 + 2 * static_cast<uint64_t>(index));
    }
  }
  return glyph;
}

// Takes the first ligature that matches in the font's own order, which is its order of preference.
// Only positions are reported: the caller replaces the first glyph and marks the components as
// consumed.
uint32_t shape_ligature_subst(const ttf_font* font, const shape_plan* plan, uint64_t i,
                              const uint32_t* glyphs, const uint8_t* consumed, uint64_t count,
                              uint64_t position, uint32_t* components, uint64_t capacity,
                              uint64_t* component_count) {
  *component_count = 0;
  if (position >= count) return 0;
  const uint64_t lookup = shape_lookup_offset(font, plan, i);
  const bool skip_marks = (u16(font, lookup + 2) & LOOKUP_FLAG_IGNORE_MARKS) != 0;
  // Bounds both the caller's array and the local next array.
  const uint64_t cap = base::math_min_nan_b(capacity, SHAPE_MAX_COMPONENTS);

  // The positions that components may match do not depend on the ligature tried: the positions
  // after this one that are neither consumed nor skipped marks. They are found once, and only as
  // far as the longest ligature tried needs them (mark tests are the costly part).
  uint64_t next[SHAPE_MAX_COMPONENTS];
  uint64_t next_count = 0;
  uint64_t scan = position + 1;
  // Resumes where the last call stopped, so no position is tested twice. From position 2, with a
  // mark skipped at 3 and a consumed glyph at 5, asking for one finds 4, and asking for two then
  // adds 6.
  auto find_next = [&](uint64_t wanted) {
    for (; next_count < wanted && scan < count; scan++) {
      if (consumed[scan] != 0) continue;
      if (skip_marks && shape_is_mark(font, plan, glyphs[scan])) continue;
      next[next_count++] = scan;
    }
  };

  const uint32_t glyph = glyphs[position];
  uint64_t budget = SHAPE_MAX_LIGATURES;
  const uint64_t n = base::math_min_nan_b(u16(font, lookup + 4), SHAPE_MAX_SUBTABLES);
  for (uint64_t j = 0; j < n && budget > 0; j++) {
    const uint64_t sub = shape_subtable(font, lookup, j);
    if (u16(font, sub) != 1) continue;
    const int64_t index = shape_coverage(font, sub + u16(font, sub + 2), glyph);
    // The coverage index picks the ligature set, so it must also lie below the set count.
    if (index < 0 || static_cast<uint64_t>(index) >= u16(font, sub + 4)) continue;
    const uint64_t set = sub + u16(font, sub + 6 + 2 * static_cast<uint64_t>(index));
    const uint64_t ligatures = u16(font, set);
    // The budget also falls for ligatures passed over with continue, and it carries on across
    // subtables, so it bounds the whole call.
    for (uint64_t k = 0; k < ligatures && budget > 0; k++, budget--) {
      const uint64_t lig = set + u16(font, set + 2 + 2 * k);
      const uint64_t component_total = u16(font, lig + 2);
      // The count includes the first glyph, already matched by the coverage. A count of 0 would
      // wrap in the subtraction below.
      if (component_total == 0) continue;
      const uint64_t further = component_total - 1;
      if (further > cap) continue;
      find_next(further);
      // Too few usable glyphs follow for this ligature, but a shorter one later in the set may
      // still fit.
      if (further > next_count) continue;
      uint64_t m = 0;
      while (m < further && glyphs[next[m]] == u16(font, lig + 4 + 2 * m)) m++;
      if (m < further) continue;
      // A ligature to glyph 0 would read as "no ligature" to the caller while naming components
      // to consume: it wins, and substitutes nothing.
      const uint32_t result = u16(font, lig);
      if (result == 0) return 0;
      // Written only after a full match, and as positions rather than glyph numbers, since skipped
      // marks can lie between them. A ligature of one component writes none and still returns its
      // glyph with a count of 0.
      for (m = 0; m < further; m++) components[m] = static_cast<uint32_t>(next[m]);
      *component_count = further;
      return result;
    }
  }
  return 0;
}

}  // namespace tarn
