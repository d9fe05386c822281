// The editor's syntax highlighting: a tokenizer that works on one line at a time for the
// system's own programming language (syntax 1) and shell scripts (syntax 2), the keyword lists,
// and the classic editor's token colours. Nothing carries over between lines: a string or a
// comment ends with its line. Any other syntax gives the rest of a line as one plain token.
#pragma once

#include <cstdint>

#include "gadra/editor_model.h"

namespace gadra {

enum editor_token_class : uint64_t {
  TOKEN_PLAIN = 0,
  TOKEN_KEYWORD = 1,
  TOKEN_STRING = 2,
  TOKEN_COMMENT = 3,
  TOKEN_NUMBER = 4,
};

constexpr uint64_t SYNTAX_NONE = 0;
constexpr uint64_t SYNTAX_LANGUAGE = 1;
constexpr uint64_t SYNTAX_SHELL = 2;
constexpr uint64_t SYNTAX_NO_GUTTER = 255;

// A token travels as (length in bytes << 8) | class.
inline uint64_t editor_token(uint64_t length, uint64_t cls) { return length << 8 | cls; }
inline uint64_t editor_token_length(uint64_t token) { return token >> 8; }
inline uint64_t editor_token_class(uint64_t token) { return token & 0xFF; }

// The token of line n that starts at the byte column; length 0 at or past the line's end.
uint64_t editor_next_token(const editor_set& s, uint64_t e, uint64_t n, uint64_t column);
uint64_t editor_next_token(uint64_t e, uint64_t n, uint64_t column);

// The syntax's keywords, one string of words apart by single spaces; null for a syntax without.
const char* editor_keywords(uint64_t syntax);
// Whether the count bytes are one whole word of the list (case-sensitive).
bool editor_is_keyword(const char* list, const uint8_t* bytes, uint64_t count);

// Per channel (a x (8 - w) + b x w) / 8 of two 0xRRGGBB colours.
uint64_t editor_mix(uint64_t a, uint64_t b, uint64_t w);
// The classic editor's colour of a token class, read from the colour roles at each call so
// that a theme change shows at the next paint.
uint64_t editor_token_colour(uint64_t cls);

}  // namespace gadra
