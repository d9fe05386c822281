// The editor's tokenizer: the rules by case, the token colours, and the tokenizer against a
// regular-expression form of its rules in Python on many random lines of the bytes that decide
// between the rules.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "gadra/editor_model.h"
#include "gadra/editor_syntax.h"
#include "gadra/tests/editor_fixture.h"
#include "theme/roles.h"

using namespace gadra;
using editor_test::EditorTest;

namespace {

constexpr uint64_t E = 1;
constexpr uint64_t ORACLE_LINES = 100000;
// Lines go to the editor a chunk at a time, well below its line limit.
constexpr uint64_t CHUNK_LINES = 5000;
// This order fixes the order of the oracle's rows: the values go to the script as its last
// arguments, and the comparison walks them again with one running row number. Syntaxes 1 and 2
// have rules in the script; for others it gives each non-empty line as one plain token.
constexpr uint64_t SYNTAXES[] = {SYNTAX_NONE, SYNTAX_LANGUAGE, SYNTAX_SHELL, SYNTAX_NO_GUTTER};

// Lengths are in bytes, so a two-byte character counts as 2. The defaulted comparison lets
// EXPECT_EQ compare whole vectors of tokens.
struct tok {
  uint64_t length, cls;
  bool operator==(const tok&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of tok;
// without it a failed comparison would show raw bytes.
void PrintTo(const tok& t, std::ostream* os) { *os << "{" << t.length << ", " << t.cls << "}"; }

constexpr uint64_t P = TOKEN_PLAIN, K = TOKEN_KEYWORD, S = TOKEN_STRING, C = TOKEN_COMMENT,
                   N = TOKEN_NUMBER;

// Splits line n as a caller would: each token starts where the one before it ended, from column 0
// to the line's length. An empty line gives an empty vector.
std::vector<tok> tokens_of(uint64_t n) {
  std::vector<tok> out;
  const uint64_t length = editor_line_get(E, n, EL_LENGTH);
  for (uint64_t column = 0; column < length;) {
    const uint64_t t = editor_next_token(E, n, column);
    // A token of length 0 would leave the column where it is and the loop would never end, so it
    // is reported as a failure and the walk stops.
    if (editor_token_length(t) == 0) {
      ADD_FAILURE() << "an empty token before the end of line " << n;
      break;
    }
    out.push_back({editor_token_length(t), editor_token_class(t)});
    column += editor_token_length(t);
  }
  return out;
}

}  // namespace

TEST_F(EditorTest, TokensFollowTheRulesInOrder) {
  struct token_case {
    uint64_t syntax;
    std::string line;
    std::vector<tok> tokens;
  };
  // Two cases worth tracing: in "1e5abc_" the hex letters belong to the number, 6 bytes, and the
  // underscore starts a word of its own; in the unclosed string ending in a backslash all 4 bytes
  // are one string token, since the escape has nothing left to take.
  const token_case cases[] = {
      {1, "a // b", {{1, P}, {1, P}, {4, C}}},
      {2, "echo # x", {{4, K}, {1, P}, {3, C}}},
      {1, "# x", {{1, P}, {1, P}, {1, P}}},
      {2, "a // b", {{1, P}, {1, P}, {1, P}, {1, P}, {1, P}, {1, P}}},
      {1, R"("a\"b" c)", {{6, S}, {1, P}, {1, P}}},
      {1, R"(x 'ab)", {{1, P}, {1, P}, {3, S}}},
      {1, R"('a"b' "c'd")", {{5, S}, {1, P}, {5, S}}},
      {1, R"("ab\)", {{4, S}}},
      {1, "0x1F ", {{4, N}, {1, P}}},
      {1, "12px", {{2, N}, {2, P}}},
      {1, "1e5abc_", {{6, N}, {1, P}}},
      {1, "x12", {{3, P}}},
      {1, "fnord Fn fn", {{5, P}, {1, P}, {2, P}, {1, P}, {2, K}}},
      {1, "not or", {{3, K}, {1, P}, {2, K}}},
      {2, "fn esac", {{2, P}, {1, P}, {4, K}}},
      {1, "caf\xC3\xA9 if", {{5, P}, {1, P}, {2, K}}},
      {1, "a / b", {{1, P}, {1, P}, {1, P}, {1, P}, {1, P}}},
      {1, "a/", {{1, P}, {1, P}}},
      {0, "a // b", {{6, P}}},
      {255, "fn \"x\" 12", {{9, P}}},
      {7, "fn", {{2, P}}},
  };
  for (const token_case& c : cases) {
    SCOPED_TRACE(c.line);
    load(c.line, E);
    editor_state_set(E, ED_SYNTAX, c.syntax);
    EXPECT_EQ(tokens_of(0), c.tokens);
  }
  load("ab", E);
  editor_state_set(E, ED_SYNTAX, SYNTAX_LANGUAGE);
  // Length 0 is the answer for no token: at the end of the line, beyond it, and on a line that
  // does not exist. That is why tokens_of compares the column with the line's length first.
  EXPECT_EQ(editor_next_token(E, 0, 2), editor_token(0, TOKEN_PLAIN));
  EXPECT_EQ(editor_next_token(E, 0, 9), editor_token(0, TOKEN_PLAIN));
  EXPECT_EQ(editor_next_token(E, 5, 0), editor_token(0, TOKEN_PLAIN));  // past the line count
}

TEST_F(EditorTest, KeywordsAreWholeWordsOfTheList) {
  const char* list = editor_keywords(SYNTAX_LANGUAGE);
  // The word is passed with its length and need not end in a NUL, as a word inside an editor line
  // does not.
  const auto is = [&](const char* w) {
    return editor_is_keyword(list, reinterpret_cast<const uint8_t*>(w), std::strlen(w));
  };
  EXPECT_TRUE(is("fn"));
  EXPECT_TRUE(is("not"));  // the last word
  EXPECT_TRUE(is("usize"));
  // A prefix of a word, a word with a letter added and the tail of a word must each fail, which
  // rules out a plain substring search or a comparison that stops at the shorter length.
  EXPECT_FALSE(is("f"));
  EXPECT_FALSE(is("fnx"));
  EXPECT_FALSE(is("n"));  // the end of a word
  EXPECT_FALSE(editor_is_keyword(list, reinterpret_cast<const uint8_t*>("fn"), 0));
  // A null list holds no words. It is what editor_keywords returns for the syntaxes without
  // keywords, so its result can be passed on unchecked.
  EXPECT_FALSE(editor_is_keyword(nullptr, reinterpret_cast<const uint8_t*>("fn"), 2));
  EXPECT_EQ(editor_keywords(SYNTAX_NONE), nullptr);
  EXPECT_EQ(editor_keywords(SYNTAX_NO_GUTTER), nullptr);
  EXPECT_NE(editor_keywords(SYNTAX_SHELL), nullptr);
}

TEST_F(EditorTest, TokenColoursMixTheRolesReadAtEachCall) {
  // The last argument is the second colour's share in eighths, taken for each channel and rounded
  // down: 255 * 6 / 8 is 191, or 0xBF. A share of 0 gives back the first colour.
  EXPECT_EQ(editor_mix(0x000000, 0xFFFFFF, 6), 0xBFBFBFu);
  EXPECT_EQ(editor_mix(0x102030, 0x908070, 0), 0x102030u);
  EXPECT_EQ(editor_mix(0x800000, 0x000080, 4), 0x400040u);
  // With black window text, a mixed colour is just the other role's share. Strings take six
  // eighths of the warning colour, 0x80 to 0x60, and numbers two eighths of the accent, 0xF0 to
  // 0x3C.
  theme::role_set_override(theme::ROLE_WINDOW_TEXT, 0x000000);
  theme::role_set_override(theme::ROLE_WARNING, 0x800000);
  theme::role_set_override(theme::ROLE_ACCENT, 0x0000F0);
  theme::role_set_override(theme::ROLE_TEXT_MUTED, 0x777777);
  theme::role_table_rebuild();
  EXPECT_EQ(editor_token_colour(TOKEN_PLAIN), 0x000000u);
  EXPECT_EQ(editor_token_colour(TOKEN_KEYWORD), 0x0000F0u);
  EXPECT_EQ(editor_token_colour(TOKEN_STRING), 0x600000u);
  EXPECT_EQ(editor_token_colour(TOKEN_COMMENT), 0x777777u);
  EXPECT_EQ(editor_token_colour(TOKEN_NUMBER), 0x00003Cu);
  // A class outside the known ones gets the plain text colour.
  EXPECT_EQ(editor_token_colour(9), 0x000000u);
  // Only the accent changes here, from blue to green. The keyword colour must follow it, so a
  // colour kept from the earlier call would fail.
  theme::role_set_override(theme::ROLE_ACCENT, 0x00F000);
  theme::role_table_rebuild();
  EXPECT_EQ(editor_token_colour(TOKEN_KEYWORD), 0x00F000u);
  theme::role_clear_overrides();
  theme::role_table_rebuild();
}

namespace {

// The tokenizer's rules as regular expressions, tried in order at each position. Argument 1:
// the lines, one per LF; 2 and 3: the keyword lists of syntax 1 and 2. Prints, for each syntax of
// argv[4:] and each line, the tokens as "length.class" apart by blanks.
const char* const PYTHON_TOKENIZER = R"(
import re, sys
lines = open(sys.argv[1], 'rb').read().split(b'\n')
keywords = {1: set(sys.argv[2].encode().split()), 2: set(sys.argv[3].encode().split())}
comment = {1: re.compile(rb'//.*', re.S), 2: re.compile(rb'#.*', re.S)}
string = re.compile(rb'"(?:[^"\\]|\\.)*(?:"|\\)?|' + rb"'(?:[^'\\]|\\.)*(?:'|\\)?", re.S)
number = re.compile(rb'[0-9][0-9a-fA-FxX]*')
word = re.compile(rb'[0-9A-Za-z_\x80-\xff]+')
out = []
for syntax in [int(a) for a in sys.argv[4:]]:
    for line in lines:
        tokens = []
        at = 0
        while at < len(line):
            if syntax not in (1, 2):
                tokens.append('%d.0' % (len(line) - at))
                break
            for rule, cls in ((comment[syntax], 3), (string, 2), (number, 4), (word, None)):
                m = rule.match(line, at)
                if m:
                    if cls is None:
                        cls = 1 if m.group() in keywords[syntax] else 0
                    break
            n = m.end() - at if m else 1
            tokens.append('%d.%d' % (n, cls if m else 0))
            at += n
        out.append(' '.join(tokens))
sys.stdout.write('\n'.join(out) + '\n')
)";

// Quotes, backslashes, slashes, #, digits, hex letters, x, high bytes, blanks, and now and then
// a keyword of either list, so that every rule meets its neighbours.
std::vector<std::string> random_lines(uint64_t seed, uint64_t count) {
  // No line feed may be in here, because the lines are later joined and split at line feeds. The g
  // is a letter that is not a hex digit, so it ends a number and starts a word.
  static const std::string alphabet = "\"'\\/#0123456789abcdefABCDEFxX_ g";
  // The last two are near misses: one begins with a keyword, the other differs from it in case
  // only.
  static const char* const words[] = {"fn", "if", "echo", "in", "not", "esac", "fnord", "Fn"};
  // The standard fixes this generator's output for a given seed, and the plain remainders below
  // avoid library-dependent distributions, so a failing line comes back on every run.
  std::mt19937_64 rng(seed);
  std::vector<std::string> out;
  for (uint64_t i = 0; i < count; i++) {
    std::string line;
    // A line has 0 to 23 pieces. Empty lines are wanted: they must yield an empty row on both
    // sides.
    const uint64_t pieces = rng() % 24;
    for (uint64_t k = 0; k < pieces; k++) {
      // Of ten picks, seven add a character of the alphabet, two a byte from 0x80 to 0xFF and one
      // a whole word. The high bytes are mostly not valid UTF-8, which the word rule does not ask
      // for.
      const uint64_t pick = rng() % 10;
      if (pick < 7) {
        line += alphabet[rng() % alphabet.size()];
      } else if (pick < 9) {
        line += static_cast<char>(0x80 + rng() % 0x80);
      } else {
        line += words[rng() % std::size(words)];
      }
    }
    out.push_back(line);
  }
  return out;
}

// Must match the script's output byte for byte: a keyword of 2 bytes and a blank become "2.1 1.0",
// and no tokens become an empty string.
std::string format_tokens(const std::vector<tok>& tokens) {
  std::string s;
  for (const tok& t : tokens) {
    if (!s.empty()) s += ' ';
    s += std::to_string(t.length) + "." + std::to_string(t.cls);
  }
  return s;
}

}  // namespace

TEST_F(EditorTest, TokensAgreeWithARegularExpressionFormOfTheRules) {
  const std::vector<std::string> lines = random_lines(20261227, ORACLE_LINES);
  const std::string dir = SM_BINARY_DIR;
  const std::string data_path = dir + "/editor_tokens_lines.bin";
  const std::string script_path = dir + "/editor_tokens_oracle.py";
  {
    // The inner scope closes the stream, so that the lines are written out before Python reads
    // them.
    std::ofstream data(data_path, std::ios::binary);
    // The line feed goes between lines, not after the last. The script splits at each one, and a
    // trailing one would add an empty line to every syntax and shift all later rows.
    for (uint64_t i = 0; i < lines.size(); i++) data << (i ? "\n" : "") << lines[i];
  }
  std::ofstream(script_path) << PYTHON_TOKENIZER;
  // The single quotes keep each keyword list, which has blanks between its words, one shell
  // argument; the script splits it again.
  std::string command = "python3 " + script_path + " " + data_path + " '" +
                        editor_keywords(SYNTAX_LANGUAGE) + "' '" + editor_keywords(SYNTAX_SHELL) +
                        "'";
  for (const uint64_t syntax : SYNTAXES) command += " " + std::to_string(syntax);
  std::vector<std::string> theirs;
  if (FILE* p = popen(command.c_str(), "r")) {
    std::string line;
    // The character is held in an int so that EOF stays distinct from every byte value.
    for (int ch; (ch = std::fgetc(p)) != EOF;) {
      if (ch != '\n') {
        line += static_cast<char>(ch);
        continue;
      }
      // A row is stored when its line feed arrives, so the last one counts only because the script
      // ends its output with one.
      theirs.push_back(line);
      line.clear();
    }
    pclose(p);
  }
  // Four syntaxes times 100000 lines make 400000 rows. The check must stop the test, since a
  // missing interpreter or a script that failed leaves fewer rows than the loops below index.
  ASSERT_EQ(theirs.size(), std::size(SYNTAXES) * ORACLE_LINES)
      << "python3 must be installed to run the oracle";

  uint64_t compared = 0, differ = 0, row = 0;
  for (const uint64_t syntax : SYNTAXES) {
    // CHUNK_LINES has to divide ORACLE_LINES, here into 20 chunks, because the inner loops take a
    // full chunk each time without checking for the end of the lines.
    for (uint64_t first = 0; first < lines.size(); first += CHUNK_LINES) {
      std::string chunk;
      for (uint64_t i = first; i < first + CHUNK_LINES; i++) chunk += (i > first ? "\n" : "") + lines[i];
      // A load that took only part of the chunk would leave lines missing, and the mismatches
      // would look like tokenizer errors.
      ASSERT_EQ(load(chunk, E), chunk.size());
      editor_state_set(E, ED_SYNTAX, syntax);
      for (uint64_t n = 0; n < CHUNK_LINES; n++, row++) {
        const std::string ours = format_tokens(tokens_of(n));
        compared++;
        // The counter goes up only for rows that differ, as the first condition guards it. All of
        // them are counted, but only the first five are printed.
        if (ours != theirs[row] && differ++ < 5) {
          ADD_FAILURE() << "syntax " << syntax << ", line " << (first + n) << " '"
                        << lines[first + n] << "': ours " << ours << ", python " << theirs[row];
        }
      }
    }
  }
  // Shows that the loops reached every row, so that zero differences cannot come from having
  // compared nothing.
  EXPECT_EQ(compared, std::size(SYNTAXES) * ORACLE_LINES);
  EXPECT_EQ(differ, 0u);
}
