// Line-break opportunities of UTF-8 text by the Unicode Line Breaking Algorithm (the rules of its
// revision for Unicode 15.0, with the numeric rule in its regular-expression form). Owns the table
// of line-break classes and writes a break map: one byte per byte of the text telling, at the first
// byte of each character, whether a line may (1) or must (2) break before it.
//
// Table entries (LINEBREAK_RANGES 64-bit words, sorted, not overlapping): bits 0-20 first code
// point, 21-41 last code point, 42-47 class, 48 East Asian wide (F, W or H), 49 Extended_Pictographic
// and unassigned. Code points in no range are AL with no flags; a null table makes everything AL.
#pragma once

#include <cstdint>

namespace tarn {

constexpr uint64_t LINEBREAK_RANGES = 2053;
constexpr uint64_t LINEBREAK_TABLE_BYTES = LINEBREAK_RANGES * 8;  // 16,424

// Line-break classes.
constexpr uint8_t LB_AL = 0, LB_BA = 1, LB_BB = 2, LB_BK = 3, LB_CB = 4, LB_CL = 5, LB_CM = 6,
                  LB_CP = 7, LB_CR = 8, LB_EB = 9, LB_EM = 10, LB_EX = 11, LB_GL = 12, LB_H2 = 13,
                  LB_H3 = 14, LB_HL = 15, LB_HY = 16, LB_ID = 17, LB_IN = 18, LB_IS = 19, LB_JL = 20,
                  LB_JT = 21, LB_JV = 22, LB_LF = 23, LB_NL = 24, LB_NS = 25, LB_NU = 26, LB_OP = 27,
                  LB_PO = 28, LB_PR = 29, LB_QU = 30, LB_RI = 31, LB_SP = 32, LB_SY = 33, LB_WJ = 34,
                  LB_ZW = 35, LB_ZWJ = 36, LB_B2 = 37;
constexpr uint8_t LB_NONE = 255;  // before the start, after the end
constexpr uint8_t LB_CLASS_COUNT = 38;

// Properties byte of linebreak_lookup.
constexpr uint8_t LB_PROP_CLASS_MASK = 0x3F;
constexpr uint8_t LB_PROP_WIDE = 0x40;
constexpr uint8_t LB_PROP_PICTO = 0x80;

// Break map values.
constexpr uint8_t LB_NO_BREAK = 0, LB_ALLOWED = 1, LB_MANDATORY = 2;

struct linebreak_table;  // opaque: LINEBREAK_TABLE_BYTES from the page allocator

// Takes the table's pages and fills them; null when the allocation fails.
const linebreak_table* linebreak_load();
void linebreak_free(const linebreak_table* table);

uint8_t linebreak_lookup(const linebreak_table* table, uint32_t cp);
uint8_t linebreak_class(const linebreak_table* table, uint32_t cp);

// Writes len + 1 bytes into out.
void linebreak_map(const linebreak_table* table, const uint8_t* text, uint64_t len, uint8_t* out);

// The state the pair rules read besides the two classes.
struct linebreak_context {
  uint8_t before_spaces;   // the class before a run of spaces
  uint8_t prev2;           // the class before prev
  uint32_t regional_count;  // regional indicators in a row, prev included
  uint8_t number_state;    // 1 inside a number, 2 after its closing punctuation
  uint8_t lookahead;       // the class after cur when prev is PR/PO and cur OP/HY, else LB_NONE
  bool prev_wide, cur_wide, prev_picto;
};
// 1 when a break is allowed between prev and cur (after the hard-break, space and combining-mark
// rules have been applied by the caller), else 0.
uint8_t linebreak_pair(uint8_t prev, uint8_t cur, const linebreak_context& ctx);

// The break map read one character at a time, in the order linebreak_map writes it, so that a
// reader who stops early (a wrapper at the end of its line) pays only for what it read.
struct linebreak_cursor {
  const linebreak_table* table;
  const uint8_t* text;
  uint64_t len;
  uint64_t pos, step;  // the character last read and its length
  linebreak_context ctx;
  uint8_t prev, prev_raw;
  uint32_t range_first, range_last;  // the table range last looked up
  uint8_t range_props;
};
// Reads the first character, which has no map byte.
void linebreak_cursor_start(linebreak_cursor* c, const linebreak_table* table, const uint8_t* text,
                            uint64_t len);
// The next character's start and its map byte; false at the end of the text.
bool linebreak_cursor_next(linebreak_cursor* c, uint64_t* pos, uint8_t* value);

// The class of the first character at or after pos that is neither CM nor ZWJ; LB_NONE at the end.
uint8_t linebreak_peek_class(const linebreak_table* table, const uint8_t* text, uint64_t len,
                             uint64_t pos);

// Strict UTF-8 at pos: the code point, U+FFFD (length 1) for anything malformed or cut off.
uint32_t linebreak_decode_utf8(const uint8_t* text, uint64_t len, uint64_t pos, uint64_t* out_len);

inline bool linebreak_is_hard(uint8_t c) { return c == LB_BK || c == LB_CR || c == LB_LF || c == LB_NL; }
inline bool linebreak_is_alpha(uint8_t c) { return c == LB_AL || c == LB_HL; }
inline bool linebreak_is_hangul(uint8_t c) {
  return c == LB_JL || c == LB_JT || c == LB_JV || c == LB_H2 || c == LB_H3;
}

}  // namespace tarn
