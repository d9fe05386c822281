// The list style chosen by the root's start-menu file, not by an argument: the window of 440 x 452
// standing 8 pixels above the taskbar, the rows line of its layout, the rows of a query, and the
// first row's symbol drawn at 1:1 from the bundle's own bytes.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "base/symbol_image.h"
#include "gallery.h"
#include "journey_look.h"

namespace {

using journey::box;
using journey::control_of;
using journey::window_of;

class JourneyList : public test::launcher_run {};

// The demo root's taskbar is 40 pixels high on the 1920 x 1080 screen.
constexpr uint64_t TASKBAR = 40, GAP = 8, SCREEN_H = 1080;

TEST_F(JourneyList, StyleListFromTheStartMenuFileStandsAboveTheTaskbar) {
  write_file("/etc/startmenu.conf", "# the classic menu\nstyle=list\n", false);
  const std::string all = journey::shot_path(root, "all"), found = journey::shot_path(root, "found");
  const test::run_result r =
      run("wait 300\nshot " + all + "\ntype fi\nwait 300\nshot " + found + "\n" + test::CLOSE_AND_END, "");
  ASSERT_TRUE(exited(r, 0)) << r.log;
  const box win = window_of(r);
  EXPECT_EQ(win, (box{8, SCREEN_H - TASKBAR - 452 - GAP, 440, 452}));
  // The list style's layout: prompt, field, list, power and run buttons, and its rows line; no
  // tile lines.
  EXPECT_TRUE(in_order(r, {"launcher: suche [] treffer=16 ", "launcher: rect id=0 kind=1 x=8 y=8 w=424 h=24 ",
                           "launcher: rect id=1 kind=4 x=8 y=40 w=424 h=36 ",
                           "launcher: rect id=2 kind=5 x=8 y=84 w=424 h=316 ", "launcher: rect id=3 kind=2 ",
                           "launcher: rect id=4 kind=2 x=8 ", "launcher: rows x=64 base=106 zh=52 ",
                           "launcher: ready", "launcher: suche [fi] treffer=5 "}));
  EXPECT_EQ(r.find("launcher: q7 "), std::string::npos);
  EXPECT_EQ(r.find("launcher: tile "), std::string::npos);

  // The window covers exactly its box: the desktop shows on its four sides and in the gap above
  // the taskbar.
  const host_test::image shot = host_test::read_png(all);
  const uint32_t desktop = shot.at(1000, 300);
  const uint32_t face = shot.at(win.x + 2, win.y + 2);
  EXPECT_NE(face, desktop);
  EXPECT_EQ(shot.at(win.x - 1, win.y + win.h / 2), desktop);
  EXPECT_EQ(shot.at(win.x + win.w, win.y + win.h / 2), desktop);
  EXPECT_EQ(shot.at(win.x + win.w / 2, win.y - 1), desktop);
  EXPECT_EQ(journey::ink(shot, box{win.x, win.y + win.h, win.w, GAP}, desktop), 0u);
  EXPECT_EQ(shot.at(win.x + win.w - 1, win.y + win.h - 1), face);
  EXPECT_NE(shot.at(1000, SCREEN_H - TASKBAR), desktop) << "the taskbar";

  // Every app is a row: six rows fill the list, each with its title's ink.
  const box list = control_of(r, 2);
  const uint64_t text_x = r.number("launcher: rows ", " x="), zh = r.number("launcher: rows ", " zh=");
  const uint32_t row_bg = shot.at(list.x + list.w - 40, list.y + zh + zh / 2);
  for (uint64_t k = 0; k < list.h / zh; k++) {
    EXPECT_GT(journey::ink(shot, box{list.x + text_x, list.y + k * zh + 8, 120, 20}, row_bg), 40u) << "row " << k;
  }
  // Five rows for "fi": three apps, two files, and the list's own face below them.
  const host_test::image query = host_test::read_png(found);
  for (uint64_t k = 0; k < 6; k++) {
    const uint64_t n = journey::ink(query, box{list.x + text_x, list.y + k * zh + 8, 120, 20}, row_bg);
    EXPECT_EQ(n > 40, k < 5) << "row " << k;
  }

  journey::gallery_keep(all, "list_style", "List style from the start-menu file: every app, Browser selected");
  journey::gallery_keep(found, "list_style_query", "List style: the query \"fi\", three apps and two files");
  std::filesystem::remove(all);
  std::filesystem::remove(found);
}

// The first row's symbol is drawn 1:1 where the rows line puts it: each of its 32 x 32 pixels is
// the bundle's pixel where that is opaque and the selected row's fill where it is clear.
TEST_F(JourneyList, TheFirstRowsSymbolEqualsItsBundlesBytes) {
  std::ifstream in(root + "/apps/browser.kpa/symbol", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(bytes.size(), base::symbol_image_bytes(32, 32));
  const auto* symbol = reinterpret_cast<const uint8_t*>(bytes.data());
  ASSERT_EQ(base::symbol_image_u32(symbol + base::SYMBOL_IMAGE_WIDTH_OFFSET), 32u);
  const std::string shot = journey::shot_path(root, "rows");
  const test::run_result r = run("wait 300\nshot " + shot + "\n" + test::CLOSE_AND_END, "liste");
  ASSERT_TRUE(exited(r, 0)) << r.log;
  ASSERT_NE(r.find("launcher: treffer i=0 name=[Browser] "), std::string::npos) << r.log;
  const uint64_t ix = r.number("gadra: texts ", " ax=") + r.number("launcher: rows ", " ix="),
                 iy = r.number("gadra: texts ", " ay=") + r.number("launcher: rows ", " iy=");
  const host_test::image img = host_test::read_png(shot);
  const uint32_t selected = img.at(ix + 40, iy + 16);
  uint64_t opaque = 0, wrong = 0;
  for (uint64_t y = 0; y < 32; y++) {
    for (uint64_t x = 0; x < 32; x++) {
      const uint8_t* p = symbol + base::SYMBOL_IMAGE_HEADER_BYTES + (y * 32 + x) * base::SYMBOL_IMAGE_PIXEL_BYTES;
      ASSERT_TRUE(p[3] == 0 || p[3] == 255) << "a symbol of whole pixels";
      const uint32_t want = p[3] == 255 ? (uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2]) : selected;
      opaque += p[3] == 255;
      wrong += img.at(ix + x, iy + y) != want;
    }
  }
  EXPECT_GT(opaque, 200u);
  EXPECT_EQ(wrong, 0u);
  std::filesystem::remove(shot);
}

}  // namespace
