// glyphdump: its output is the font set's own rendering, byte for byte, and it refuses what it
// cannot read with one line and a non-zero exit.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tarn/text/coverage_raster.h"
#include "tarn/text/font_set.h"
#include "tarn/text/glyph_cache.h"
#include "tarn/text/tests/font_root.h"

namespace {

// Runs the built glyphdump binary through the shell and checks its exit status, standard output
// and standard error. The expected text is made in process: expected_dump renders the same glyph
// with the library's own outline renderer and formats the header line and the hex rows. The tool
// and the library must therefore agree on each coverage byte as well as on the metrics. run
// captures both streams in files named after the current test, so the two tests do not overwrite
// each other's output.
const std::string GLYPHDUMP = std::string(SM_BINARY_DIR) + "/tools/glyphdump";
const std::string SANS = std::string(font_test::DEJAVU) + "DejaVuSans.ttf";

struct run_result {
  int status;
  std::string out, err;
};

run_result run(const std::string& args) {
  const std::string stem = ::testing::TempDir() + "/glyphdump-" +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name();
  // Only the binary and capture paths are quoted here. args goes to the shell as it stands, so
  // callers put quotes round their own paths.
  const std::string cmd = "'" + GLYPHDUMP + "' " + args + " >'" + stem + ".out' 2>'" + stem + ".err'";
  const int rc = std::system(cmd.c_str());
  // A shell that did not exit normally gives -1, which also passes a check for a non-zero status.
  return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, font_test::file_bytes(stem + ".out"),
          font_test::file_bytes(stem + ".err")};
}

std::string expected_dump(const tarn::ttf_font& font, uint64_t px, uint32_t cp) {
  std::vector<double> cells(8192 * 4);
  std::vector<uint32_t> scratch(65536);
  std::vector<uint8_t> buffer(48 + 65536);
  tarn::cov_raster r;
  tarn::cov_init(r);
  tarn::cov_attach(r, cells.data(), cells.size() * sizeof(double));
  // The raster cells, the output buffer and the scratch space all pass their sizes in bytes, hence
  // the factor 4 for the uint32_t scratch.
  const int64_t n = tarn::font_render_outline(&font, tarn::ttf_cmap_lookup(&font, cp), px, buffer.data(), buffer.size(), r,
                                              scratch.data(), scratch.size() * 4);
  EXPECT_GE(n, 48);
  // The buffer starts with six 64-bit values, 48 bytes, of which the first five are printed.
  // Coverage follows row by row without padding, so pixel (x, y) is at 48 + y * width + x.
  int64_t h[6];
  std::memcpy(h, buffer.data(), sizeof(h));
  char line[128];
  std::snprintf(line, sizeof(line), "U+%04X w=%lld h=%lld left=%lld top=%lld adv=%lld\n", cp, (long long)h[0],
                (long long)h[1], (long long)h[2], (long long)h[3], (long long)h[4]);
  std::string out = line;
  for (int64_t y = 0; y < h[1]; y++) {
    for (int64_t x = 0; x < h[0]; x++) {
      std::snprintf(line, sizeof(line), "%02x", buffer[48 + y * h[0] + x]);
      out += line;
    }
    out += "\n";
  }
  return out;
}

TEST(GlyphDump, PrintsTheFontSetsRendering) {
  const std::string bytes = font_test::file_bytes(SANS);
  static tarn::ttf_font font;
  tarn::ttf_init(&font);
  ASSERT_TRUE(tarn::ttf_parse(&font, bytes.data(), bytes.size()));
  const run_result r = run("'" + SANS + "' 16 U+0041 U+0067 U+0020 U+00E9 U+4E2D");
  ASSERT_EQ(r.status, 0) << r.err;
  std::string want;
  for (uint32_t cp : {0x41u, 0x67u, 0x20u, 0xE9u, 0x4E2Du}) want += expected_dump(font, 16, cp);
  EXPECT_EQ(r.out, want);
  // A literal check beside the library's own answer: 651 * 16 * 65536 / 2048 is 333312, and the
  // shift by 10 drops the remainder to give 325.
  EXPECT_NE(r.out.find("U+0020 w=0 h=0 left=0 top=0 adv=" + std::to_string((651 * 16 * 65536 / 2048) >> 10) + "\n"),
            std::string::npos);
}

TEST(GlyphDump, RefusesWithOneLine) {
  const std::string not_font = ::testing::TempDir() + "/glyphdump-not-a-font";
  std::ofstream(not_font) << "plain text";
  const std::string cases[] = {
      "'" + not_font + "' 16 U+0041",  "/nonexistent/font.ttf 16 U+0041", "'" + SANS + "' 0 U+0041",
      "'" + SANS + "' 16 0041",        "'" + SANS + "' 16 U+110000",     "'" + SANS + "' 16",
  };
  for (const std::string& args : cases) {
    const run_result r = run(args);
    EXPECT_NE(r.status, 0) << args;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << args << ": " << r.err;
    EXPECT_EQ(r.out, "") << args;
  }
}

}  // namespace
