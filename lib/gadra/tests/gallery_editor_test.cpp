// The gallery's editor page through the real host on copies of the demo root, light and dark, at
// UI scales 1 and 2: line numbers, the selection band, the caret, the current line's tint, syntax
// colours and thumbs in the theme's colours, and a script that types, selects by Shift and by a
// drag, copies in one editor and pastes in the other (the host logs the put), undoes, redoes and
// pages.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "gadra/editor_syntax.h"
#include "host/tests/host_fixture.h"

namespace {

// Runs the gallery as a child process with a generated script and judges it from outside, by the
// log it prints and the PNG screenshots the script asks for. Each test runs it twice on the same
// root: a short probe run reports where the editors lie, and the second run's clicks are computed
// from those rectangles. run() turns the log into a page_run, whose reported colours the pixel
// helpers then look for inside the rectangles. The row height computed in each test must match the
// program's, since clicks and caret heights depend on it.
struct rect {
  uint64_t x, y, w, h;
};

// The rectangles stand in the order printed, and the tests pick them by position. ok stays false
// unless the program exits by itself with status 0.
struct page_run {
  std::string log;
  std::map<std::string, uint32_t> roles;
  std::map<uint64_t, uint32_t> palette;  // the form page's
  std::vector<rect> editors;             // or the form page's nodes
  bool ok = false;
};

// The largest difference in the three low bytes, leaving the top byte out: 0x102030 against
// 0x12283A differs by 2, 8 and 10, so the result is 10.
int channel_gap(uint32_t a, uint32_t b) {
  int worst = 0;
  for (int shift : {0, 8, 16})
    worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
  return worst;
}

struct look_case {
  const char* mode;
  uint64_t scale;
};

class GalleryEditor : public host_test::HostTest, public ::testing::WithParamInterface<look_case> {
 protected:
  void make_root(const std::string& mode) {
    std::filesystem::copy(std::string(SM_BINARY_DIR) + "/demo-root", root,
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
    std::ofstream(root + "/etc/theme.conf", std::ios::app) << "mode=" << mode << "\n";
  }

  // Writes the script beside root, waits for the program to end and reads its output back. Each
  // line goes to the first format it matches in full; other lines stay only in the log. Widget and
  // node lines both land in editors.
  page_run run(uint64_t scale, const std::string& script_text, const char* page = "") {
    const std::string script = root + ".script", out = root + ".out";
    std::ofstream(script) << script_text;
    const std::string cmd = std::string(SM_BINARY_DIR) + "/apps/gallery/gallery --root " + root +
                            " --screen 1280x800 --scale " + std::to_string(scale) + " --script " +
                            script + " -- editor " + page + " >" + out + " 2>&1";
    page_run r;
    const int status = std::system(cmd.c_str());
    std::ifstream f(out);
    std::stringstream s;
    s << f.rdbuf();
    r.log = s.str();
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    std::istringstream lines(r.log);
    for (std::string line; std::getline(lines, line);) {
      char name[32] = {};
      unsigned colour = 0;
      unsigned long n = 0, kind = 0;
      rect e{};
      if (std::sscanf(line.c_str(), "gallery: role %31[a-z-]=0x%6x", name, &colour) == 2)
        r.roles[name] = colour;
      else if (std::sscanf(line.c_str(), "gallery: palette %lu=0x%6x", &n, &colour) == 2)
        r.palette[n] = colour;
      else if (std::sscanf(line.c_str(), "gallery: node %lu x=%lu y=%lu w=%lu h=%lu", &n, &e.x,
                           &e.y, &e.w, &e.h) == 5)
        r.editors.push_back(e);
      else if (std::sscanf(line.c_str(), "gallery: widget %lu kind=%lu x=%lu y=%lu w=%lu h=%lu", &n,
                           &kind, &e.x, &e.y, &e.w, &e.h) == 6)
        r.editors.push_back(e);
    }
    std::filesystem::remove(script);
    std::filesystem::remove(out);
    return r;
  }

  // Counts pixels that differ from the colour by at most the tolerance in every channel; 0 asks
  // for an exact match. The part of the rectangle beyond the image is left out.
  static uint64_t count(const host_test::image& img, const rect& r, uint32_t colour,
                        int tolerance = 0) {
    uint64_t n = 0;
    for (uint64_t y = r.y; y < r.y + r.h && y < img.height; ++y)
      for (uint64_t x = r.x; x < r.x + r.w && x < img.width; ++x)
        n += channel_gap(img.at(x, y), colour) <= tolerance;
    return n;
  }
  // Rows of the rectangle with at least n pixels of the colour: a tint, where a glyph's blended
  // edge may meet the colour only now and then.
  static uint64_t wide_rows(const host_test::image& img, const rect& r, uint32_t colour,
                            uint64_t n) {
    uint64_t rows = 0;
    for (uint64_t y = r.y; y < r.y + r.h; ++y) {
      uint64_t k = 0;
      for (uint64_t x = r.x; x < r.x + r.w; ++x) k += img.at(x, y) == colour;
      rows += k >= n;
    }
    return rows;
  }
  // Columns of the rectangle holding a vertical run of at least n pixels of the colour: the
  // caret's two, where no glyph stem is that tall.
  static uint64_t tall_runs(const host_test::image& img, const rect& r, uint32_t colour,
                            uint64_t n) {
    uint64_t columns = 0;
    for (uint64_t x = r.x; x < r.x + r.w; ++x) {
      uint64_t run = 0, best = 0;
      for (uint64_t y = r.y; y < r.y + r.h; ++y) {
        // Any other pixel restarts the run: five matches, a gap and three more give a best of 5.
        run = img.at(x, y) == colour ? run + 1 : 0;
        best = std::max(best, run);
      }
      columns += best >= n;
    }
    return columns;
  }
};

TEST_P(GalleryEditor, RowsSelectionCaretTintTokensAndThumbsAndTheScriptReachesThem) {
  const look_case c = GetParam();
  const uint64_t s = c.scale;
  make_root(c.mode);
  const std::string name = std::string(SM_BINARY_DIR) + "/gallery/gallery_editor_" + c.mode +
                           "_" + std::to_string(s);
  std::filesystem::create_directories(std::string(SM_BINARY_DIR) + "/gallery");
  const std::string first = name + ".png", after = name + "_script.png";
  page_run probe = run(s, "wait 300\nclose 1\nwait 100\n");
  ASSERT_TRUE(probe.ok) << probe.log;
  ASSERT_EQ(probe.editors.size(), 2u) << probe.log;
  const rect e0 = probe.editors[0], e1 = probe.editors[1];
  // The row height is 16 + 4 + 2 = 22 pixels at scale 1 and 32 + 8 + 2 = 42 at scale 2; the last 2
  // does not scale here.
  const uint64_t m = 16 * s, lh = m + m / 4 + 2;
  // The middle of a row counted from 0, below a 2 pixel top inset: row 4 at scale 1 lies 2 + 88 +
  // 11 = 101 pixels under the editor's top.
  const auto at_row = [&](const rect& e, uint64_t column_px, uint64_t r) {
    return std::to_string(e.x + column_px) + " " + std::to_string(e.y + 2 + r * lh + lh / 2);
  };
  const uint64_t text_x = 50 * s;  // right of a three-digit gutter
  std::ostringstream script;
  // The first shot comes before any click, so it shows the page as opened. The undo is followed by
  // a redo, which leaves the paste applied when the script goes on.
  script << "caret steady\nwait 300\nshot " << first << "\n"
         << "click " << at_row(e0, text_x, 4) << "\ntype zz\nkey shift+down\nkey ctrl+c\n"
         << "click " << at_row(e1, text_x, 2) << "\nkey ctrl+v\nkey ctrl+z\nkey ctrl+y\n"
         << "key pagedown\n"
         << "press " << at_row(e0, text_x, 1) << "\nmove " << at_row(e0, text_x + 40 * s, 3)
         << "\nrelease " << at_row(e0, text_x + 40 * s, 3) << "\nwait 300\nshot " << after
         << "\nclose 1\nwait 100\n";
  page_run r = run(s, script.str());
  ASSERT_TRUE(r.ok) << r.log;
  // at() throws for a role the program did not print, so a missing line fails the test and is not
  // compared as black.
  const auto role = [&](const char* n) { return r.roles.at(n); };
  const host_test::image img = host_test::read_png(first);
  ASSERT_GT(img.width, 0u);

  // Starts one pixel inside the editor's edge and stops short of the text at 50 * s, so text
  // pixels do not count as digits.
  const rect gutter0{e0.x + 1, e0.y + 1, 30 * s, e0.h - 2};
  EXPECT_GT(count(img, gutter0, role("text-muted"), 40), 0u) << "digits";
  EXPECT_GT(count(img, gutter0, role("window-text"), 40), 0u) << "the cursor line's number";
  EXPECT_GT(count(img, e0, role("select-bg")), 0u) << "band";
  // Keywords use accent too, so height tells the caret apart: two columns with 20 pixels in a run
  // at scale 1, 40 at scale 2.
  EXPECT_GE(tall_runs(img, e0, role("accent"), lh - 2), 2u) << "caret";
  EXPECT_EQ(tall_runs(img, e1, role("accent"), lh - 2), 0u) << "no caret when unfocused";
  const uint32_t tint = uint32_t(gadra::editor_mix(role("input-bg"), role("select-bg"), 1));
  // Text interrupts the tint, so a third of the width suffices for a row, and 11 such rows at
  // scale 1 or 21 at scale 2 pass.
  EXPECT_GE(wide_rows(img, e1, tint, e1.w / 3), lh / 2) << "tint";
  EXPECT_EQ(wide_rows(img, e0, tint, e0.w / 3), 0u) << "no tint beside a selection";
  EXPECT_GT(count(img, e1, role("accent"), 40), 0u) << "keywords";
  // Line numbers share text-muted with comments, so the leftmost 40 * s pixels are cut off.
  const rect text1{e1.x + 40 * s, e1.y, e1.w - 40 * s, e1.h};
  EXPECT_GT(count(img, text1, role("text-muted"), 40), 0u) << "comments";
  EXPECT_GT(count(img, e0, role("scroll-thumb")), 0u) << "thumbs";
  EXPECT_GT(count(img, e1, role("scroll-thumb")), 0u) << "thumbs";

  // The copy reached the host, and the paste shows in the second editor.
  EXPECT_NE(r.log.find("host: clipboard put"), std::string::npos) << r.log;
  const host_test::image later = host_test::read_png(after);
  ASSERT_EQ(later.width, img.width);
  uint64_t changed = 0;
  for (uint64_t y = e1.y; y < e1.y + e1.h; ++y)
    for (uint64_t x = e1.x; x < e1.x + e1.w; ++x) changed += later.at(x, y) != img.at(x, y);
  EXPECT_GT(changed, 0u);
  // The drag selected from row 1 into row 3 of the first editor after the page down.
  EXPECT_GT(count(later, rect{e0.x, e0.y + 2 + lh, e0.w, 3 * lh}, role("select-bg")), 0u);
}

// The form layer's page: two editor nodes and an image-view node. Keys are sent apart, each in
// a host batch of its own, since the step reads Shift and Ctrl from the decoder's last key.
TEST_P(GalleryEditor, FormPageEditorNodesAndAnImageViewInTheirColours) {
  const look_case c = GetParam();
  const uint64_t s = c.scale;
  make_root(c.mode);
  const std::string name = std::string(SM_BINARY_DIR) + "/gallery/gallery_editor_form_" +
                           c.mode + "_" + std::to_string(s);
  std::filesystem::create_directories(std::string(SM_BINARY_DIR) + "/gallery");
  const std::string first = name + ".png", after = name + "_script.png", mid = name + "_paste.png";
  page_run probe = run(s, "wait 300\nclose 1\nwait 100\n", "form");
  ASSERT_TRUE(probe.ok) << probe.log;
  ASSERT_EQ(probe.editors.size(), 3u) << probe.log;
  const rect e0 = probe.editors[0], e1 = probe.editors[1], view = probe.editors[2];
  // Here the last term scales as well, so rows are 22 pixels at scale 1 but 44 at scale 2, where
  // the editor page has 42.
  const uint64_t m = 16 * s, lh = m + m / 4 + 2 * s, text_x = 60 * s;
  const auto at_row = [&](const rect& e, uint64_t r) {
    return std::to_string(e.x + text_x) + " " + std::to_string(e.y + 2 + r * lh + lh / 2);
  };
  const auto point = [](uint64_t x, uint64_t y) {
    return std::to_string(x) + " " + std::to_string(y);
  };
  std::ostringstream script;
  // The middle shot is taken while the second editor was the last one used, before the script goes
  // on to the image view and the first editor. The drag in the view spans 30 * s by 20 * s pixels.
  script << "caret steady\nwait 300\nshot " << first << "\n"
         << "click " << at_row(e0, 3) << "\nwait 20\ntype zz\nwait 20\nkey shift+down\nwait 20\n"
         << "key ctrl+c\nwait 20\nclick " << at_row(e1, 2) << "\nwait 20\nkey ctrl+v\nwait 20\n"
         << "key ctrl+z\nwait 20\nkey ctrl+y\nwait 300\nshot " << mid << "\n"
         << "press " << point(view.x + view.w / 2 - 20 * s, view.y + 20 * s) << "\nwait 20\n"
         << "move " << point(view.x + view.w / 2 + 10 * s, view.y + 40 * s) << "\nwait 20\n"
         << "release " << point(view.x + view.w / 2 + 10 * s, view.y + 40 * s) << "\nwait 20\n"
         << "click " << point(e0.x + e0.w - 4 * s, e0.y + e0.h - 14 * s) << "\nwait 300\nshot "
         << after << "\nclose 1\nwait 100\n";
  page_run r = run(s, script.str(), "form");
  ASSERT_TRUE(r.ok) << r.log;
  const auto word = [&](uint64_t i) { return r.palette.at(i); };
  const host_test::image img = host_test::read_png(first);
  ASSERT_GT(img.width, 0u);
  EXPECT_GT(count(img, e0, word(6)), 0u) << "field";
  EXPECT_GT(count(img, e0, word(15)), 0u) << "band";
  EXPECT_GT(count(img, rect{e0.x, e0.y, 40 * s, e0.h}, word(11), 40), 0u) << "digits";
  EXPECT_GT(count(img, e1, word(14), 40), 0u) << "keywords";
  // The picture's own colours, red showing red.
  for (uint32_t colour : {0xFF0000u, 0x00FF00u, 0x0000FFu})
    EXPECT_GT(count(img, view, colour), 0u) << std::hex << colour;
  // This empty count is what lets the same colour in the later shot stand for the selection's
  // frame.
  EXPECT_EQ(count(img, view, word(14)), 0u) << "no selection yet";

  EXPECT_NE(r.log.find("host: clipboard put"), std::string::npos) << r.log;
  const host_test::image later = host_test::read_png(after);
  ASSERT_EQ(later.width, img.width);
  const auto changed = [&](const rect& e) {
    uint64_t n = 0;
    for (uint64_t y = e.y; y < e.y + e.h; ++y)
      for (uint64_t x = e.x; x < e.x + e.w; ++x) n += later.at(x, y) != img.at(x, y);
    return n;
  };
  EXPECT_GT(changed(e1), 0u) << "the paste";
  EXPECT_GT(changed(rect{e0.x, e0.y, 40 * s, e0.h}), 0u) << "the strip press scrolled";
  EXPECT_GT(count(later, view, word(14)), 0u) << "the selection's frame";
  const host_test::image pasted = host_test::read_png(mid);
  // Read from the middle shot, where the second editor still has the caret. The height again
  // separates it from keywords in the same colour: 20 pixels at scale 1, 42 at scale 2.
  EXPECT_GE(tall_runs(pasted, e1, word(14), lh - 2), 2u) << "the caret after the paste";
  EXPECT_EQ(tall_runs(pasted, e0, word(14), lh - 2), 0u) << "none in the other node";
}

INSTANTIATE_TEST_SUITE_P(Themes, GalleryEditor,
                         ::testing::Values(look_case{"light", 1}, look_case{"dark", 1},
                                           look_case{"light", 2}, look_case{"dark", 2}),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores, so mode and
                           // scale are joined directly, as in light1 or dark2.
                           return std::string(info.param.mode) + std::to_string(info.param.scale);
                         });

}  // namespace
