// Settings the launcher reads once, each in a run of its own: the UI scale (the host is asked for
// it once) and the colours (the drawing bridge copies the theme once, at start). At scale 2 the
// open, query and power journeys in short; by day, by night and with high contrast the window's
// background, text, selection and accent pixels are the colour roles of the scheme the root's
// theme files choose.
#include <gtest/gtest.h>

#include <string>

#include "gallery.h"
#include "host/clock.h"
#include "host/settings.h"
#include "journey_look.h"
#include "theme/roles.h"
#include "theme/theme_load.h"

namespace {

using journey::box;
using journey::control_of;
using journey::window_of;

class JourneyRuns : public test::launcher_run {};

// The demo root's taskbar is 40 pixels high at scale 1; the window's bottom stays 8 pixels above it.
constexpr uint64_t TASKBAR = 40, GAP = 8, SCREEN_W = 1920, SCREEN_H = 1080;

TEST_F(JourneyRuns, AtScaleTwoOpenQueryAndPowerDoubleTheirGeometry) {
  const std::string home = journey::shot_path(root, "home"), query = journey::shot_path(root, "query"),
                    menu = journey::shot_path(root, "menu"), ask = journey::shot_path(root, "ask");
  const test::run_result r = run("wait 300\nshot " + home + "\ntype fi\nwait 300\nshot " + query +
                                     "\nkey backspace 2\nwait 300\npower\nwait 200\nshot " + menu +
                                     "\nkey enter\nwait 300\nshot " + ask + "\nkey enter\nwait 200\n" +
                                     test::CLOSE_AND_END,
                                 "", "--scale 2");
  ASSERT_TRUE(exited(r, 0)) << r.log;
  const box win = window_of(r);
  EXPECT_EQ(win.w, 2u * 640);
  EXPECT_EQ(win.h % 2, 0u);
  EXPECT_EQ(win.x, 8u);
  EXPECT_EQ(win.y, SCREEN_H - 2 * TASKBAR - win.h - GAP);
  EXPECT_TRUE(in_order(r, {"host: scale 2", "launcher: geom ", "launcher: ready", "launcher: suche [fi] treffer=5 ",
                           "launcher: suche [] ", "launcher: einschalttaste", "launcher: energie auf",
                           "launcher: energie wahl=0", "launcher: energie frage=1", "launcher: energie abbruch"}));

  // The first frame: the field 20 units in, 600 x 40, with the window's own face around it.
  const host_test::image first = host_test::read_png(home);
  ASSERT_EQ(first.width, SCREEN_W);
  EXPECT_EQ(control_of(r, 1), (box{win.x + 40, win.y + 40, 1200, 80}));
  const uint32_t face = first.at(win.x + 10, win.y + 10);
  EXPECT_NE(face, first.at(win.x + 10, win.y - 10)) << "the window is on the desktop";
  EXPECT_EQ(first.at(win.x + win.w - 10, win.y + win.h - 10), face);

  // The query's five rows, 52 units high each, every one with its title and description.
  const host_test::image found = host_test::read_png(query);
  const box list = control_of(r, 2);
  EXPECT_EQ(list.w, 1200u);
  ASSERT_GE(list.h, 5u * 104) << r.log;
  const uint32_t list_bg = found.at(list.x + list.w - 40, list.y + 104 + 52);
  for (uint64_t k = 0; k < 5; k++) {
    const box text{list.x + 128, list.y + k * 104 + 16, 400, 72};
    EXPECT_GT(journey::ink(found, text, list_bg), 400u) << "row " << k;
  }

  // The power card opens at the doubled anchor (400, grid height - 64), 124 units above it, and is
  // 220 units wide; its question is a dialog over the window.
  const host_test::image card = host_test::read_png(menu);
  const uint64_t cx = win.x + 2 * 400, cy = win.y + win.h - 2 * (64 + 124);
  const uint32_t card_face = card.at(cx + 220, cy + 3);
  uint64_t left = cx + 220, right = cx + 220;
  while (card.at(left - 1, cy + 3) == card_face) left--;
  while (card.at(right + 1, cy + 3) == card_face) right++;
  EXPECT_NEAR(static_cast<double>(left), static_cast<double>(cx), 3.0);
  EXPECT_NEAR(static_cast<double>(right + 1 - left), 440.0, 6.0);
  EXPECT_NE(card.at(cx + 220, cy + 3), first.at(cx + 220, cy + 3));
  const host_test::image question = host_test::read_png(ask);
  EXPECT_FALSE(journey::same_pixels(question, win, card, win));

  journey::gallery_keep(home, "scale2_home", "Scale 2: the home view, every size doubled");
  journey::gallery_keep(query, "scale2_query", "Scale 2: the query \"fi\", three apps and two files");
  journey::gallery_keep(menu, "scale2_power_menu", "Scale 2: the power menu at its doubled anchor");
  journey::gallery_keep(ask, "scale2_power_question", "Scale 2: the question before shutting down, on Cancel");
  for (const std::string& shot : {home, query, menu, ask}) std::filesystem::remove(shot);
}

// The role colours the theme engine derives from the root's files at that time of day and
// contrast setting: the oracle the shots are held to.
struct roles {
  uint32_t window, text, selection, accent;
};

roles roles_of_root(uint64_t hour, bool high_contrast) {
  host::clock_set_local_time(hour, 0);
  host::settings_set_high_contrast(high_contrast);
  theme::theme_reload(false);
  const auto role = [](uint64_t r) { return static_cast<uint32_t>(theme::role_get_colour(r)); };
  return {role(theme::ROLE_WINDOW_BG), role(theme::ROLE_WINDOW_TEXT), role(theme::ROLE_SELECT_BG),
          role(theme::ROLE_ACCENT)};
}

TEST_F(JourneyRuns, DayNightAndHighContrastPaintTheSchemesRoles) {
  struct {
    const char* name;
    uint64_t hour;
    bool contrast;
    const char* caption;
  } cases[] = {
      {"light", 12, false, "By day: the light scheme"},
      {"dark", 21, false, "From the evening on: the dark scheme"},
      {"contrast", 12, true, "High contrast on: the contrast scheme"},
  };
  uint32_t accents[3] = {};
  for (size_t i = 0; i < std::size(cases); i++) {
    const auto& c = cases[i];
    const roles want = roles_of_root(c.hour, c.contrast);
    accents[i] = want.accent;
    const std::string home = journey::shot_path(root, "home"), query = journey::shot_path(root, "query");
    const std::string contrast = c.contrast ? "contrast on\n" : "";
    const test::run_result r = run(contrast + "wait 300\nshot " + home + "\ntype fi\nwait 300\nshot " + query +
                                       "\n" + test::CLOSE_AND_END,
                                   "", "--local-time " + std::to_string(c.hour) + ":00");
    ASSERT_TRUE(exited(r, 0)) << c.name << "\n" << r.log;
    const host_test::image shown = host_test::read_png(home), found = host_test::read_png(query);
    const box win = window_of(r);
    // The window's face in its padding; the caption "Pinned" in the text colour (its stems are
    // whole pixels); the user's badge in the accent.
    EXPECT_EQ(shown.at(win.x + 10, win.y + 10), want.window) << c.name;
    const box field = control_of(r, 1);
    const box caption{field.x, field.y + field.h + 8, 120, 32};
    EXPECT_GT(journey::exactly(shown, caption, want.text), 10u) << c.name;
    const box power = control_of(r, 4);
    const box badge{win.x + 20 + 8 + 10, power.y + 16, 12, 12};
    EXPECT_GT(journey::exactly(shown, badge, want.accent), 60u) << c.name;
    // Row 0 of the query is selected, right of its text.
    const box list = control_of(r, 2);
    const box row0{list.x + list.w - 80, list.y + 10, 40, 32};
    EXPECT_EQ(journey::exactly(found, row0, want.selection), row0.w * row0.h) << c.name;
    // Row 3, the first file, shows its tile in the muted text colour, black ones included.
    const uint32_t row3_bg = found.at(list.x + list.w - 60, list.y + 3 * 52 + 26);
    EXPECT_GT(journey::ink(found, box{list.x + 4, list.y + 3 * 52 + 10, 40, 32}, row3_bg), 400u) << c.name;
    journey::gallery_keep(home, std::string("theme_") + c.name + "_home", std::string(c.caption) + ", home view");
    journey::gallery_keep(query, std::string("theme_") + c.name + "_query", std::string(c.caption) + ", a query");
    std::filesystem::remove(home);
    std::filesystem::remove(query);
  }
  // Three schemes, three accents: the runs did not all paint one theme.
  EXPECT_NE(accents[0], accents[1]);
  EXPECT_NE(accents[0], accents[2]);
}

}  // namespace
