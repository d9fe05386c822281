// The home view's sizing, the pinned and recommended lists over a scanned root, and the recents.
#include "launcher/launcher_home.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/test_root.h"
#include "launcher/appdir.h"
#include "launcher/launcher_pins.h"
#include "launcher/launcher_state.h"
#include "launcher/locale.h"
#include "launcher/tests/launcher_fixture.h"

namespace {

using launcher::state;

// With the heights expected here, a pinned row adds 88, a recommended row 52 and the rest of the
// view 224. Twenty apps in 500 start at 3 and 3 rows (644), drop to 3 and 2 (592), then 3 and 1
// (540), and fit only at 2 and 1 (452). One row of each group stays even when the height is 0.
TEST(LauncherGrid, FitGivesUpRecommendedRowsFirst) {
  struct {
    uint64_t apps, height;
    uint64_t pinned, recommended, grid;
  } cases[] =
      {
          {0, 416, 1, 2, 416},   // max(176, 88 + 104) + 224
          {7, 1000, 2, 2, 504},  // 176 + 104 + 224
          {13, 1000, 3, 3, 644},  {20, 1024, 3, 3, 644}, {20, 600, 3, 2, 592},
          {20, 500, 2, 1, 452},   {20, 0, 1, 1, 400},    {0, 0, 1, 1, 400},
          {12, 1000, 2, 2, 504},  // a third recommended row only above 12 apps
          {200, 1000, 3, 3, 644},
      };
  for (const auto& c : cases) {
    launcher::launcher_state_reset();
    launcher::launcher_grid_fit(c.apps, c.height);
    EXPECT_EQ(state().pinned_rows, c.pinned) << c.apps << " apps in " << c.height;
    EXPECT_EQ(state().recommended_rows, c.recommended) << c.apps << " apps in " << c.height;
    EXPECT_EQ(state().grid_height, c.grid) << c.apps << " apps in " << c.height;
  }
  // These are plain tests without the resetting fixture, so the state is put back by hand for
  // whatever runs next.
  launcher::launcher_state_reset();
}

TEST(LauncherGrid, HeightHasAFloor) {
  // One row of each comes to 88 + 52 = 140 and is raised to 176; three of each give 264 + 156 =
  // 420, above the floor.
  EXPECT_EQ(launcher::launcher_grid_height(1, 1), 176u);
  EXPECT_EQ(launcher::launcher_grid_height(3, 3), 420u);
}

// Runs the home lists over bundles written into a test root. The usual order is scan, then an
// optional grid fit, pins and recents, then launcher_home_fill, whose results are read from the
// state.
class LauncherHome : public test::LauncherTest {
 protected:
  void SetUp() override {
    LauncherTest::SetUp();
    launcher::locale_load_english("", 0);
  }
  void TearDown() override {
    launcher::appdir_clear(false);
    LauncherTest::TearDown();
  }
  // Bundles named after their titles ("a.kpa" is a), scanned; all_apps the empty query's result.
  void scan(const std::vector<std::string>& bundles) {
    for (const std::string& b : bundles) {
      // Cuts the four bytes of ".kpa", so "d.x.kpa" gets the title "d.x". A name shorter than four
      // bytes would make the length wrap round.
      const std::string title = b.substr(0, b.size() - 4);
      root.write("/apps/" + b + "/INFO", "name=" + title + "\n");
    }
    launcher::appdir_scan("/apps", false);
    // Has to follow the scan, since the search looks through the scanned apps.
    state().all_app_count =
        launcher::appdir_search("", state().all_apps, launcher::APPDIR_MAX_APPS);
  }
  // Builds one configuration line, such as "pins=c,a", and parses it. A failed assertion leaves
  // only this helper, and the calling test runs on.
  void pins(const std::vector<const char*>& names) {
    std::string line = "pins=";
    for (size_t k = 0; k < names.size(); k++) line += std::string(k ? "," : "") + names[k];
    ASSERT_TRUE(launcher::launcher_pins_parse(line.data(), line.size()));
  }
  // Turns app positions into bundle names, so that expectations don't depend on the positions a
  // scan hands out.
  static std::vector<std::string> names(const uint64_t* apps, uint64_t n) {
    std::vector<std::string> out;
    for (uint64_t k = 0; k < n; k++) out.push_back(launcher::appdir_bundle_name(apps[k]));
    return out;
  }
  static std::vector<std::string> pinned() { return names(state().pinned, state().pinned_count); }
  static std::vector<std::string> recommended() {
    return names(state().recommended, state().recommended_count);
  }
  uint64_t app(const char* bundle) {
    for (uint64_t k = 0; k < launcher::appdir_count(); k++)
      if (std::string(launcher::appdir_bundle_name(k)) == bundle) return k;
    // A missing bundle fails the test but still returns a position, so the caller runs to its end.
    ADD_FAILURE() << bundle;
    return 0;
  }
  // As a member it exists before SetUp and until after TearDown, so the written bundles last as
  // long as the scanned apps.
  host::test_root root;
};

using strings = std::vector<std::string>;

// Two pinned rows have room for twelve, so all seven apps are pinned and none is left to
// recommend.
TEST_F(LauncherHome, WithoutPinsTheFirstAppsFillTheGrid) {
  scan({"a.kpa", "b.kpa", "c.kpa", "d.kpa", "e.kpa", "f.kpa", "g.kpa"});
  launcher::launcher_grid_fit(7, 1000);
  launcher::launcher_home_fill();
  EXPECT_EQ(pinned(), (strings{"a.kpa", "b.kpa", "c.kpa", "d.kpa", "e.kpa", "f.kpa", "g.kpa"}));
  EXPECT_TRUE(recommended().empty());
  EXPECT_EQ(state().pinned_icons[0], launcher::appdir_icon(state().pinned[0]));
  // One pinned row holds six: the seventh app is recommended.
  launcher::launcher_grid_fit(7, 0);
  // A second fill has to rebuild both lists rather than add to them: six pinned and one
  // recommended, not thirteen pinned.
  launcher::launcher_home_fill();
  EXPECT_EQ(pinned().size(), 6u);
  EXPECT_EQ(recommended(), (strings{"g.kpa"}));
}

// Pins that match nothing leave the group empty; the first apps step in only when there are no
// pins. The CR in "a\r" counts as part of the name, so it does not find a.
TEST_F(LauncherHome, PinsPickAppsByShortName) {
  struct {
    const char* name;
    std::vector<const char*> pins;
    strings pinned;
  } cases[] = {
      {"InListOrder", {"c", "a"}, {"c.kpa", "a.kpa"}},
      {"TwiceGivesTwice", {"b", "b"}, {"b.kpa", "b.kpa"}},
      {"FirstOfOneShortName", {"d"}, {"d.kpa"}},
      {"OnlyUnknownPins", {"zz", "a\r"}, {}},
  };
  // "d.kpa" and "d.x.kpa" share the short name d; the first in name order is taken.
  scan({"a.kpa", "b.kpa", "c.kpa", "d.kpa", "d.x.kpa"});
  for (const auto& c : cases) {
    pins(c.pins);
    launcher::launcher_home_fill();
    EXPECT_EQ(pinned(), c.pinned) << c.name;
  }
}

// Recents come first, newest before older: d, then a. The unpinned apps follow in name order
// without repeating d, which leaves c and e; b is pinned and not recent, so it is missing.
TEST_F(LauncherHome, RecommendedTakesRecentsThenUnpinnedApps) {
  scan({"a.kpa", "b.kpa", "c.kpa", "d.kpa", "e.kpa"});
  launcher::launcher_grid_fit(5, 1000);
  pins({"a", "b"});
  launcher::launcher_recent_push(app("a.kpa"));
  launcher::launcher_recent_push(app("d.kpa"));
  launcher::launcher_home_fill();
  EXPECT_EQ(pinned(), (strings{"a.kpa", "b.kpa"}));
  // A recently started pinned app shows in both groups.
  EXPECT_EQ(recommended(), (strings{"d.kpa", "a.kpa", "c.kpa", "e.kpa"}));
  EXPECT_EQ(state().recommended_icons[0], launcher::appdir_icon(app("d.kpa")));
}

// Pushing 1, 2, 1 moves 1 to the front without a duplicate. Pushing 3 to 9 then drops 1 and 2 off
// the end, and pushing 6 again only reorders the six entries. The numbers need no scanned apps
// behind them.
TEST_F(LauncherHome, RecentsMoveToTheFrontAndKeepSix) {
  const auto recents = [] {
    return std::vector<uint64_t>(state().recents, state().recents + state().recent_count);
  };
  launcher::launcher_recent_push(1);
  launcher::launcher_recent_push(2);
  launcher::launcher_recent_push(1);
  EXPECT_EQ(recents(), (std::vector<uint64_t>{1, 2}));
  for (uint64_t a = 3; a <= 9; a++) launcher::launcher_recent_push(a);
  EXPECT_EQ(recents(), (std::vector<uint64_t>{9, 8, 7, 6, 5, 4}));
  launcher::launcher_recent_push(6);
  EXPECT_EQ(recents(), (std::vector<uint64_t>{6, 9, 8, 7, 5, 4}));
}

}  // namespace
