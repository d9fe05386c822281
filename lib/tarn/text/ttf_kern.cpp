// Kerning from the kern table and from GPOS pair adjustments (types 2, and 2 inside type 9
// extensions). Only the XAdvance of the first glyph's value record is used; placements, device
// tables, lookup flags and the second value record are ignored.
//
// Two ways through the same tables: the plain walk reads everything for every pair (and counts
// its work against the budget), and a plan reads the pair-independent parts once for a run of
// pairs; the plan is made only when it can prove that no pair's walk reaches the budget, so
// both give the same answer for every pair.
#include "tarn/text/ttf_kern.h"

#include <bit>

namespace tarn {

namespace {

constexpr uint32_t GPOS_PAIR_ADJUSTMENT = 2;
constexpr uint32_t GPOS_EXTENSION = 9;
constexpr uint32_t KERN_COVERAGE_HORIZONTAL = 0x0001;
constexpr uint64_t KERN_SUBTABLE_HEADER_BYTES = 14;
constexpr uint64_t KERN_PAIR_BYTES = 6;
constexpr uint32_t VALUE_X_PLACEMENT = 0x0001;
constexpr uint32_t VALUE_Y_PLACEMENT = 0x0002;
constexpr uint32_t VALUE_X_ADVANCE = 0x0004;

// Spends one unit of work; false once the budget is gone.
inline bool spend(uint64_t* work) { return ++*work <= TTF_KERN_WORK_BUDGET; }

bool tag_is_kern(const ttf_font* f, uint64_t at) {
  return ttf_u8(f, at) == 'k' && ttf_u8(f, at + 1) == 'e' && ttf_u8(f, at + 2) == 'r' &&
         ttf_u8(f, at + 3) == 'n';
}

void insert_lookup(ttf_font* f, uint32_t index) {
  uint64_t at = 0;
  while (at < f->kern_lookup_count && f->kern_lookups[at] < index) ++at;
  if (at < f->kern_lookup_count && f->kern_lookups[at] == index) return;
  if (f->kern_lookup_count >= TTF_MAX_KERN_LOOKUPS) return;
  for (uint64_t i = f->kern_lookup_count; i > at; --i) f->kern_lookups[i] = f->kern_lookups[i - 1];
  f->kern_lookups[at] = index;
  ++f->kern_lookup_count;
}


// A fixed-size table header: read straight from the bytes when all of it lies inside the font
// (always, in a sound font), else through the bounds-safe reads, which keep the bytes that
// lie inside and read the rest as 0.
struct header {
  const ttf_font* f;
  uint64_t at;
  const uint8_t* p;  // null when the header reaches past the end

  header(const ttf_font* font, uint64_t offset, uint64_t bytes)
      : f(font), at(offset), p(ttf_inside(font, offset, bytes) ? font->data + offset : nullptr) {}
  uint32_t u16(uint64_t off) const { return p != nullptr ? ttf_be16(p + off) : ttf_u16(f, at + off); }
  uint32_t u32(uint64_t off) const { return p != nullptr ? ttf_be32(p + off) : ttf_u32(f, at + off); }
};

// What a search or an index lookup gives besides a record's index.
constexpr int64_t NOT_FOUND = -1;
constexpr int64_t OUT_OF_WORK = -2;

// Whether a search over `count` records, with `spent` units already used, cannot run out of
// budget: every probe at least halves the range, so it makes at most bit_width(count) probes.
bool search_fits_budget(uint64_t spent, uint64_t count) {
  return spent <= TTF_KERN_WORK_BUDGET &&
         TTF_KERN_WORK_BUDGET - spent >= static_cast<uint64_t>(std::bit_width(count));
}

// The binary search of every table here: the range [lo, hi) halves at mid = (lo + hi) / 2
// (count is below 2^32, so the sum cannot overflow) and each probe spends one unit of work.
// side(mid) < 0 means the key lies above record mid, > 0 below it, 0 at it. Unchecked, the
// search only counts: the caller has made sure the budget cannot run out.
template <bool Checked, typename Side>
int64_t bisect(uint64_t count, uint64_t& spent, Side side) {
  uint64_t lo = 0, hi = count;
  while (lo < hi) {
    if constexpr (Checked) {
      if (!spend(&spent)) return OUT_OF_WORK;
    } else {
      ++spent;
    }
    const uint64_t mid = (lo + hi) / 2;
    const int s = side(mid);
    if (s == 0) return static_cast<int64_t>(mid);
    if (s < 0) lo = mid + 1; else hi = mid;
  }
  return NOT_FOUND;
}

// A search counted in a local (font bytes may alias the caller's counter, so counting through
// the pointer would store and reload it around every read). Returns the record's index,
// NOT_FOUND, or OUT_OF_WORK.
template <typename Side>
int64_t search(uint64_t count, uint64_t* work, Side side) {
  uint64_t spent = *work;
  const int64_t found = search_fits_budget(spent, count) ? bisect<false>(count, spent, side)
                                                         : bisect<true>(count, spent, side);
  *work = spent;
  return found;
}

// A search in a table of a plan, which has proved that no pair can run out of budget.
template <typename Side>
int64_t planned_search(uint64_t count, uint64_t* work, Side side) {
  return bisect<false>(count, *work, side);
}

int order(uint32_t v, uint32_t key) { return v < key ? -1 : (v > key ? 1 : 0); }

// Records of `size` bytes from `base`, keyed by the u16 at their start. Records that all lie
// inside the font are read without the per-read end test.
int64_t search_u16(const ttf_font* f, uint64_t base, uint64_t count, uint64_t size, uint32_t key,
                   uint64_t* work) {
  if (count == 0) return NOT_FOUND;
  if (ttf_inside(f, base, (count - 1) * size + 2)) {
    const uint8_t* p = f->data + base;
    return search(count, work, [&](uint64_t mid) { return order(ttf_be16(p + mid * size), key); });
  }
  return search(count, work, [&](uint64_t mid) { return order(ttf_u16(f, base + mid * size), key); });
}

// Range records (start, end, value) of 6 bytes from `base`: the record holding glyph.
int64_t search_range(const ttf_font* f, uint64_t base, uint64_t count, uint32_t glyph,
                     uint64_t* work) {
  if (count == 0) return NOT_FOUND;
  auto ranged = [glyph](uint32_t start, uint32_t end) {
    return glyph < start ? 1 : (glyph > end ? -1 : 0);
  };
  if (ttf_inside(f, base, 6 * (count - 1) + 4)) {
    const uint8_t* p = f->data + base;
    return search(count, work, [&](uint64_t mid) {
      return ranged(ttf_be16(p + 6 * mid), ttf_be16(p + 6 * mid + 2));
    });
  }
  return search(count, work, [&](uint64_t mid) {
    return ranged(ttf_u16(f, base + 6 * mid), ttf_u16(f, base + 6 * mid + 2));
  });
}

// Kern-table pairs of 6 bytes from `base`, keyed by the u32 (left << 16 | right) at their start.
int64_t search_pairs(const ttf_font* f, uint64_t base, uint64_t count, uint32_t key,
                     uint64_t* work) {
  if (count == 0) return NOT_FOUND;
  if (ttf_inside(f, base, KERN_PAIR_BYTES * (count - 1) + 4)) {
    const uint8_t* p = f->data + base;
    return search(count, work, [&](uint64_t mid) { return order(ttf_be32(p + KERN_PAIR_BYTES * mid), key); });
  }
  return search(count, work, [&](uint64_t mid) {
    return order(ttf_u32(f, base + KERN_PAIR_BYTES * mid), key);
  });
}

// Coverage index of glyph, NOT_FOUND when not covered, or OUT_OF_WORK.
int64_t coverage_index(const ttf_font* f, uint64_t cov, uint32_t glyph, uint64_t* work) {
  const header h(f, cov, 4);
  const uint32_t format = h.u16(0);
  const uint64_t count = h.u16(2);
  if (format == 1) return search_u16(f, cov + 4, count, 2, glyph, work);
  if (format != 2) return NOT_FOUND;
  const int64_t r = search_range(f, cov + 4, count, glyph, work);
  if (r < 0) return r;
  const header rec(f, cov + 4 + 6 * static_cast<uint64_t>(r), 6);
  return rec.u16(4) + (glyph - rec.u16(0));
}

// Class of glyph, or OUT_OF_WORK.
int64_t class_of(const ttf_font* f, uint64_t def, uint32_t glyph, uint64_t* work) {
  const header h(f, def, 6);
  const uint32_t format = h.u16(0);
  if (format == 1) {
    const uint32_t start = h.u16(2);
    const uint32_t count = h.u16(4);
    if (glyph < start || glyph - start >= count) return 0;
    return ttf_u16(f, def + 6 + 2 * static_cast<uint64_t>(glyph - start));
  }
  if (format != 2) return 0;
  const int64_t r = search_range(f, def + 4, h.u16(2), glyph, work);
  if (r == OUT_OF_WORK) return OUT_OF_WORK;
  if (r < 0) return 0;
  return ttf_u16(f, def + 4 + 6 * static_cast<uint64_t>(r) + 4);
}

// A coverage (or class-definition) table laid out once: format, count, and its records when
// they all lie inside the font.
ttf_kern_glyph_table glyph_table_at(const ttf_font* f, uint64_t offset, bool coverage) {
  ttf_kern_glyph_table t{offset, nullptr, 0, 0, 0};
  const header h(f, offset, 6);
  t.format = h.u16(0);
  uint64_t start = offset + 4, bytes = 0;
  if (t.format == 2) {
    t.count = h.u16(2);
    bytes = 6 * t.count;
  } else if (t.format == 1 && coverage) {
    t.count = h.u16(2);
    bytes = 2 * t.count;
  } else if (t.format == 1) {
    t.first = h.u16(2);
    t.count = h.u16(4);
    start = offset + 6;
    bytes = 2 * t.count;
  } else {
    return t;
  }
  if (ttf_inside(f, start, bytes)) t.records = f->data + start;
  return t;
}

// The laid-out tables below belong to plans: their searches skip the budget checks.

// Range records (start, end, value) at p: the record holding glyph.
int64_t search_ranges_at(const uint8_t* p, uint64_t count, uint32_t glyph, uint64_t* work) {
  return planned_search(count, work, [&](uint64_t mid) {
    const uint32_t start = ttf_be16(p + 6 * mid), end = ttf_be16(p + 6 * mid + 2);
    return glyph < start ? 1 : (glyph > end ? -1 : 0);
  });
}

// coverage_index over a laid-out table.
int64_t coverage_in(const ttf_font* f, const ttf_kern_glyph_table& t, uint32_t glyph, uint64_t* work) {
  const uint8_t* p = t.records;
  if (p == nullptr) return coverage_index(f, t.offset, glyph, work);
  if (t.format == 1)
    return planned_search(t.count, work, [&](uint64_t mid) { return order(ttf_be16(p + 2 * mid), glyph); });
  const int64_t r = search_ranges_at(p, t.count, glyph, work);
  if (r < 0) return r;
  const uint8_t* rec = p + 6 * static_cast<uint64_t>(r);
  return ttf_be16(rec + 4) + (glyph - ttf_be16(rec));
}

// class_of over a laid-out table.
int64_t class_in(const ttf_font* f, const ttf_kern_glyph_table& t, uint32_t glyph, uint64_t* work) {
  const uint8_t* p = t.records;
  if (p == nullptr) return class_of(f, t.offset, glyph, work);
  if (t.format == 1) {
    if (glyph < t.first || glyph - t.first >= t.count) return 0;
    return ttf_be16(p + 2 * static_cast<uint64_t>(glyph - t.first));
  }
  const int64_t r = search_ranges_at(p, t.count, glyph, work);
  if (r == OUT_OF_WORK) return OUT_OF_WORK;
  if (r < 0) return 0;
  return ttf_be16(p + 6 * static_cast<uint64_t>(r) + 4);
}

// Bits set in the low byte, counted in place: without -mpopcnt std::popcount is a library call.
uint64_t low_byte_bits(uint32_t v) {
  v &= 0xFF;
  v -= (v >> 1) & 0x55;
  v = (v & 0x33) + ((v >> 2) & 0x33);
  return (v + (v >> 4)) & 0x0F;
}

uint64_t value_record_bytes(uint32_t format) { return 2 * low_byte_bits(format); }

int32_t x_advance(const ttf_font* f, uint64_t record, uint32_t format) {
  if (!(format & VALUE_X_ADVANCE)) return 0;
  const uint64_t skip = ((format & VALUE_X_PLACEMENT) ? 2 : 0) + ((format & VALUE_Y_PLACEMENT) ? 2 : 0);
  return ttf_s16(f, record + skip);
}

enum class pair_answer { none, value, exhausted };

struct pair_result {
  pair_answer answer;
  int32_t value;
};

constexpr uint64_t PAIR_POS_HEADER_BYTES = 16;  // format 2; format 1 needs the first 10

// The pair-independent fields of the PairPos subtable at sub, written into t; false when it is
// neither of the two formats (such a subtable never answers).
bool read_pair_pos(const ttf_font* f, uint64_t sub, uint64_t lookup, ttf_kern_pos_table& t) {
  const header h(f, sub, PAIR_POS_HEADER_BYTES);
  t.format = h.u16(0);
  if (t.format != 1 && t.format != 2) return false;
  t.sub = sub;
  t.lookup = lookup;
  t.coverage = glyph_table_at(f, sub + h.u16(2), true);
  t.value_format1 = h.u16(4);
  t.record_bytes = value_record_bytes(t.value_format1) + value_record_bytes(h.u16(6));
  if (t.format == 2) {
    t.class_def1 = glyph_table_at(f, sub + h.u16(8), false);
    t.class_def2 = glyph_table_at(f, sub + h.u16(10), false);
  }
  t.class1_count = h.u16(12);
  t.class2_count = h.u16(14);
  return true;
}

// The subtable t of a plan, for one pair.
pair_result pair_adjustment(const ttf_font* f, const ttf_kern_pos_table& t, uint32_t first,
                            uint32_t second, uint64_t* work) {
  const int64_t index = coverage_in(f, t.coverage, first, work);
  if (index == OUT_OF_WORK) return {pair_answer::exhausted, 0};
  if (index < 0) return {pair_answer::none, 0};
  if (t.format == 1) {
    const uint64_t set = t.sub + ttf_u16(f, t.sub + 10 + 2 * static_cast<uint64_t>(index));
    const uint64_t rec_bytes = 2 + t.record_bytes;
    const int64_t r = search_u16(f, set + 2, ttf_u16(f, set), rec_bytes, second, work);
    if (r == OUT_OF_WORK) return {pair_answer::exhausted, 0};
    if (r < 0) return {pair_answer::none, 0};
    return {pair_answer::value,
            x_advance(f, set + 2 + rec_bytes * static_cast<uint64_t>(r) + 2, t.value_format1)};
  }
  const int64_t c1 = class_in(f, t.class_def1, first, work);
  const int64_t c2 = class_in(f, t.class_def2, second, work);
  if (c1 == OUT_OF_WORK || c2 == OUT_OF_WORK) return {pair_answer::exhausted, 0};
  if (static_cast<uint64_t>(c1) >= t.class1_count || static_cast<uint64_t>(c2) >= t.class2_count) {
    return {pair_answer::value, 0};
  }
  const uint64_t cell = static_cast<uint64_t>(c1) * t.class2_count + static_cast<uint64_t>(c2);
  return {pair_answer::value, x_advance(f, t.sub + 16 + t.record_bytes * cell, t.value_format1)};
}

// The subtables of a lookup in order: calls visit (offset, real type) for each until it
// returns true. Each subtable spends one unit of work first; false from spend_one ends the
// walk.
template <typename Visit, typename Spend>
void each_subtable(const ttf_font* f, uint64_t lookup, Spend spend_one, Visit visit) {
  const header h(f, lookup, 6);
  const uint32_t type = h.u16(0);
  const uint64_t count = h.u16(4);
  for (uint64_t i = 0; i < count; ++i) {
    if (!spend_one()) return;
    uint64_t sub = lookup + ttf_u16(f, lookup + 6 + 2 * i);
    uint32_t real_type = type;
    if (type == GPOS_EXTENSION) {
      const header ext(f, sub, 8);
      real_type = ext.u16(2);
      sub += ext.u32(4);
    }
    if (visit(sub, real_type)) return;
  }
}

// The pair-adjustment subtable at sub, its fields read as the pair needs them (the plain walk;
// a plan reads them once with read_pair_pos).
pair_result pair_adjustment_at(const ttf_font* f, uint64_t sub, uint32_t first, uint32_t second,
                               uint64_t* work) {
  const header h(f, sub, PAIR_POS_HEADER_BYTES);
  const uint32_t format = h.u16(0);
  if (format != 1 && format != 2) return {pair_answer::none, 0};
  const int64_t index = coverage_index(f, sub + h.u16(2), first, work);
  if (index == OUT_OF_WORK) return {pair_answer::exhausted, 0};
  if (index < 0) return {pair_answer::none, 0};
  const uint32_t vf1 = h.u16(4);
  const uint32_t vf2 = h.u16(6);
  const uint64_t size1 = value_record_bytes(vf1);
  const uint64_t size2 = value_record_bytes(vf2);
  if (format == 1) {
    const uint64_t set = sub + ttf_u16(f, sub + 10 + 2 * static_cast<uint64_t>(index));
    const uint64_t rec_bytes = 2 + size1 + size2;
    const int64_t r = search_u16(f, set + 2, ttf_u16(f, set), rec_bytes, second, work);
    if (r == OUT_OF_WORK) return {pair_answer::exhausted, 0};
    if (r < 0) return {pair_answer::none, 0};
    return {pair_answer::value, x_advance(f, set + 2 + rec_bytes * static_cast<uint64_t>(r) + 2, vf1)};
  }
  const int64_t c1 = class_of(f, sub + h.u16(8), first, work);
  const int64_t c2 = class_of(f, sub + h.u16(10), second, work);
  if (c1 == OUT_OF_WORK || c2 == OUT_OF_WORK) return {pair_answer::exhausted, 0};
  const uint64_t class1_count = h.u16(12);
  const uint64_t class2_count = h.u16(14);
  if (static_cast<uint64_t>(c1) >= class1_count || static_cast<uint64_t>(c2) >= class2_count) {
    return {pair_answer::value, 0};
  }
  const uint64_t cell = static_cast<uint64_t>(c1) * class2_count + static_cast<uint64_t>(c2);
  return {pair_answer::value, x_advance(f, sub + 16 + (size1 + size2) * cell, vf1)};
}

// One lookup's answer for the pair: the first subtable that answers decides.
//
// A subtable that did not answer and comes again straight after itself does not answer again,
// at the same work: that is counted rather than walked. No sound font lists a subtable twice,
// but a cut one reads every offset past its end as 0 (the lookup itself, thousands of times).
pair_result lookup_kerning(const ttf_font* f, uint64_t lookup, uint32_t first, uint32_t second,
                           uint64_t* work) {
  pair_result r{pair_answer::none, 0};
  bool exhausted = false;
  uint64_t last_sub = UINT64_MAX, last_work = 0;  // the subtable before, which did not answer
  each_subtable(
      f, lookup,
      [&] {
        exhausted = !spend(work);
        return !exhausted;
      },
      [&](uint64_t sub, uint32_t type) {
        if (type != GPOS_PAIR_ADJUSTMENT) return false;
        if (sub == last_sub) {
          // Its searches would spend the units one by one and stop one past the budget.
          exhausted = last_work > TTF_KERN_WORK_BUDGET - *work;
          *work = exhausted ? TTF_KERN_WORK_BUDGET + 1 : *work + last_work;
          return exhausted;
        }
        const uint64_t before = *work;
        r = pair_adjustment_at(f, sub, first, second, work);
        last_sub = sub;
        last_work = *work - before;
        return r.answer != pair_answer::none;
      });
  if (exhausted) return {pair_answer::exhausted, 0};
  return r;
}

// The lookups of the 'kern' feature in the order they are visited: calls visit (lookup offset,
// place in the collected list) for each index the lookup list holds.
template <typename Visit>
void each_kern_lookup(const ttf_font* f, Visit visit) {
  const uint64_t list = f->gpos_offset + ttf_u16(f, f->gpos_offset + 8);
  const uint64_t lookups = ttf_u16(f, list);
  for (uint64_t i = 0; i < f->kern_lookup_count; ++i) {
    const uint64_t index = f->kern_lookups[i];
    if (index >= lookups) continue;
    if (!visit(list + ttf_u16(f, list + 2 + 2 * index), i)) return;
  }
}

// The kern subtables in walk order: calls visit (subtable offset, horizontal format 0) for each
// until it returns false. Each subtable spends one unit of work first.
template <typename Visit, typename Spend>
void each_kern_subtable(const ttf_font* f, Spend spend_one, Visit visit) {
  const uint64_t tables = ttf_u16(f, f->kern_offset + 2);
  uint64_t sub = f->kern_offset + 4;
  for (uint64_t t = 0; t < tables; ++t) {
    if (!spend_one()) return;
    const header h(f, sub, KERN_SUBTABLE_HEADER_BYTES);
    const uint64_t length = h.u16(2);
    const uint32_t coverage = h.u16(4);
    const bool searched = (coverage & KERN_COVERAGE_HORIZONTAL) && (coverage >> 8) == 0;
    if (!visit(sub, searched, h.u16(6))) return;
    if (length == 0) return;
    sub += length;
  }
}

// The probes a binary search over count records can make.
uint64_t most_probes(uint64_t count) { return static_cast<uint64_t>(std::bit_width(count)); }

// The most work one pair can spend in a pair-adjustment subtable: three searches at most (the
// coverage, then the pair set or the two class definitions), each over at most 65535 records.
constexpr uint64_t MOST_PAIR_POS_WORK = 3 * std::bit_width(uint64_t{0xFFFF});

void plan_kern_table(ttf_kern_plan& plan, const ttf_font* f) {
  if (f->kern_length == 0) return;
  uint64_t most = 0;
  each_kern_subtable(
      f, [&] { return ++most <= TTF_KERN_WORK_BUDGET; },
      [&](uint64_t sub, bool searched, uint64_t pairs) {
        if (!searched) return true;
        if (plan.kern_tables == TTF_KERN_PLAN_KERN_TABLES) {
          plan.usable = false;
          return false;  // no room: stop walking
        }
        const uint64_t at = sub + KERN_SUBTABLE_HEADER_BYTES;
        const bool direct = ttf_inside(f, at, KERN_PAIR_BYTES * pairs);
        plan.kern[plan.kern_tables++] = {at, pairs, direct ? f->data + at : nullptr};
        most += most_probes(pairs);
        return true;
      });
  if (most > TTF_KERN_WORK_BUDGET) plan.usable = false;
}

void plan_gpos(ttf_kern_plan& plan, const ttf_font* f) {
  if (f->kern_lookup_count == 0) return;
  uint64_t most = 0;  // over all lookups: the GPOS walk of a pair counts in one budget
  each_kern_lookup(f, [&](uint64_t lookup, uint64_t place) {
    each_subtable(
        f, lookup, [&] { return ++most <= TTF_KERN_WORK_BUDGET; },
        [&](uint64_t sub, uint32_t type) {
          if (type != GPOS_PAIR_ADJUSTMENT) return false;
          if (plan.pos_tables == TTF_KERN_PLAN_POS_TABLES) {
            // No room, unless the subtable would never answer anyway.
            ttf_kern_pos_table spare;
            if (!read_pair_pos(f, sub, place, spare)) return false;
            plan.usable = false;
            return true;  // stop walking
          }
          if (!read_pair_pos(f, sub, place, plan.pos[plan.pos_tables])) return false;
          plan.pos_tables++;
          most += MOST_PAIR_POS_WORK;
          return false;
        });
    return plan.usable && most <= TTF_KERN_WORK_BUDGET;
  });
  if (most > TTF_KERN_WORK_BUDGET) plan.usable = false;
}

}  // namespace

void ttf_gpos_collect(ttf_font* f) {
  f->kern_lookup_count = 0;
  const uint64_t gpos = f->gpos_offset;
  if (ttf_u16(f, gpos) != 1) return;
  const uint64_t features = gpos + ttf_u16(f, gpos + 6);
  const uint64_t count = ttf_u16(f, features);
  uint64_t budget = TTF_GPOS_COLLECT_BUDGET;
  // Past the end every byte reads as 0, so the walks stop there: the records beyond hold no
  // 'kern' tag, and the lookup indices beyond are all index 0, which the first adds.
  for (uint64_t i = 0; i < count && budget > 0; ++i) {
    const uint64_t rec = features + 2 + 6 * i;
    if (rec >= f->length) return;
    --budget;
    if (!tag_is_kern(f, rec)) continue;
    const uint64_t table = features + ttf_u16(f, rec + 4);
    const uint64_t n = ttf_u16(f, table + 2);
    for (uint64_t k = 0; k < n && budget > 0; ++k, --budget) {
      const uint64_t at = table + 4 + 2 * k;
      if (at >= f->length) {
        insert_lookup(f, 0);
        budget -= n - k < budget ? n - k : budget;
        break;
      }
      insert_lookup(f, ttf_u16(f, at));
    }
  }
}

[[gnu::flatten]] int32_t ttf_kern_pair_counted(const ttf_font* f, uint32_t left, uint32_t right, uint64_t* work) {
  if (f->kern_length == 0 || left > 0xFFFF || right > 0xFFFF) return 0;
  const uint32_t key = (left << 16) | right;
  int32_t value = 0;
  each_kern_subtable(
      f, [&] { return spend(work); },
      [&](uint64_t sub, bool searched, uint64_t pairs) {
        if (!searched) return true;
        const uint64_t base = sub + KERN_SUBTABLE_HEADER_BYTES;
        const int64_t at = search_pairs(f, base, pairs, key, work);
        if (at == OUT_OF_WORK) return false;
        if (at < 0) return true;
        value = ttf_s16(f, base + KERN_PAIR_BYTES * static_cast<uint64_t>(at) + 4);
        return false;
      });
  return value;
}

[[gnu::flatten]] int32_t ttf_gpos_kerning_counted(const ttf_font* f, uint32_t left, uint32_t right, uint64_t* work) {
  if (f->kern_lookup_count == 0) return 0;
  int32_t sum = 0;
  bool exhausted = false;
  each_kern_lookup(f, [&](uint64_t lookup, uint64_t) {
    const pair_result r = lookup_kerning(f, lookup, left, right, work);
    exhausted = r.answer == pair_answer::exhausted;
    if (r.answer == pair_answer::value) sum += r.value;
    return !exhausted;
  });
  return exhausted ? 0 : sum;
}

int32_t ttf_kern_pair(const ttf_font* f, uint32_t left, uint32_t right) {
  uint64_t work = 0;
  return ttf_kern_pair_counted(f, left, right, &work);
}

int32_t ttf_gpos_kerning(const ttf_font* f, uint32_t left, uint32_t right) {
  uint64_t work = 0;
  return ttf_gpos_kerning_counted(f, left, right, &work);
}

int32_t ttf_kerning(const ttf_font* f, uint32_t left, uint32_t right) {
  if (left > TTF_GLYPH_MASK || right > TTF_GLYPH_MASK) return 0;
  const int32_t v = ttf_kern_pair(f, left, right);
  return v != 0 ? v : ttf_gpos_kerning(f, left, right);
}

bool ttf_has_kerning(const ttf_font* f) { return f->kern_length != 0 || f->kern_lookup_count != 0; }

// Out of line, so that the planned path below inlines only what it uses.
[[gnu::noinline]] int32_t kerning_unplanned(const ttf_font* f, uint32_t left, uint32_t right) {
  return ttf_kerning(f, left, right);
}

[[gnu::flatten]] void ttf_kern_plan_make(ttf_kern_plan& plan, const ttf_font* f) {
  plan.font = f;
  plan.usable = true;
  plan.kern_tables = plan.pos_tables = 0;
  plan_kern_table(plan, f);
  if (plan.usable) plan_gpos(plan, f);
}

// ttf_kerning with the tables' pair-independent reads done: the plan proves that no walk
// reaches the work budget, so the searches count into a local that is never consulted.
[[gnu::flatten]] int32_t ttf_kern_plan_kerning(const ttf_kern_plan& plan, uint32_t left, uint32_t right) {
  const ttf_font* f = plan.font;
  if (!plan.usable) return kerning_unplanned(f, left, right);
  if (left > TTF_GLYPH_MASK || right > TTF_GLYPH_MASK) return 0;
  uint64_t work = 0;
  if (left <= 0xFFFF && right <= 0xFFFF) {
    const uint32_t key = (left << 16) | right;
    for (uint64_t i = 0; i < plan.kern_tables; ++i) {
      const ttf_kern_pair_table& t = plan.kern[i];
      const uint8_t* p = t.direct;
      const int64_t at = p != nullptr ? planned_search(t.count, &work, [&](uint64_t mid) {
        return order(ttf_be32(p + KERN_PAIR_BYTES * mid), key);
      }) : search_pairs(f, t.pairs, t.count, key, &work);
      if (at < 0) continue;
      const int32_t v = ttf_s16(f, t.pairs + KERN_PAIR_BYTES * static_cast<uint64_t>(at) + 4);
      if (v != 0) return v;
      break;  // the first hit ends the kern table, even with 0
    }
  }
  int32_t sum = 0;
  uint64_t answered = UINT64_MAX;  // the lookup whose subtable has answered
  for (uint64_t i = 0; i < plan.pos_tables; ++i) {
    const ttf_kern_pos_table& t = plan.pos[i];
    if (t.lookup == answered) continue;
    const pair_result r = pair_adjustment(f, t, left, right, &work);
    if (r.answer == pair_answer::none) continue;
    sum += r.value;
    answered = t.lookup;
  }
  return sum;
}

}  // namespace tarn
