// The UTF-8 decoder: the boundary table, the Unicode Standard's maximal-subpart example, and a
// differential run against Python's decoder (its "replace" handler substitutes maximal subparts).
#include "base/utf8.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using decoded = std::vector<std::pair<uint64_t, uint64_t>>;  // code point, length

// Walks the text as a real caller would, stepping by each reported length, so the result shows
// both the decoded values and where decoding resumes after an error.
decoded decode_all(const std::string& bytes) {
  decoded out;
  for (uint64_t i = 0; i < bytes.size();) {
    const uint64_t packed = base::utf8_decode(bytes.data(), bytes.size(), i);
    const uint64_t n = base::utf8_len_of(packed);
    // A zero length would leave i where it is and the loop would never end, so the walk stops and
    // the test fails here.
    if (n == 0) {
      ADD_FAILURE() << "length 0 inside the text at " << i;
      break;
    }
    out.emplace_back(base::utf8_cp_of(packed), n);
    i += n;
  }
  return out;
}

// Ill-formed input decodes to this value, but so does a well-formed EF BF BD; only the length of 1
// or 2 tells some of the errors apart.
constexpr uint64_t R = 0xFFFD;

// Every row is a whole text with the full list of steps expected from it. E2 82 gives one {R, 2},
// because 82 is a valid second byte after E2 and only the third is absent. ED A0 80 gives three
// {R, 1}: A0 lies outside the 80 to 9F allowed after ED, so the lead is replaced alone and A0 and
// 80 then count as lone continuation bytes.
TEST(Utf8, Table) {
  const struct {
    const char* name;
    std::string bytes;
    decoded expect;
  } cases[] = {
      {"one of each length", "\x41\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
       {{0x41, 1}, {0xE9, 2}, {0x20AC, 3}, {0x1F600, 4}}},
      {"overlong NUL", "\xC0\x80", {{R, 1}, {R, 1}}},
      {"surrogate", "\xED\xA0\x80", {{R, 1}, {R, 1}, {R, 1}}},
      {"truncated three at the end", "\xE2\x82", {{R, 2}}},
      {"three cut by ASCII", "\xE2\x41", {{R, 1}, {0x41, 1}}},
      {"truncated four at the end", "\xF0\x9F\x98", {{R, 3}}},
      {"above U+10FFFF", "\xF4\x90\x80\x80", {{R, 1}, {R, 1}, {R, 1}, {R, 1}}},
      {"lone continuation", "\x80", {{R, 1}}},
      {"NUL is a character", std::string("\0a", 2), {{0, 1}, {0x61, 1}}},
      {"last of each length", "\x7F\xDF\xBF\xEF\xBF\xBF\xF4\x8F\xBF\xBF",
       {{0x7F, 1}, {0x7FF, 2}, {0xFFFF, 3}, {0x10FFFF, 4}}},
      {"first of each length", "\xC2\x80\xE0\xA0\x80\xF0\x90\x80\x80",
       {{0x80, 2}, {0x800, 3}, {0x10000, 4}}},
      {"overlong three", "\xE0\x9F\xBF", {{R, 1}, {R, 1}, {R, 1}}},
      {"leads F5 and FF", "\xF5\xFF", {{R, 1}, {R, 1}}},
      {"the maximal-subpart example", "\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
       {{0x61, 1}, {R, 3}, {R, 2}, {R, 1}, {0x62, 1}, {R, 1}, {0x63, 1}, {R, 1}, {R, 1}, {0x64, 1}}},
  };
  // The row's name goes into the message, since the compared lists alone do not tell which case
  // failed.
  for (const auto& c : cases) EXPECT_EQ(decode_all(c.bytes), c.expect) << c.name;
}

// Position 2 is just past the two characters, where the array still holds its NUL. The result must
// be 0 there, unlike the {0, 1} of a NUL inside the length.
TEST(Utf8, EndOfText) {
  const char text[] = "ab";
  EXPECT_EQ(base::utf8_decode(text, 2, 2), 0u);
  EXPECT_EQ(base::utf8_seq_len(text, 2, 2), 0u);
  // A position far past the end must be caught before the bytes left are computed, since 2 - 99
  // would wrap to a huge unsigned count.
  EXPECT_EQ(base::utf8_decode(text, 2, 99), 0u);
  EXPECT_EQ(base::utf8_seq_len(text, 2, 1), 1u);
  // The length bounds the read: a lead byte at the last position never looks past it.
  EXPECT_EQ(base::utf8_decode("\xC3\xA9", 1, 0), base::utf8_pack(R, 1));
}

TEST(Utf8, Accessors) {
  // The length sits in the low three bits and the code point above them: 0x20AC shifted by 3 is
  // 0x10560, and with the length it becomes 0x10563.
  EXPECT_EQ(base::utf8_pack(0x20AC, 3), (0x20ACu << 3) | 3);
  // Where char is signed, 0xFF read as a char would widen to -1, so the byte has to be read as
  // unsigned to give 255.
  EXPECT_EQ(base::utf8_byte_at("\xFF", 0), 255u);
  // Both ends of the continuation range and the neighbour just outside each end.
  EXPECT_TRUE(base::utf8_is_cont(0x80));
  EXPECT_TRUE(base::utf8_is_cont(0xBF));
  EXPECT_FALSE(base::utf8_is_cont(0x7F));
  EXPECT_FALSE(base::utf8_is_cont(0xC0));
}

// A byte soup that reaches every branch often: well-formed characters of every length, their
// truncations, and bytes of every class.
std::string random_corpus(uint32_t seed, size_t target) {
  // The fixed seed makes a failing run repeatable with the same build.
  std::mt19937 rng(seed);
  std::string out;
  // Encodes by the size of cp alone and does not refuse surrogates. 0x20AC takes the three-byte
  // branch: E0 | 2, 80 | 2 and 80 | 2C give E2 82 AC.
  auto put_cp = [&out](uint32_t cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | cp >> 6);
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | cp >> 12);
      out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | cp >> 18);
      out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
      out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  };
  // The target is a minimum: the last piece, four bytes at most, may run up to three bytes past
  // it.
  while (out.size() < target) {
    switch (rng() % 6) {
      case 0: out += static_cast<char>(rng() % 0x80); break;
      case 1: out += static_cast<char>(rng() % 256); break;
      case 2: out += static_cast<char>(0x80 + rng() % 0x40); break;
      case 3: out += static_cast<char>(0xC0 + rng() % 0x40); break;
      case 4: {
        // The limit is drawn first so that short characters stay frequent; a single draw below
        // 0x110000 would give a four-byte character about 16 times in 17.
        const uint32_t limits[] = {0x80, 0x800, 0x10000, 0x110000};
        put_cp(rng() % limits[rng() % 4]);  // surrogates included: they must be refused
        break;
      }
      default: {  // a well-formed character cut short
        const size_t at = out.size();
        // Starting at 0x800 guarantees at least three bytes, which keeps the modulus in the cut
        // below at two or more.
        put_cp(0x800 + rng() % (0x110000 - 0x800));
        // Keeps at least the lead byte and drops at least the last one: 1 or 2 bytes remain of
        // three, 1 to 3 of four.
        out.resize(at + 1 + rng() % (out.size() - at - 1));
      }
    }
  }
  return out;
}

// Python prints one "code point length" line per decoded character: error spans come from the
// handler, the length of a well-formed character from its re-encoding.
const char* const PYTHON_DECODER = R"(
import codecs, sys
spans = {}
def record(e):
    spans[e.start] = e.end - e.start
    return ('\ufffd', e.end)
codecs.register_error('record', record)
data = open(sys.argv[1], 'rb').read()
text = data.decode('utf-8', 'record')
at = 0
out = []
for ch in text:
    n = spans[at] if at in spans else len(ch.encode('utf-8', 'surrogatepass'))
    out.append('%d %d' % (ord(ch), n))
    at += n
sys.stdout.write('\n'.join(out) + '\n')
)";

// Returns an empty list when the pipe cannot be opened, and a short or empty one when the script
// fails, so the caller has to compare sizes before it trusts the pairs.
decoded python_decode(const std::string& bytes) {
  const std::string dir = SM_BINARY_DIR;
  const std::string data_path = dir + "/utf8_corpus.bin";
  const std::string script_path = dir + "/utf8_oracle.py";
  // The temporary streams are destroyed at the end of their statements, which flushes and closes
  // both files before Python opens them. Binary mode keeps newline bytes in the corpus untouched.
  std::ofstream(data_path, std::ios::binary) << bytes;
  std::ofstream(script_path) << PYTHON_DECODER;
  decoded out;
  FILE* p = popen(("python3 " + script_path + " " + data_path).c_str(), "r");
  if (!p) return out;
  // The %llu conversion needs exactly this type, and uint64_t may be a different one of the same
  // width.
  unsigned long long cp = 0, n = 0;
  while (fscanf(p, "%llu %llu", &cp, &n) == 2) out.emplace_back(cp, n);
  pclose(p);
  return out;
}

TEST(Utf8, AgreesWithAnIndependentDecoder) {
  // The known example leads the corpus, so a disagreement on it is reported within the first 13
  // bytes.
  std::string corpus = "\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64";
  corpus += random_corpus(20261221, 2000000);
  const decoded ours = decode_all(corpus);
  const decoded theirs = python_decode(corpus);
  // This has to stop the test, because the loop below indexes both lists by the size of ours.
  ASSERT_EQ(theirs.size(), ours.size()) << "python3 must be installed to run the oracle";
  size_t differ = 0, bytes = 0, replaced = 0;
  for (size_t i = 0; i < ours.size(); i++) {
    // The counter moves only on a mismatch, so the first five are printed in full while the rest
    // are still counted.
    if (ours[i] != theirs[i] && differ++ < 5) {
      ADD_FAILURE() << "at byte " << bytes << ": ours " << ours[i].first << "/" << ours[i].second
                    << ", python " << theirs[i].first << "/" << theirs[i].second;
    }
    // Doubles as the byte offset in the failure message and, after the loop, as proof that the
    // steps cover the whole corpus.
    bytes += ours[i].second;
    replaced += ours[i].first == R;
  }
  EXPECT_EQ(bytes, corpus.size());
  EXPECT_EQ(differ, 0u);
  // The corpus must exercise both sides well, or the agreement says little.
  EXPECT_GT(replaced, ours.size() / 10);
  // With the check above, more than a tenth of the results must be U+FFFD and more than a quarter
  // must be something else.
  EXPECT_GT(ours.size() - replaced, ours.size() / 4);
  printf("utf8 differential: %zu bytes, %zu characters (%zu replaced), %zu differ\n",
         corpus.size(), ours.size(), replaced, differ);
}

}  // namespace
