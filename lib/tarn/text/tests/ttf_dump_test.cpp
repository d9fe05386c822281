// ttfdump against FreeType on DejaVu Sans, and its refusal of files it cannot read.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <sys/wait.h>

namespace {

// Runs the ttfdump program as a separate process and holds its text output against what FreeType
// reports for the same font. The expected character lines are gathered first, in a map ordered by
// code point; the output is then walked once, "U+" lines using up that map in step and outline
// lines counting glyph ids up from 0. Mismatches are counted as well as reported, so the walk goes
// on to a summary with totals. The refusal test uses the same runner and looks only at the exit
// status and the two streams.
const std::string TTFDUMP = std::string(SM_BINARY_DIR) + "/tools/ttfdump";
const char* const SANS = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct run_result {
  int status;
  std::string out, err;
};

run_result run(const std::string& font) {
  // One pair of files per test: ctest runs the tests of this program side by side.
  const std::string dir = ::testing::TempDir();
  const std::string stem = dir + "/ttfdump-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
  const std::string out = stem + ".out", err = stem + ".err";
  // Single quotes make the shell take a path with spaces as one word, and separate redirections
  // let standard output and standard error be checked apart.
  const std::string cmd = "'" + TTFDUMP + "' '" + font + "' >'" + out + "' 2>'" + err + "'";
  const int rc = std::system(cmd.c_str());
  auto slurp = [](const std::string& p) {
    std::ifstream in(p);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  // std::system returns a wait status, not an exit code. A process that did not exit normally
  // gives -1, so it cannot pass for a clean 0.
  return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, slurp(out), slurp(err)};
}

TEST(TtfDump, MatchesFreeTypeOnDejaVuSans) {
  const run_result r = run(SANS);
  ASSERT_EQ(r.status, 0) << r.err;
  FT_Library lib;
  FT_Face face;
  ASSERT_EQ(FT_Init_FreeType(&lib), 0);
  ASSERT_EQ(FT_New_Face(lib, SANS, 0, &face), 0);
  ASSERT_EQ(FT_Select_Charmap(face, FT_ENCODING_UNICODE), 0);

  std::map<uint32_t, std::string> want_cmap;
  FT_UInt g;
  // FreeType sets g to 0 when the charmap has no further character, and that, not the code point,
  // ends the loop.
  for (FT_ULong cp = FT_Get_First_Char(face, &g); g != 0; cp = FT_Get_Next_Char(face, cp, &g)) {
    // FT_LOAD_NO_SCALE leaves the advance in font units, the unit the expected line is compared
    // in.
    EXPECT_EQ(FT_Load_Glyph(face, g, FT_LOAD_NO_SCALE), 0);
    char line[96];
    std::snprintf(line, sizeof line, "U+%04lX id=%u adv=%ld", cp, g, face->glyph->metrics.horiAdvance);
    want_cmap[static_cast<uint32_t>(cp)] = line;
  }

  uint64_t cmap_lines = 0, outline_lines = 0, differed = 0;
  auto want = want_cmap.begin();
  size_t at = 0;
  while (at < r.out.size()) {
    const size_t nl = r.out.find('\n', at);
    const std::string line = r.out.substr(at, nl - at);
    at = nl == std::string::npos ? r.out.size() : nl + 1;
    if (line.rfind("U+", 0) == 0) {
      ++cmap_lines;
      const bool same = want != want_cmap.end() && line == want->second;
      EXPECT_TRUE(same) << line;
      differed += !same;
      // The iterator moves on even after a mismatch, so one line missing from the output makes
      // those after it differ too. Lines beyond the end of the map also count as differing.
      if (want != want_cmap.end()) ++want;
      continue;
    }
    unsigned id, contours, points;
    long x0, y0, x1, y1;
    ASSERT_EQ(std::sscanf(line.c_str(), "outline id=%u contours=%u points=%u xmin=%ld ymin=%ld xmax=%ld ymax=%ld",
                          &id, &contours, &points, &x0, &y0, &x1, &y1), 7) << line;
    // Ids must start at 0 and have no gaps; with the total checked against num_glyphs below, this
    // shows each glyph was printed exactly once.
    ASSERT_EQ(id, outline_lines) << "glyph ids in order";
    ++outline_lines;
    ASSERT_EQ(FT_Load_Glyph(face, id, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING), 0);
    FT_Outline& o = face->glyph->outline;
    // FreeType moves the outline by the left side bearing; compare the box's width instead of
    // its left edge, and the rest as they are.
    FT_BBox box{0, 0, 0, 0};
    // A glyph without points, such as a space, keeps the zero box, so its line must show ymin and
    // ymax 0 and a width of 0.
    if (o.n_points > 0) FT_Outline_Get_CBox(&o, &box);
    const bool same = contours == static_cast<unsigned>(o.n_contours) &&
                      points == static_cast<unsigned>(o.n_points) && y0 == box.yMin &&
                      y1 == box.yMax && x1 - x0 == box.xMax - box.xMin;
    EXPECT_TRUE(same) << line;
    differed += !same;
  }
  std::printf("ttfdump DejaVuSans: %llu code points, %llu outlines, %llu differed\n",
              static_cast<unsigned long long>(cmap_lines), static_cast<unsigned long long>(outline_lines),
              static_cast<unsigned long long>(differed));
  // The walk sees only lines that were printed; this count catches characters missing from the end
  // of the output.
  EXPECT_EQ(cmap_lines, want_cmap.size());
  EXPECT_EQ(outline_lines, static_cast<uint64_t>(face->num_glyphs));
  EXPECT_EQ(differed, 0u);
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
}

TEST(TtfDump, RefusesWhatItCannotRead) {
  const std::string dir = ::testing::TempDir();
  const std::string junk = dir + "/ttfdump-not-a-font.ttf";
  // The temporary stream is destroyed at the end of this statement, so the text is flushed to disk
  // before ttfdump opens the file.
  std::ofstream(junk) << "this is not a font at all";
  // The three paths fail in different ways: no such file, a file that is not a font, and a
  // directory.
  for (const std::string& path : {dir + "/ttfdump-missing.ttf", junk, dir}) {
    const run_result r = run(path);
    EXPECT_NE(r.status, 0) << path;
    EXPECT_TRUE(r.out.empty()) << path;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << path << ": " << r.err;
  }
}

}  // namespace
