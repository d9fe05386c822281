// The editor's tokenizer, keyword lists and token colours.
#include "gadra/editor_syntax.h"

#include "gadra/editor_store.h"
#include "theme/roles.h"

namespace gadra {
namespace {

// Words must stay exactly one space apart, as editor_is_keyword steps over a single space to reach
// the next word. The space closing the first literal counts too: without it the joined string
// would hold "u64i64" and match neither word.
const char* const LANGUAGE_KEYWORDS =
    "fn let var const if else while return struct import export profile true false bool u8 u64 "
    "i64 usize as pub static mut match for in break continue type enum impl self and or not";
const char* const SHELL_KEYWORDS =
    "if then else elif fi for while do done case esac function return local export echo cd set "
    "unset read exit break continue in shift test";

// Mixing weights toward the second colour, in eighths.
constexpr uint64_t STRING_TOWARD_WARNING = 6;
constexpr uint64_t NUMBER_TOWARD_TEXT = 6;

bool is_digit(uint8_t b) { return b >= '0' && b <= '9'; }

// Looser than a number's grammar: after a first digit, hex letters and x count anywhere, so 0xFF
// is one token, while 1.5 splits into a number, a plain dot and a number.
bool is_number_byte(uint8_t b) {
  return is_digit(b) || (b >= 'a' && b <= 'f') || (b >= 'A' && b <= 'F') || b == 'x' || b == 'X';
}

// Needs at < length. Only the second slash can lie past the line's end, so only it is checked.
bool starts_comment(uint64_t syntax, const uint8_t* text, uint64_t at, uint64_t length) {
  if (syntax == SYNTAX_SHELL) return text[at] == '#';
  return text[at] == '/' && at + 1 < length && text[at + 1] == '/';
}

// A backslash hides the byte after it; without its closing quote the string runs to the end.
uint64_t string_end(const uint8_t* text, uint64_t at, uint64_t length) {
  const uint8_t quote = text[at];
  uint64_t i = at + 1;
  while (i < length) {
    if (text[i] == '\\') {
      // May step past the end when the backslash is the line's last byte: for a quote, a letter
      // and a backslash (length 3) i goes from 2 to 4. The loop then ends and length is returned,
      // not i, so the token stays inside the line.
      i += 2;
    } else if (text[i++] == quote) {
      return i;
    }
  }
  return length;
}

template <typename Pred>
uint64_t run_end(const uint8_t* text, uint64_t at, uint64_t length, Pred pred) {
  while (at < length && pred(text[at])) at++;
  return at;
}

}  // namespace

// Keeps no state between calls, so a caller starts at column 0 and advances by each returned
// length. A column inside a string or comment would be read as if a token began there.
uint64_t editor_next_token(const editor_set& s, uint64_t e, uint64_t n, uint64_t column) {
  const uint64_t length = editor_line_get(s, e, n, EL_LENGTH);
  const uint64_t syntax = editor_state_get(s, e, ED_SYNTAX);
  // The column test also guards what follows: text[column] is not read at the line's end, and
  // length - column cannot wrap.
  if (syntax == SYNTAX_NONE || syntax > SYNTAX_SHELL || column >= length) {
    return editor_token(column < length ? length - column : 0, TOKEN_PLAIN);
  }
  const uint8_t* text = editor_row_text(s, e, n);
  const uint8_t c = text[column];
  if (starts_comment(syntax, text, column, length)) {
    return editor_token(length - column, TOKEN_COMMENT);
  }
  if (c == '"' || c == '\'') {
    return editor_token(string_end(text, column, length) - column, TOKEN_STRING);
  }
  if (is_digit(c)) {
    return editor_token(run_end(text, column, length, is_number_byte) - column, TOKEN_NUMBER);
  }
  if (editor_is_word_char(c)) {
    const uint64_t end =
        run_end(text, column, length, [](uint8_t b) { return editor_is_word_char(b); });
    const bool keyword = editor_is_keyword(editor_keywords(syntax), text + column, end - column);
    return editor_token(end - column, keyword ? TOKEN_KEYWORD : TOKEN_PLAIN);
  }
  return editor_token(1, TOKEN_PLAIN);
}

uint64_t editor_next_token(uint64_t e, uint64_t n, uint64_t column) {
  return editor_next_token(editor_classic(), e, n, column);
}

const char* editor_keywords(uint64_t syntax) {
  if (syntax == SYNTAX_LANGUAGE) return LANGUAGE_KEYWORDS;
  if (syntax == SYNTAX_SHELL) return SHELL_KEYWORDS;
  return nullptr;
}

bool editor_is_keyword(const char* list, const uint8_t* bytes, uint64_t count) {
  if (list == nullptr || count == 0) return false;
  const char* word = list;
  for (;;) {
    uint64_t i = 0;
    while (i < count && word[i] != 0 && static_cast<uint8_t>(word[i]) == bytes[i]) i++;
    // Both ends must agree. For "im" against "import" i reaches count, but the next list byte is
    // 'p', so it is no match.
    if (i == count && (word[i] == ' ' || word[i] == 0)) return true;
    while (*word != ' ' && *word != 0) word++;
    if (*word == 0) return false;
    word++;
  }
}

// w must be 0 to 8, as 8 - w would wrap above that. Channels are mixed apart so that none carries
// into its neighbour; 0x00 and 0xFF at w = 6 give 1530 / 8 = 191.
uint64_t editor_mix(uint64_t a, uint64_t b, uint64_t w) {
  uint64_t out = 0;
  for (uint64_t shift = 0; shift <= 16; shift += 8) {
    const uint64_t ca = a >> shift & 0xFF, cb = b >> shift & 0xFF;
    out |= ((ca * (8 - w) + cb * w) / 8 & 0xFF) << shift;
  }
  return out;
}

uint64_t editor_token_colour(uint64_t cls) {
  using namespace theme;
  switch (cls) {
    case TOKEN_KEYWORD: return role_get_colour(ROLE_ACCENT);
    case TOKEN_STRING:
      return editor_mix(role_get_colour(ROLE_WINDOW_TEXT), role_get_colour(ROLE_WARNING),
                        STRING_TOWARD_WARNING);
    case TOKEN_COMMENT: return role_get_colour(ROLE_TEXT_MUTED);
    case TOKEN_NUMBER:
      return editor_mix(role_get_colour(ROLE_ACCENT), role_get_colour(ROLE_WINDOW_TEXT),
                        NUMBER_TOWARD_TEXT);
    default: return role_get_colour(ROLE_WINDOW_TEXT);
  }
}

}  // namespace gadra
