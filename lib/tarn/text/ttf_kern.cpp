// Kerning from the kern table and from GPOS pair adjustments (types 2, and 2 inside type 9
// extensions). Only the XAdvance of the first glyph's value record is used; placements, device
// tables, lookup flags and the second value record are ignored.
#include "tarn/text/ttf_kern.h"

#include <bit>

namespace tarn {

namespace {

constexpr uint32_t GPOS_PAIR_ADJUSTMENT = 2;
constexpr uint32_t GPOS_EXTENSION = 9;
constexpr uint32_t KERN_COVERAGE_HORIZONTAL = 0x0001;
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

// The searches count their work in a local: font bytes may alias the caller's counter, so
// counting through the pointer would store and reload it around every read. A search whose
// records all lie inside the font reads them without the per-read end test.

// Whether the n bytes from offset lie inside the font (overflow-safe).
bool inside(const ttf_font* f, uint64_t offset, uint64_t n) {
  return offset <= f->length && f->length - offset >= n;
}

uint32_t be16(const uint8_t* p) { return (uint32_t{p[0]} << 8) | p[1]; }
uint32_t be32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// Binary search over `count` records of `size` bytes from `base`, keyed by the u16 at their
// start. Returns the record's index or -1; -2 when the budget ran out.
int64_t search_u16(const ttf_font* f, uint64_t base, uint64_t count, uint64_t size, uint32_t key,
                   uint64_t* work) {
  uint64_t spent = *work;
  int64_t found = -1;
  const bool direct = count == 0 || inside(f, base, (count - 1) * size + 2);
  uint64_t lo = 0, hi = count;
  while (lo < hi) {
    if (!spend(&spent)) {
      found = -2;
      break;
    }
    const uint64_t mid = lo + (hi - lo) / 2;
    const uint64_t at = base + mid * size;
    const uint32_t v = direct ? be16(f->data + at) : ttf_u16(f, at);
    if (v == key) {
      found = static_cast<int64_t>(mid);
      break;
    }
    if (v < key) lo = mid + 1; else hi = mid;
  }
  *work = spent;
  return found;
}

// Range records (start, end, value) of 6 bytes from `base`: the record holding glyph, or -1/-2.
int64_t search_range(const ttf_font* f, uint64_t base, uint64_t count, uint32_t glyph,
                     uint64_t* work) {
  uint64_t spent = *work;
  int64_t found = -1;
  const bool direct = count == 0 || inside(f, base, 6 * (count - 1) + 4);
  uint64_t lo = 0, hi = count;
  while (lo < hi) {
    if (!spend(&spent)) {
      found = -2;
      break;
    }
    const uint64_t mid = lo + (hi - lo) / 2;
    const uint64_t rec = base + 6 * mid;
    const uint32_t start = direct ? be16(f->data + rec) : ttf_u16(f, rec);
    const uint32_t end = direct ? be16(f->data + rec + 2) : ttf_u16(f, rec + 2);
    if (glyph < start) {
      hi = mid;
    } else if (glyph > end) {
      lo = mid + 1;
    } else {
      found = static_cast<int64_t>(mid);
      break;
    }
  }
  *work = spent;
  return found;
}

// Coverage index of glyph, -1 when not covered, -2 when out of budget.
int64_t coverage_index(const ttf_font* f, uint64_t cov, uint32_t glyph, uint64_t* work) {
  const uint32_t format = ttf_u16(f, cov);
  const uint64_t count = ttf_u16(f, cov + 2);
  if (format == 1) return search_u16(f, cov + 4, count, 2, glyph, work);
  if (format != 2) return -1;
  const int64_t r = search_range(f, cov + 4, count, glyph, work);
  if (r < 0) return r;
  const uint64_t rec = cov + 4 + 6 * static_cast<uint64_t>(r);
  return ttf_u16(f, rec + 4) + (glyph - ttf_u16(f, rec));
}

// Class of glyph; -2 when out of budget.
int64_t class_of(const ttf_font* f, uint64_t def, uint32_t glyph, uint64_t* work) {
  const uint32_t format = ttf_u16(f, def);
  if (format == 1) {
    const uint32_t start = ttf_u16(f, def + 2);
    const uint32_t count = ttf_u16(f, def + 4);
    if (glyph < start || glyph - start >= count) return 0;
    return ttf_u16(f, def + 6 + 2 * static_cast<uint64_t>(glyph - start));
  }
  if (format != 2) return 0;
  const int64_t r = search_range(f, def + 4, ttf_u16(f, def + 2), glyph, work);
  if (r == -2) return -2;
  if (r < 0) return 0;
  return ttf_u16(f, def + 4 + 6 * static_cast<uint64_t>(r) + 4);
}

uint64_t value_record_bytes(uint32_t format) { return 2 * std::popcount(format & 0xFF); }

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

pair_result pair_adjustment(const ttf_font* f, uint64_t sub, uint32_t first, uint32_t second,
                            uint64_t* work) {
  const uint32_t format = ttf_u16(f, sub);
  if (format != 1 && format != 2) return {pair_answer::none, 0};
  const int64_t index = coverage_index(f, sub + ttf_u16(f, sub + 2), first, work);
  if (index == -2) return {pair_answer::exhausted, 0};
  if (index < 0) return {pair_answer::none, 0};
  const uint32_t vf1 = ttf_u16(f, sub + 4);
  const uint32_t vf2 = ttf_u16(f, sub + 6);
  const uint64_t size1 = value_record_bytes(vf1);
  const uint64_t size2 = value_record_bytes(vf2);
  if (format == 1) {
    const uint64_t set = sub + ttf_u16(f, sub + 10 + 2 * static_cast<uint64_t>(index));
    const uint64_t rec_bytes = 2 + size1 + size2;
    const int64_t r = search_u16(f, set + 2, ttf_u16(f, set), rec_bytes, second, work);
    if (r == -2) return {pair_answer::exhausted, 0};
    if (r < 0) return {pair_answer::none, 0};
    return {pair_answer::value, x_advance(f, set + 2 + rec_bytes * static_cast<uint64_t>(r) + 2, vf1)};
  }
  const int64_t c1 = class_of(f, sub + ttf_u16(f, sub + 8), first, work);
  const int64_t c2 = class_of(f, sub + ttf_u16(f, sub + 10), second, work);
  if (c1 == -2 || c2 == -2) return {pair_answer::exhausted, 0};
  const uint64_t class1_count = ttf_u16(f, sub + 12);
  const uint64_t class2_count = ttf_u16(f, sub + 14);
  if (static_cast<uint64_t>(c1) >= class1_count || static_cast<uint64_t>(c2) >= class2_count) {
    return {pair_answer::value, 0};
  }
  const uint64_t cell = static_cast<uint64_t>(c1) * class2_count + static_cast<uint64_t>(c2);
  return {pair_answer::value, x_advance(f, sub + 16 + (size1 + size2) * cell, vf1)};
}

// One lookup's answer for the pair: the first subtable that answers decides.
pair_result lookup_kerning(const ttf_font* f, uint64_t lookup, uint32_t first, uint32_t second,
                           uint64_t* work) {
  const uint32_t type = ttf_u16(f, lookup);
  const uint64_t count = ttf_u16(f, lookup + 4);
  for (uint64_t i = 0; i < count; ++i) {
    if (!spend(work)) return {pair_answer::exhausted, 0};
    uint64_t sub = lookup + ttf_u16(f, lookup + 6 + 2 * i);
    uint32_t real_type = type;
    if (type == GPOS_EXTENSION) {
      real_type = ttf_u16(f, sub + 2);
      sub += ttf_u32(f, sub + 4);
    }
    if (real_type != GPOS_PAIR_ADJUSTMENT) continue;
    const pair_result r = pair_adjustment(f, sub, first, second, work);
    if (r.answer != pair_answer::none) return r;
  }
  return {pair_answer::none, 0};
}

}  // namespace

void ttf_gpos_collect(ttf_font* f) {
  f->kern_lookup_count = 0;
  const uint64_t gpos = f->gpos_offset;
  if (ttf_u16(f, gpos) != 1) return;
  const uint64_t features = gpos + ttf_u16(f, gpos + 6);
  const uint64_t count = ttf_u16(f, features);
  uint64_t budget = TTF_GPOS_COLLECT_BUDGET;
  for (uint64_t i = 0; i < count && budget > 0; ++i) {
    const uint64_t rec = features + 2 + 6 * i;
    --budget;
    if (!tag_is_kern(f, rec)) continue;
    const uint64_t table = features + ttf_u16(f, rec + 4);
    const uint64_t n = ttf_u16(f, table + 2);
    for (uint64_t k = 0; k < n && budget > 0; ++k, --budget) {
      insert_lookup(f, ttf_u16(f, table + 4 + 2 * k));
    }
  }
}

int32_t ttf_kern_pair_counted(const ttf_font* f, uint32_t left, uint32_t right, uint64_t* work) {
  if (f->kern_length == 0 || left > 0xFFFF || right > 0xFFFF) return 0;
  const uint32_t key = (left << 16) | right;
  const uint64_t tables = ttf_u16(f, f->kern_offset + 2);
  uint64_t sub = f->kern_offset + 4;
  for (uint64_t t = 0; t < tables; ++t) {
    if (!spend(work)) return 0;
    const uint64_t length = ttf_u16(f, sub + 2);
    const uint32_t coverage = ttf_u16(f, sub + 4);
    if ((coverage & KERN_COVERAGE_HORIZONTAL) && (coverage >> 8) == 0) {
      uint64_t spent = *work;
      uint64_t lo = 0, hi = ttf_u16(f, sub + 6);
      const bool direct = hi == 0 || inside(f, sub + 14, KERN_PAIR_BYTES * (hi - 1) + 4);
      while (lo < hi) {
        if (!spend(&spent)) {
          *work = spent;
          return 0;
        }
        const uint64_t mid = lo + (hi - lo) / 2;
        const uint64_t pair = sub + 14 + KERN_PAIR_BYTES * mid;
        const uint32_t k = direct ? be32(f->data + pair) : ttf_u32(f, pair);
        if (k == key) {
          *work = spent;
          return ttf_s16(f, pair + 4);
        }
        if (k < key) lo = mid + 1; else hi = mid;
      }
      *work = spent;
    }
    if (length == 0) break;
    sub += length;
  }
  return 0;
}

int32_t ttf_gpos_kerning_counted(const ttf_font* f, uint32_t left, uint32_t right, uint64_t* work) {
  if (f->kern_lookup_count == 0) return 0;
  const uint64_t list = f->gpos_offset + ttf_u16(f, f->gpos_offset + 8);
  const uint64_t lookups = ttf_u16(f, list);
  int32_t sum = 0;
  for (uint64_t i = 0; i < f->kern_lookup_count; ++i) {
    const uint64_t index = f->kern_lookups[i];
    if (index >= lookups) continue;
    const uint64_t lookup = list + ttf_u16(f, list + 2 + 2 * index);
    const pair_result r = lookup_kerning(f, lookup, left, right, work);
    if (r.answer == pair_answer::exhausted) return 0;
    if (r.answer == pair_answer::value) sum += r.value;
  }
  return sum;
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

}  // namespace tarn
