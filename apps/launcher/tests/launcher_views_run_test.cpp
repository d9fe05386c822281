// The launcher's views through the real host at UI scales 1 and 2: the layout trace of the home
// view, the results, the all-apps view and the list style, where the pinned tiles lie, the
// pixels the launcher paints itself (the badge, the selected row, the scrollbar's thumb, a tile's
// symbol and its focus outline), and a click drained with typed letters.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/tests/host_fixture.h"
#include "launcher/tests/launcher_run_fixture.h"

namespace {

using test::run_result;

class LauncherViewsRun : public test::launcher_run {};

constexpr const char* CLOSE = test::CLOSE_AND_END;

std::string n(uint64_t v) { return std::to_string(v); }

// The shot's pixels may differ from a palette word by one step of a channel in the painter's
// rounding.
bool near(uint32_t a, uint32_t b) {
  for (int shift = 0; shift < 24; shift += 8) {
    const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    if (d > 1 || d < -1) return false;
  }
  return true;
}

struct rect {
  uint64_t x = 0, y = 0, w = 0, h = 0;
};

// The last "launcher: rect id=<id> " line's box.
rect rect_of(const run_result& r, uint64_t id) {
  rect out;
  const std::string prefix = "launcher: rect id=" + n(id) + " ";
  for (const std::string& line : r.lines) {
    if (line.compare(0, prefix.size(), prefix) != 0) continue;
    out = {r.number(line, " x="), r.number(line, " y="), r.number(line, " w="), r.number(line, " h=")};
  }
  return out;
}

std::string rect_line(uint64_t id, uint64_t kind, uint64_t x, uint64_t y, uint64_t w, uint64_t h) {
  return "launcher: rect id=" + n(id) + " kind=" + n(kind) + " x=" + n(x) + " y=" + n(y) + " w=" + n(w) +
         " h=" + n(h) + " ";
}

// The tile window's content sits in a padding of 20: the field on top, a caption row 8 below it,
// then the view, whose list is as tall as the home view's groups (3 rows of tiles, 3 of
// recommendations) and its caption strip, and the bottom bar.
TEST_F(LauncherViewsRun, LayoutTraceOfEachViewAtBothScales) {
  for (uint64_t s : {1, 2}) {
    // A screen the window of scale 2 fits on whole, so that the grid keeps its rows.
    const std::string scale = "--scale " + n(s) + " --screen 1920x1600";
    const run_result home = run("wait 300\n" + std::string(CLOSE), "", scale);
    ASSERT_TRUE(exited(home, 0)) << home.log;
    EXPECT_TRUE(in_order(home, {"launcher: ready", rect_line(1, 4, 20 * s, 20 * s, 600 * s, 40 * s),
                                rect_line(4, 2, 576 * s, 571 * s, 44 * s, 44 * s),
                                rect_line(5, 2, 510 * s, 70 * s, 110 * s, 28 * s), "launcher: q7 home=1 ",
                                "gadra: texts "}))
        << "scale " << s;
    EXPECT_EQ(home.find("launcher: rect id=2 "), std::string::npos) << home.log;

    const run_result found = run("wait 300\ntype fi\nwait 300\n" + std::string(CLOSE), "", scale);
    ASSERT_TRUE(exited(found, 0)) << found.log;
    EXPECT_TRUE(in_order(found, {"launcher: ready", "launcher: suche [fi] treffer=5 apps=3   dateien=2 ",
                                 "launcher: datei i=3 name=[/users/anna/.profile]",
                                 "launcher: datei i=4 name=[/users/anna/config]",
                                 "launcher: treffer i=0 name=[Files] exec=[/apps/files.kpa/start]",
                                 rect_line(1, 4, 20 * s, 20 * s, 600 * s, 40 * s),
                                 rect_line(4, 2, 576 * s, 571 * s, 44 * s, 44 * s),
                                 rect_line(2, 5, 20 * s, 100 * s, 600 * s, 456 * s), "launcher: q7 home=0 "}))
        << "scale " << s;

    // The all-apps button, found by its rectangle, turns the list to every app with a back button.
    const rect all = rect_of(home, 5);
    const uint64_t ax = home.number("gadra: texts ", " ax="), ay = home.number("gadra: texts ", " ay=");
    const run_result apps = run("wait 300\nclick " + n(ax + all.x + all.w / 2) + " " + n(ay + all.y + all.h / 2) +
                                    "\nwait 300\n" + CLOSE,
                                "", scale);
    ASSERT_TRUE(exited(apps, 0)) << apps.log;
    EXPECT_TRUE(in_order(apps, {"launcher: ready", "launcher: suche [] treffer=16 apps=16   dateien=0 ",
                                rect_line(2, 5, 20 * s, 100 * s, 600 * s, 456 * s),
                                rect_line(6, 2, 530 * s, 70 * s, 90 * s, 28 * s), "launcher: q7 home=0 "}))
        << "scale " << s;

    const run_result list = run("wait 300\n" + std::string(CLOSE), "liste", scale);
    ASSERT_TRUE(exited(list, 0)) << list.log;
    EXPECT_TRUE(in_order(list, {rect_line(0, 1, 8 * s, 8 * s, 424 * s, 24 * s), rect_line(1, 4, 8 * s, 40 * s, 424 * s, 36 * s),
                                rect_line(2, 5, 8 * s, 84 * s, 424 * s, 316 * s), "launcher: rect id=3 kind=2 ",
                                "launcher: rect id=4 kind=2 x=" + n(8 * s) + " ",
                                "launcher: rows x=" + n(64 * s) + " base=", "gadra: texts "}))
        << "scale " << s;
    // The baseline follows the font's metrics, which do not scale exactly.
    EXPECT_EQ(list.number("launcher: rows ", " zh="), 52 * s);
    EXPECT_EQ(list.number("launcher: rows ", " base="), s == 1 ? 106u : 210u);
    EXPECT_EQ(list.find("launcher: q7 "), std::string::npos) << list.log;
  }
}

// What the launcher paints of its own: the user's badge (an accent circle with the name's first
// letter), the selected row's fill and bar in the accent, and the thumb only when the rows pass
// the list's height.
TEST_F(LauncherViewsRun, BadgeSelectedRowAndThumbPixels) {
  for (uint64_t s : {1, 2}) {
    // The tile window of scale 2 is 1280 pixels high: a screen it fits on.
    const std::string scale = "--scale " + n(s) + " --screen 1920x1600", shot = root + ".png",
                      shot2 = root + "-2.png";
    // "fi" shows five rows, all of them fitting; the all-apps view sixteen.
    const run_result found = run("wait 300\ntype fi\nwait 300\nshot " + shot + "\n" + CLOSE, "", scale);
    ASSERT_TRUE(exited(found, 0)) << found.log;
    const uint64_t ax = found.number("gadra: texts ", " ax="), ay = found.number("gadra: texts ", " ay=");
    const rect power = rect_of(found, 4), list = rect_of(found, 2);
    const host_test::image img = host_test::read_png(shot);
    ASSERT_EQ(img.width, 1920u);
    ASSERT_LT(ay + power.y + power.h, img.height) << found.log;

    // The badge: 32 units across, 8 in from the user row's left, centred on the row's height.
    const uint64_t row_top = ay + power.y - 6 * s, d = 32 * s;
    const uint64_t bx = ax + 28 * s, by = row_top + 12 * s;
    const uint32_t accent = img.at(bx + 3 * s, by + d / 2);
    const uint32_t panel = img.at(bx - 4 * s, by + d / 2);
    EXPECT_NE(accent, panel) << "scale " << s;
    EXPECT_EQ(img.at(bx + d - 3 * s, by + d / 2), accent) << "scale " << s;
    EXPECT_EQ(img.at(bx + d / 2, by + 2 * s), accent) << "scale " << s;
    EXPECT_EQ(img.at(bx + 1, by + 1), panel) << "a circle, not a square, at scale " << s;
    uint64_t letter = 0;
    for (uint64_t y = by + d / 4; y < by + 3 * d / 4; y++) {
      for (uint64_t x = bx + d / 4; x < bx + 3 * d / 4; x++) letter += img.at(x, y) != accent;
    }
    EXPECT_GT(letter, 20 * s * s) << "scale " << s;

    // Row 0 is selected: the dump's background of its cells fills it, and a bar of the accent
    // marks its left end.
    const size_t cell = found.find("gadra: text2 win=0 kind=5 ");
    ASSERT_NE(cell, std::string::npos) << found.log;
    const uint32_t selected = static_cast<uint32_t>(found.number(found.lines[cell], " bg="));
    const uint64_t row0 = ay + list.y + 26 * s;
    EXPECT_TRUE(near(img.at(ax + list.x + list.w - 40 * s, row0), selected)) << "scale " << s;
    uint64_t bar = 0;
    for (uint64_t x = ax + list.x; x < ax + list.x + 16 * s; x++) bar += img.at(x, row0) == accent;
    EXPECT_GE(bar, s) << "scale " << s;
    const uint64_t row3 = ay + list.y + (3 * 52 + 26) * s;
    const uint32_t row_bg = img.at(ax + list.x + list.w - 40 * s, row3);
    uint64_t thumb_when_fitting = 0;
    for (uint64_t x = ax + list.x + list.w - 14 * s; x < ax + list.x + list.w - 2 * s; x++) {
      thumb_when_fitting += img.at(x, row3) != row_bg;
    }
    EXPECT_EQ(thumb_when_fitting, 0u) << "scale " << s;

    const rect all = rect_of(found, 5);
    const run_result apps = run("wait 300\nclick " + n(ax + all.x + all.w / 2) + " " + n(ay + all.y + all.h / 2) +
                                    "\nwait 300\nshot " + shot2 + "\n" + CLOSE,
                                "", scale);
    ASSERT_TRUE(exited(apps, 0)) << apps.log;
    const host_test::image many = host_test::read_png(shot2);
    ASSERT_EQ(many.width, 1920u);
    uint64_t thumb = 0;
    for (uint64_t x = ax + list.x + list.w - 14 * s; x < ax + list.x + list.w - 2 * s; x++) {
      thumb += many.at(x, row3) != row_bg;
    }
    EXPECT_GE(thumb, 2 * s) << "scale " << s;
    std::filesystem::remove(shot);
    std::filesystem::remove(shot2);
  }
}

// A click on row 2 that reaches the launcher in one batch with typed letters starts the app the
// row showed, not the one the letters' search puts there.
TEST_F(LauncherViewsRun, AClickDrainedWithLettersActsOnTheShownRow) {
  const run_result layout = run("wait 300\n" + std::string(CLOSE), "liste");
  ASSERT_TRUE(exited(layout, 0)) << layout.log;
  const uint64_t ax = layout.number("gadra: texts ", " ax="), ay = layout.number("gadra: texts ", " ay=");
  const uint64_t base = layout.number("launcher: rows ", " base="), zh = layout.number("launcher: rows ", " zh=");
  const rect list = rect_of(layout, 2);
  const size_t row2 = layout.find("launcher: treffer i=2 ");
  ASSERT_NE(row2, std::string::npos) << layout.log;
  const std::string& hit = layout.lines[row2];
  const std::string shown = hit.substr(hit.find("exec=[") + 6, hit.size() - hit.find("exec=[") - 7);
  const run_result r = run("wait 300\nclick " + n(ax + list.x + 100) + " " + n(ay + base + 2 * zh - 6) +
                               "\ntype e\nwait 300\n" + CLOSE,
                           "liste");
  EXPECT_TRUE(exited(r, 0)) << r.log;
  EXPECT_EQ(r.count("launcher: start "), 1u) << r.log;
  EXPECT_NE(r.find("launcher: start " + shown + " pid="), std::string::npos) << r.log;
}

// The tile style's empty field shows the hint; the list style's has none, its prompt says it.
TEST_F(LauncherViewsRun, OnlyTheTileFieldShowsAHint) {
  for (const char* args : {"", "liste"}) {
    const std::string shot = root + ".png";
    const run_result r = run("wait 300\nshot " + shot + "\n" + CLOSE, args);
    ASSERT_TRUE(exited(r, 0)) << r.log;
    const uint64_t ax = r.number("gadra: texts ", " ax="), ay = r.number("gadra: texts ", " ay=");
    const rect field = rect_of(r, 1);
    const host_test::image img = host_test::read_png(shot);
    ASSERT_EQ(img.width, 1920u);
    // Right of the caret, across the field's middle third.
    const uint32_t face = img.at(ax + field.x + field.w - 20, ay + field.y + field.h / 2);
    uint64_t ink = 0;
    for (uint64_t y = ay + field.y + field.h / 3; y < ay + field.y + 2 * field.h / 3; y++) {
      for (uint64_t x = ax + field.x + 16; x < ax + field.x + 200; x++) ink += img.at(x, y) != face;
    }
    if (*args) {
      EXPECT_EQ(ink, 0u) << r.log;
    } else {
      EXPECT_GT(ink, 100u) << r.log;
    }
    std::filesystem::remove(shot);
  }
}

const char* const DEMO_PINS[] = {"Files", "Browser", "Mail", "Terminal", "Editor", "Calculator", "Music", "Photos"};

// Six tiles a row, 100 x 88 units each, the first below the field and the caption row.
TEST_F(LauncherViewsRun, PinnedTilesLieInTheirGridAtBothScales) {
  for (uint64_t s : {1, 2}) {
    const run_result r = run("wait 300\n" + std::string(CLOSE), "", "--scale " + n(s) + " --screen 1920x1600");
    ASSERT_TRUE(exited(r, 0)) << r.log;
    const size_t ready = r.find("launcher: ready");
    size_t at = ready;
    for (uint64_t k = 0; k < 8; k++) {
      const std::string line = "launcher: tile i=" + n(100 + k) + " x=" + n((20 + 100 * (k % 6)) * s) +
                               " y=" + n((100 + 88 * (k / 6)) * s) + " w=" + n(100 * s) + " h=" + n(88 * s) +
                               "  name=[" + DEMO_PINS[k] + "]";
      const size_t i = r.find(line, at);
      ASSERT_NE(i, std::string::npos) << line << "\n" << r.log;
      at = i + 1;
    }
    EXPECT_EQ(r.find("launcher: tile i=108 "), std::string::npos);
    EXPECT_NE(r.find("launcher: q7 home=1  pin=8 ", ready), std::string::npos) << r.log;
  }
}

// With a single pin the other slots are spacers: the groups below and the bottom bar stay where
// eight pins put them.
TEST_F(LauncherViewsRun, OnePinKeepsTheGridsRows) {
  const run_result eight = run("wait 300\n" + std::string(CLOSE), "");
  write_file("/etc/startpins.conf", "pins=files\n", false);
  const run_result one = run("wait 300\n" + std::string(CLOSE), "");
  ASSERT_TRUE(exited(one, 0)) << one.log;
  EXPECT_NE(one.find("launcher: tile i=100 x=20 y=100 w=100 h=88  name=[Files]"), std::string::npos) << one.log;
  EXPECT_EQ(one.find("launcher: tile i=101 "), std::string::npos) << one.log;
  EXPECT_NE(one.find("launcher: q7 home=1  pin=1 "), std::string::npos) << one.log;
  const size_t power = eight.find("launcher: rect id=4 ");
  ASSERT_NE(power, std::string::npos) << eight.log;
  EXPECT_NE(one.find(eight.lines[power]), std::string::npos) << one.log;
}

// The Files tile's 32 x 32 symbol lands whole at scale 1, centred 12 units below the tile's top:
// each opaque pixel is the symbol's own colour. Focused, the tile has the accent outline 2 units
// inside its edge, under the icon.
TEST_F(LauncherViewsRun, TileSymbolAndFocusOutlinePixels) {
  std::ifstream in(root + "/apps/files.kpa/symbol", std::ios::binary);
  const std::string symbol((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(symbol.size(), 12u + 32 * 32 * 4);
  const std::string shot = root + ".png", focused = root + "-f.png";
  const run_result r = run("wait 300\nshot " + shot + "\n" + CLOSE, "");
  ASSERT_TRUE(exited(r, 0)) << r.log;
  const uint64_t ax = r.number("gadra: texts ", " ax="), ay = r.number("gadra: texts ", " ay=");
  const host_test::image img = host_test::read_png(shot);
  ASSERT_EQ(img.width, 1920u);
  const uint64_t ix = ax + 20 + (100 - 32) / 2, iy = ay + 100 + 12;
  uint64_t opaque = 0, same = 0;
  for (uint64_t y = 0; y < 32; y++) {
    for (uint64_t x = 0; x < 32; x++) {
      const auto* p = reinterpret_cast<const uint8_t*>(symbol.data()) + 12 + (y * 32 + x) * 4;
      if (p[3] != 255) continue;
      opaque++;
      same += img.at(ix + x, iy + y) == (uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2]);
    }
  }
  EXPECT_GT(opaque, 200u);
  EXPECT_EQ(same, opaque);

  // Tab from the field: the all-apps button, then the first tile.
  const run_result f = run("wait 300\nkey tab\nwait 100\nkey tab\nwait 200\nshot " + focused + "\n" + CLOSE, "");
  ASSERT_TRUE(exited(f, 0)) << f.log;
  const host_test::image fimg = host_test::read_png(focused);
  const uint64_t tx = ax + 20, ty = ay + 100;
  const uint32_t inside = img.at(tx + 50, ty + 2);
  EXPECT_NE(fimg.at(tx + 50, ty + 2), inside);
  EXPECT_EQ(fimg.at(tx + 2, ty + 44), fimg.at(tx + 50, ty + 2));
  EXPECT_EQ(fimg.at(tx + 97, ty + 44), fimg.at(tx + 50, ty + 2));
  // The icon is drawn over it, unchanged.
  EXPECT_EQ(fimg.at(ix + 16, iy + 16), img.at(ix + 16, iy + 16));
  std::filesystem::remove(shot);
  std::filesystem::remove(focused);
}

}  // namespace
