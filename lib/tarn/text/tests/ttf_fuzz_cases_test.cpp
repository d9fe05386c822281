// Replays the TrueType fuzz target's kept inputs (fuzz/corpus/ttf/), each a named case: the
// hand-made broken fonts it started from and what the fuzzer found. Run under the sanitizers,
// a read outside the input or undefined arithmetic fails here.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "../../../../fuzz/ttf_exercise.h"

namespace {

std::vector<uint8_t> read_case(const std::string& name) {
  const std::string path = std::string(SM_SOURCE_DIR) + "/fuzz/corpus/ttf/" + name;
  std::vector<uint8_t> out;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  EXPECT_NE(f, nullptr) << path;
  if (!f) return out;
  uint8_t buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
  std::fclose(f);
  return out;
}

struct fuzz_case {
  const char* name;
  bool parses;
};

const fuzz_case CASES[] = {
    {"small-font", true},
    {"self-compound", true},
    {"format12-wide", true},
    {"format6-bitmap", true},
    {"many-kern-subtables", true},
    {"compound-cap-large-leaf", true},  // timed out before outlines were bounded by their points
    // Its curves cross the drawn box: the 48 copies of the leaf that the point bound lets through
    // cut into millions of chords, a timeout until the target bounded the chords of an input.
    {"large-leaf-across-the-raster", true},
    {"rendered-glyphs", true},  // glyphs the provider renders, checked against the plain reading
    // Found by the fuzzer in its own checksum (ascent and descent below zero); clang's UBSan
    // reports the old conversion, GCC's leaves float-cast-overflow out of "undefined".
    {"negative-pixel-metrics", true},
    {"dejavu-sans-first-4k", false},
    {"truncated-directory", false},
    {"truncated-tables", true},  // table lengths are not checked: the cut table reads as 0s
    {"eleven-bytes", false},
};

// A case names itself: its bytes would show the address of its name, which differs between builds
// and so renames the test registered with CTest.
void PrintTo(const fuzz_case& c, std::ostream* os) { *os << c.name; }

class TtfFuzzCase : public ::testing::TestWithParam<fuzz_case> {};

TEST_P(TtfFuzzCase, RunsClean) {
  const fuzz_case& c = GetParam();
  const std::vector<uint8_t> bytes = read_case(c.name);
  ASSERT_FALSE(bytes.empty());
  tarn::ttf_font f;
  tarn::ttf_init(&f);
  EXPECT_EQ(tarn::ttf_parse(&f, bytes.data(), bytes.size()), c.parses);
  ttf_fuzz::workspace w;
  ttf_fuzz::exercise(bytes.data(), bytes.size(), w);
}

std::string case_name(const ::testing::TestParamInfo<fuzz_case>& p) {
  std::string out;
  for (const char* s = p.param.name; *s; ++s) out += std::isalnum(static_cast<unsigned char>(*s)) ? *s : '_';
  return out;
}

INSTANTIATE_TEST_SUITE_P(Kept, TtfFuzzCase, ::testing::ValuesIn(CASES), case_name);

// The large-leaf compound, 4096 components over a 1360-point leaf, passes the point bound after
// 48 of them: the outline fails instead of walking millions of points.
TEST(TtfFuzzCases, LargeLeafCompoundFailsAtThePointBound) {
  const std::vector<uint8_t> bytes = read_case("compound-cap-large-leaf");
  tarn::ttf_font f;
  tarn::ttf_init(&f);
  ASSERT_TRUE(tarn::ttf_parse(&f, bytes.data(), bytes.size()));
  ttf_fuzz::workspace w;
  tarn::cov_reset(w.raster, ttf_fuzz::RASTER_SIZE, ttf_fuzz::RASTER_SIZE, 0, 0);
  EXPECT_TRUE(tarn::ttf_outline_at(&f, 1, w.raster, w.scratch.data(), ttf_fuzz::SCRATCH_BYTES, 0, 0, 40, 1));
  EXPECT_FALSE(tarn::ttf_outline_at(&f, 2, w.raster, w.scratch.data(), ttf_fuzz::SCRATCH_BYTES, 0, 0, 40, 1));
}

}  // namespace
