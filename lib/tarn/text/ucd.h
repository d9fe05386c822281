// Unicode character data: the few properties that bidi resolution and Arabic shaping read, in one
// block of memory that each bound painter maps for itself with ucd_load and never changes after.
//
// Block layout (little-endian, regions in this order, UCD_BLOCK_BYTES in all):
//   stage 1     UCD_STAGE1_ENTRIES bytes: stage-2 block number of each 512 code points (cp >> 9)
//   stage 2     UCD_STAGE2_BLOCKS x 32 u16: property-block number of each 16 code points
//   properties  UCD_PROPERTY_BLOCKS x 16 bytes: bits 0-4 bidi class, bits 5-7 joining type
//   pairs       UCD_PAIR_COUNT u64, sorted by code point: bits 0-20 the code point, 21-41 its
//               mirror (for a bracket also its paired bracket), 42-43 bracket type, 44-59 its
//               canonical equivalent (0 for none)
//   forms       UCD_FORM_COUNT records of two u64, sorted by letter: letter, isolated, final and
//               initial forms in 16-bit fields, then the medial form
//   ligatures   UCD_LIGATURE_COUNT u64, sorted by the low 32 bits: first letter, second letter,
//               isolated ligature, final ligature in 16-bit fields
// Identical property blocks and stage-2 blocks are stored once. Every lookup on a null block
// answers 0 (class L, joining type U, nothing else), which is how a painter runs without the data.
#pragma once

#include <cstdint>

namespace tarn {

constexpr uint64_t UCD_STAGE1_ENTRIES = 2176;  // 0x110000 code points / 512
constexpr uint64_t UCD_STAGE2_BLOCKS = 77;
constexpr uint64_t UCD_STAGE2_SPAN = 32;
constexpr uint64_t UCD_PROPERTY_BLOCKS = 344;
constexpr uint64_t UCD_PROPERTY_SPAN = 16;
constexpr uint64_t UCD_PAIR_COUNT = 428;
constexpr uint64_t UCD_FORM_COUNT = 76;
constexpr uint64_t UCD_LIGATURE_COUNT = 72;

constexpr uint64_t UCD_STAGE2_OFFSET = UCD_STAGE1_ENTRIES;
constexpr uint64_t UCD_PROPERTIES_OFFSET = UCD_STAGE2_OFFSET + UCD_STAGE2_BLOCKS * UCD_STAGE2_SPAN * 2;
constexpr uint64_t UCD_PAIRS_OFFSET = UCD_PROPERTIES_OFFSET + UCD_PROPERTY_BLOCKS * UCD_PROPERTY_SPAN;
constexpr uint64_t UCD_FORMS_OFFSET = UCD_PAIRS_OFFSET + UCD_PAIR_COUNT * 8;
constexpr uint64_t UCD_LIGATURES_OFFSET = UCD_FORMS_OFFSET + UCD_FORM_COUNT * 16;
constexpr uint64_t UCD_BLOCK_BYTES = UCD_LIGATURES_OFFSET + UCD_LIGATURE_COUNT * 8;
static_assert(UCD_BLOCK_BYTES == 17824);

constexpr uint32_t UCD_CODE_POINT_LIMIT = 0x110000;

// Bidi classes.
constexpr uint8_t BIDI_L = 0, BIDI_R = 1, BIDI_AL = 2, BIDI_EN = 3, BIDI_ES = 4, BIDI_ET = 5,
                  BIDI_AN = 6, BIDI_CS = 7, BIDI_NSM = 8, BIDI_BN = 9, BIDI_B = 10, BIDI_S = 11,
                  BIDI_WS = 12, BIDI_ON = 13, BIDI_LRE = 14, BIDI_LRO = 15, BIDI_RLE = 16,
                  BIDI_RLO = 17, BIDI_PDF = 18, BIDI_LRI = 19, BIDI_RLI = 20, BIDI_FSI = 21,
                  BIDI_PDI = 22;
// Joining types.
constexpr uint8_t JOIN_U = 0, JOIN_R = 1, JOIN_L = 2, JOIN_D = 3, JOIN_C = 4, JOIN_T = 5;
// Bracket types.
constexpr uint8_t BRACKET_NONE = 0, BRACKET_OPEN = 1, BRACKET_CLOSE = 2;
// Presentation forms.
constexpr uint8_t FORM_ISOLATED = 0, FORM_FINAL = 1, FORM_INITIAL = 2, FORM_MEDIAL = 3;

struct ucd_block;  // opaque: UCD_BLOCK_BYTES of mapped memory

// Maps and fills a block; null when the mapping fails.
const ucd_block* ucd_load();
void ucd_free(const ucd_block* block);

uint8_t ucd_props(const ucd_block* block, uint32_t cp);
uint8_t ucd_bidi_class(const ucd_block* block, uint32_t cp);
uint8_t ucd_joining_type(const ucd_block* block, uint32_t cp);
uint64_t ucd_pair_entry(const ucd_block* block, uint32_t cp);
uint32_t ucd_mirror(const ucd_block* block, uint32_t cp);
uint8_t ucd_bracket_type(const ucd_block* block, uint32_t cp);
uint32_t ucd_paired_bracket(const ucd_block* block, uint32_t cp);
uint32_t ucd_canonical(const ucd_block* block, uint32_t cp);
// Test seam: whether ucd_pair_entry skips the search for code points far from any entry and
// ucd_presentation_form finds its letter by index (on by default), so that the tests can hold
// both to the plain searches.
void ucd_direct_lookups_for_tests(bool enabled);
// form: FORM_ISOLATED .. FORM_MEDIAL. 0 when the letter or the form does not exist.
uint32_t ucd_presentation_form(const ucd_block* block, uint32_t letter, uint32_t form);
// which 0: the isolated ligature, 1: the final one; 0 for anything else or an unknown pair.
uint32_t ucd_ligature(const ucd_block* block, uint32_t first, uint32_t second, uint32_t which);

}  // namespace tarn
