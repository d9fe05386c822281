// Unicode character data block: filled from the generated constant tables (ucd_data.inc, made by
// tools/ucd/gen_ucd.mjs from Unicode 17.0.0) into an anonymous mapping, then only read.
#include "tarn/text/ucd.h"

#include <bit>
#include <cstring>
#include <iterator>

#include "base/syscall.h"

namespace tarn {
namespace {

#include "tarn/text/ucd_data.inc"

static_assert(sizeof(UCD_STAGE1) == UCD_STAGE1_ENTRIES);
static_assert(sizeof(UCD_STAGE2) == UCD_STAGE2_BLOCKS * UCD_STAGE2_SPAN * 2);
static_assert(sizeof(UCD_PROPERTIES) == UCD_PROPERTY_BLOCKS * UCD_PROPERTY_SPAN);
static_assert(sizeof(UCD_PAIRS) == UCD_PAIR_COUNT * 8);
static_assert(sizeof(UCD_FORMS) == UCD_FORM_COUNT * 16);
static_assert(sizeof(UCD_LIGATURES) == UCD_LIGATURE_COUNT * 8);

constexpr uint64_t NR_MMAP = 9;
constexpr uint64_t NR_MUNMAP = 11;
constexpr uint64_t PROT_READ_WRITE = 3;
constexpr uint64_t MAP_PRIVATE_ANONYMOUS = 0x22;

const uint8_t* bytes(const ucd_block* block) { return reinterpret_cast<const uint8_t*>(block); }

// The block is little-endian whatever the machine; these keep it so.
void put_le(uint8_t* p, uint64_t v, unsigned n) {
  for (unsigned i = 0; i < n; i++) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint64_t get_le(const uint8_t* p, unsigned n) {
  uint64_t v = 0;
  for (unsigned i = 0; i < n; i++) v |= static_cast<uint64_t>(p[i]) << (8 * i);
  return v;
}
// The searches read whole words and the property walk halfwords; on a little-endian machine each
// is one load.
template <typename Word>
uint64_t get_le_word(const uint8_t* p) {
  if constexpr (std::endian::native == std::endian::little) {
    Word v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }
  return get_le(p, sizeof(Word));
}
uint64_t get_le64(const uint8_t* p) { return get_le_word<uint64_t>(p); }
uint64_t get_le16(const uint8_t* p) { return get_le_word<uint16_t>(p); }

uint64_t pair_at(const ucd_block* b, uint64_t i) { return get_le64(bytes(b) + UCD_PAIRS_OFFSET + 8 * i); }
uint64_t form_word(const ucd_block* b, uint64_t i) { return get_le64(bytes(b) + UCD_FORMS_OFFSET + 8 * i); }
uint64_t ligature_at(const ucd_block* b, uint64_t i) {
  return get_le64(bytes(b) + UCD_LIGATURES_OFFSET + 8 * i);
}

// Binary search over count entries by key_of(i); the index found or -1.
template <typename KeyOf>
int64_t search(uint64_t count, uint64_t key, KeyOf key_of) {
  uint64_t lo = 0, hi = count;
  while (lo < hi) {
    uint64_t mid = (lo + hi) >> 1;
    uint64_t k = key_of(mid);
    if (k == key) return static_cast<int64_t>(mid);
    if (k < key) lo = mid + 1;
    else hi = mid;
  }
  return -1;
}

// The code points with a pair entry are a few hundred, bunched in a few blocks (the ASCII and
// Latin-1 brackets, the mathematical operators, the CJK and fullwidth brackets), while shaping
// asks for the mirror of every letter at an odd level. One bit for each group of 8 code points
// that holds any entry lets nearly every letter, and the space between words, skip the search;
// the bits up to the last entry take 1 KB. They and the form index below come from the same
// tables that fill every block, so they hold for any block ucd_load made.
constexpr uint32_t PAIR_CODE_POINT_MASK = 0x1FFFFF;
constexpr uint32_t PAIR_GROUP_SHIFT = 3;
constexpr uint32_t PAIR_LAST = UCD_PAIRS[UCD_PAIR_COUNT - 1] & PAIR_CODE_POINT_MASK;
constexpr uint64_t PAIR_GROUP_WORDS = (PAIR_LAST >> PAIR_GROUP_SHIFT) / 64 + 1;

constexpr bool pairs_ascend() {
  for (uint64_t i = 1; i < UCD_PAIR_COUNT; i++) {
    if ((UCD_PAIRS[i - 1] & PAIR_CODE_POINT_MASK) >= (UCD_PAIRS[i] & PAIR_CODE_POINT_MASK)) return false;
  }
  return true;
}
static_assert(pairs_ascend(), "the search and the last entry need the pairs in code point order");

struct pair_groups {
  uint64_t word[PAIR_GROUP_WORDS];
};

constexpr pair_groups make_pair_groups() {
  pair_groups g{};
  for (uint64_t entry : UCD_PAIRS) {
    const uint32_t group = static_cast<uint32_t>(entry & PAIR_CODE_POINT_MASK) >> PAIR_GROUP_SHIFT;
    g.word[group / 64] |= uint64_t{1} << (group % 64);
  }
  return g;
}

constexpr pair_groups PAIR_GROUPS = make_pair_groups();

// The letters with presentation forms are one span of the Arabic block: the record of each,
// plus one (0 for none), by its distance from the first, instead of a search of the records.
constexpr uint32_t FORM_FIRST = UCD_FORMS[0] & 0xFFFF;
constexpr uint32_t FORM_LAST = UCD_FORMS[2 * (UCD_FORM_COUNT - 1)] & 0xFFFF;
constexpr uint32_t FORM_SPAN = FORM_LAST - FORM_FIRST + 1;
static_assert(UCD_FORM_COUNT < 255 && FORM_SPAN <= 1024, "the form index is a small byte table");

constexpr bool forms_ascend() {
  for (uint64_t r = 1; r < UCD_FORM_COUNT; r++) {
    if ((UCD_FORMS[2 * (r - 1)] & 0xFFFF) >= (UCD_FORMS[2 * r] & 0xFFFF)) return false;
  }
  return true;
}
static_assert(forms_ascend(), "the first and last letters bound the span only in letter order");

struct form_index {
  uint8_t record_plus_one[FORM_SPAN];
};

constexpr form_index make_form_index() {
  form_index x{};
  for (uint64_t r = 0; r < UCD_FORM_COUNT; r++) {
    x.record_plus_one[(UCD_FORMS[2 * r] & 0xFFFF) - FORM_FIRST] = static_cast<uint8_t>(r + 1);
  }
  return x;
}

constexpr form_index FORM_INDEX = make_form_index();

bool g_direct_lookups = true;

bool may_have_pair(uint32_t cp) {
  if (!g_direct_lookups) return true;
  if (cp > PAIR_LAST) return false;
  const uint32_t group = cp >> PAIR_GROUP_SHIFT;
  return ((PAIR_GROUPS.word[group / 64] >> (group % 64)) & 1) != 0;
}

}  // namespace

const ucd_block* ucd_load() {
  int64_t r = base::sys_trap6(NR_MMAP, 0, UCD_BLOCK_BYTES, PROT_READ_WRITE, MAP_PRIVATE_ANONYMOUS,
                              static_cast<uint64_t>(-1), 0);
  if (r <= 0) return nullptr;  // an error word
  uint8_t* p = reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(r));
  std::memcpy(p, UCD_STAGE1, sizeof(UCD_STAGE1));
  for (uint64_t i = 0; i < std::size(UCD_STAGE2); i++) put_le(p + UCD_STAGE2_OFFSET + 2 * i, UCD_STAGE2[i], 2);
  std::memcpy(p + UCD_PROPERTIES_OFFSET, UCD_PROPERTIES, sizeof(UCD_PROPERTIES));
  for (uint64_t i = 0; i < UCD_PAIR_COUNT; i++) put_le(p + UCD_PAIRS_OFFSET + 8 * i, UCD_PAIRS[i], 8);
  for (uint64_t i = 0; i < 2 * UCD_FORM_COUNT; i++) put_le(p + UCD_FORMS_OFFSET + 8 * i, UCD_FORMS[i], 8);
  for (uint64_t i = 0; i < UCD_LIGATURE_COUNT; i++) {
    put_le(p + UCD_LIGATURES_OFFSET + 8 * i, UCD_LIGATURES[i], 8);
  }
  return reinterpret_cast<const ucd_block*>(p);
}

void ucd_free(const ucd_block* block) {
  if (!block) return;
  base::sys_trap2(NR_MUNMAP, base::sys_word(block), UCD_BLOCK_BYTES);
}

uint8_t ucd_props(const ucd_block* block, uint32_t cp) {
  if (!block || cp >= UCD_CODE_POINT_LIMIT) return 0;
  const uint8_t* p = bytes(block);
  uint64_t s1 = p[cp >> 9];
  uint64_t s2 = get_le16(p + UCD_STAGE2_OFFSET + 2 * (s1 * UCD_STAGE2_SPAN + ((cp >> 4) & 31)));
  return p[UCD_PROPERTIES_OFFSET + s2 * UCD_PROPERTY_SPAN + (cp & 15)];
}

uint8_t ucd_bidi_class(const ucd_block* block, uint32_t cp) { return ucd_props(block, cp) & 31; }
uint8_t ucd_joining_type(const ucd_block* block, uint32_t cp) { return ucd_props(block, cp) >> 5; }

uint64_t ucd_pair_entry(const ucd_block* block, uint32_t cp) {
  if (!block || !may_have_pair(cp)) return 0;
  int64_t i = search(UCD_PAIR_COUNT, cp, [&](uint64_t m) { return pair_at(block, m) & PAIR_CODE_POINT_MASK; });
  return i < 0 ? 0 : pair_at(block, static_cast<uint64_t>(i));
}

uint32_t ucd_mirror(const ucd_block* block, uint32_t cp) {
  uint32_t m = static_cast<uint32_t>((ucd_pair_entry(block, cp) >> 21) & 0x1FFFFF);
  return m ? m : cp;
}

uint8_t ucd_bracket_type(const ucd_block* block, uint32_t cp) {
  return static_cast<uint8_t>((ucd_pair_entry(block, cp) >> 42) & 3);
}

uint32_t ucd_paired_bracket(const ucd_block* block, uint32_t cp) {
  uint64_t e = ucd_pair_entry(block, cp);
  return ((e >> 42) & 3) ? static_cast<uint32_t>((e >> 21) & 0x1FFFFF) : 0;
}

uint32_t ucd_canonical(const ucd_block* block, uint32_t cp) {
  uint32_t c = static_cast<uint32_t>((ucd_pair_entry(block, cp) >> 44) & 0xFFFF);
  return c ? c : cp;
}

uint32_t ucd_presentation_form(const ucd_block* block, uint32_t letter, uint32_t form) {
  if (!block || letter > 0xFFFF || form > FORM_MEDIAL) return 0;
  int64_t i = -1;
  if (!g_direct_lookups) {
    i = search(UCD_FORM_COUNT, letter, [&](uint64_t m) { return form_word(block, 2 * m) & 0xFFFF; });
  } else if (letter >= FORM_FIRST && letter <= FORM_LAST) {
    i = static_cast<int64_t>(FORM_INDEX.record_plus_one[letter - FORM_FIRST]) - 1;
  }
  if (i < 0) return 0;
  uint64_t r = static_cast<uint64_t>(i);
  if (form == FORM_MEDIAL) return static_cast<uint32_t>(form_word(block, 2 * r + 1));
  return static_cast<uint32_t>((form_word(block, 2 * r) >> (16 * (form + 1))) & 0xFFFF);
}

uint32_t ucd_ligature(const ucd_block* block, uint32_t first, uint32_t second, uint32_t which) {
  if (!block || first > 0xFFFF || second > 0xFFFF || which > 1) return 0;
  uint64_t key = first | (static_cast<uint64_t>(second) << 16);
  int64_t i = search(UCD_LIGATURE_COUNT, key, [&](uint64_t m) { return ligature_at(block, m) & 0xFFFFFFFF; });
  if (i < 0) return 0;
  return static_cast<uint32_t>((ligature_at(block, static_cast<uint64_t>(i)) >> (32 + 16 * which)) & 0xFFFF);
}

void ucd_direct_lookups_for_tests(bool enabled) { g_direct_lookups = enabled; }

}  // namespace tarn
