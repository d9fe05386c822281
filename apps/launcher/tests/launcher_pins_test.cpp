// The start pins and the taskbar's pins line through the real gate: the reader, golden files
// before and after an unpin or a taskbar pin, the rewrite that keeps the old file when a step of
// it fails, and the tile context menu.
#include "launcher/launcher_pins.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/linux_calls.h"
#include "base/tests/fake_host.h"
#include "host/gate.h"
#include "host/test_root.h"
#include "launcher/appdir.h"
#include "launcher/launcher_home.h"
#include "launcher/launcher_state.h"
#include "launcher/locale.h"
#include "launcher/tests/launcher_fixture.h"
#include "launcher/tests/launcher_window_fixture.h"
#include "tarn/form/form_context.h"

namespace {

using strings = std::vector<std::string>;

// Copies the first pin_count pins out of the shared state, so that one EXPECT_EQ checks their
// number, order and bytes.
strings pin_names() {
  strings out;
  for (uint64_t k = 0; k < launcher::state().pin_count; k++)
    out.push_back(launcher::state().pin_names[k]);
  return out;
}

// Bundles named after their titles; all_apps the empty query's result.
void scan(const host::test_root& root, const strings& bundles) {
  // The order matters: the INFO files must be on disk before the scan, and the empty query can
  // only list what the scan has found.
  launcher::locale_load_english("", 0);
  for (const std::string& b : bundles) root.write("/apps/" + b + "/INFO", "name=" + b + "\n");
  launcher::appdir_scan("/apps", false);
  launcher::state().all_app_count =
      launcher::appdir_search("", launcher::state().all_apps, launcher::APPDIR_MAX_APPS);
}

// Gives the bundle's index in the scanned directory, which is what launcher_unpin and
// launcher_pin_taskbar take; it is not a position in all_apps. A name that is not found fails the
// test but does not stop it: the caller goes on with index 0.
uint64_t app(const char* bundle) {
  for (uint64_t k = 0; k < launcher::appdir_count(); k++)
    if (std::string(launcher::appdir_bundle_name(k)) == bundle) return k;
  ADD_FAILURE() << bundle;
  return 0;
}

// Each test gets a file tree of its own. The scanned bundles outlive a state reset, so they are
// cleared here, before the base class tears down; root itself is destroyed only after TearDown.
class LauncherPins : public test::LauncherTest {
 protected:
  void TearDown() override {
    launcher::appdir_clear(false);
    LauncherTest::TearDown();
  }
  bool exists(const std::string& path) const { return std::filesystem::exists(root.real(path)); }
  host::test_root root;
};

// Loads one file per case into a fresh state and compares the load flag and the names. A name
// holds at most 23 bytes, so thirty n's become a pin of 23 and a pin of 7. Of p0 to p29 the first
// 24 stay. "pins=" alone has five bytes and does not load, while "pins=" with a line feed has six
// and loads with no names.
TEST_F(LauncherPins, TheReaderTakesTheFirstPinsLineAtALineStart) {
  const std::string long_name(30, 'n');
  std::string thirty = "pins=";
  for (int k = 0; k < 30; k++) thirty += "p" + std::to_string(k) + ",";
  strings first24;
  for (int k = 0; k < 24; k++) first24.push_back("p" + std::to_string(k));
  struct {
    const char* name;
    std::string file;  // "-": no file
    bool loaded;
    strings pins;
  } cases[] = {
      {"EmptyNamesSkipped", "pins=files,,term\n", true, {"files", "term"}},
      {"NotAtALineStart", "x pins=a\n", false, {}},
      {"AfterALineFeed", "# pins\npins=a,b", true, {"a", "b"}},
      {"OnlyTheFirstLine", "pins=a\npins=b\n", true, {"a"}},
      {"CrStaysInTheLastName", "pins=a,b\r\n", true, {"a", "b\r"}},
      {"LongNamesSplit",
       "pins=" + long_name + ",x\n",
       true,
       {std::string(23, 'n'), "nnnnnnn", "x"}},
      {"AtMost24", thirty, true, first24},
      {"EmptyLineLoads", "pins=\n", true, {}},
      {"ShorterThanSix", "pins=", false, {}},
      {"NoFile", "-", false, {}},
      {"PastTheFirst599Bytes", std::string(600, '#') + "\npins=a\n", false, {}},
  };
  for (const auto& c : cases) {
    // Without the reset a case that loads nothing would still see the pins and the flag of the
    // case before it.
    launcher::launcher_state_reset();
    std::filesystem::remove(root.real("/etc/startpins.conf"));
    if (c.file != "-") root.write("/etc/startpins.conf", c.file);
    launcher::launcher_pins_load();
    // The flag tells an empty pins line (loaded, no names) from a file without such a line (not
    // loaded); the list of names is empty in both.
    EXPECT_EQ(launcher::state().pins_loaded != 0, c.loaded) << c.name;
    EXPECT_EQ(pin_names(), c.pins) << c.name;
  }
}

// Golden files: what the start pins file holds after an unpin.
TEST_F(LauncherPins, UnpinRewritesTheFileAsOneLine) {
  // The whole file becomes one pins line, so "# mine" and "rest" go. In FromTheFile the list
  // files, term, files loses both entries named files, and the empty name was already dropped on
  // reading. When no pins line was loaded, the list is first filled from all apps and the unpinned
  // one then taken out. A CR read as part of the last name is written back with it, as in
  // "gone,a\r".
  struct {
    const char* name;
    std::string before;  // "-": no file
    const char* unpin;  // the bundle
    std::string after;
  } cases[] = {
      {"FromTheFile", "# mine\npins=files,,term,files\nrest\n", "files.kpa", "pins=term\n"},
      {"NoPinsLineSeedsTheApps", "x pins=a\n", "calc.kpa", "pins=files,mail,term\n"},
      {"NoFileSeedsTheApps", "-", "files.kpa", "pins=calc,mail,term\n"},
      {"UnknownPinsStay", "pins=gone,mail,a\r\n", "mail.app.kpa", "pins=gone,a\r\n"},
      {"LastPinLeavesAnEmptyLine", "pins=term\n", "term.kpa", "pins=\n"},
  };
  // "mail.app.kpa" is mail; a ',' or a LF in a bundle's name would split a pin or start a line.
  scan(root, {"calc.kpa", "files.kpa", "mail.app.kpa", "term.kpa", "x,y.kpa", "x\ny.kpa"});
  for (const auto& c : cases) {
    // The reset also empties the app list in the state, so the search has to fill it again for the
    // cases that seed from it; the scan itself need not be repeated.
    launcher::launcher_state_reset();
    launcher::state().all_app_count =
        launcher::appdir_search("", launcher::state().all_apps, launcher::APPDIR_MAX_APPS);
    std::filesystem::remove(root.real("/etc/startpins.conf"));
    if (c.before != "-") root.write("/etc/startpins.conf", c.before);
    launcher::launcher_pins_load();
    launcher::launcher_unpin(app(c.unpin));
    EXPECT_EQ(root.read("/etc/startpins.conf"), c.after) << c.name;
    // The temporary file has been renamed over the real one, so nothing may be left under its
    // name.
    EXPECT_FALSE(exists("/etc/startpins.conf.new")) << c.name;
    // Also true for the cases that had no pins line: after seeding, the list in memory counts as
    // loaded, so a later unpin starts from it and not from all apps again.
    EXPECT_TRUE(launcher::state().pins_loaded) << c.name;
  }
}

// Twenty-four apps, a to x, are as many as the pin list takes, so seeding fills it to the brim;
// without c, 23 names are left.
TEST_F(LauncherPins, SeedingTakesAllAppsInNameOrder) {
  strings bundles;
  for (char a = 'a'; a <= 'x'; a++) bundles.push_back(std::string(1, a) + ".kpa");
  scan(root, bundles);
  ASSERT_EQ(launcher::state().all_app_count, 24u);
  // No file is put under /etc in this test, so the directory is made by hand for the rewrite to
  // create its file in.
  std::filesystem::create_directories(root.real("/etc"));
  launcher::launcher_unpin(app("c.kpa"));
  EXPECT_EQ(root.read("/etc/startpins.conf"),
            "pins=a,b,d,e,f,g,h,i,j,k,l,m,n,o,p,q,r,s,t,u,v,w,x\n");
}

// Golden files: the taskbar's file after pinning c; every other byte stays.
TEST_F(LauncherPins, PinToTaskbarEditsOnlyThePinsLine) {
  // Ten names, t0 to t9, fill the taskbar's line. Empty names count towards the ten:
  // "1,2,3,4,5,6,7,8,9," has nine names and an empty tenth, so c is not added. An empty value gets
  // c without a comma before it, and a file that lacks a final line feed gets one before the new
  // line.
  std::string ten = "pins=";
  for (int k = 0; k < 10; k++) ten += std::string(k ? "," : "") + "t" + std::to_string(k);
  const std::string big = "# " + std::string(1096, '-') + "\npins=a\n";  // 1,106 bytes
  struct {
    const char* name;
    std::string before;  // "-": no file
    std::string after;   // "-": still no file
  } cases[] = {
      {"GainsAName", "align=center\npins=a,b\n", "align=center\npins=a,b,c\n"},
      {"NoFinalLineFeed", "align=center", "align=center\npins=c\n"},
      {"ValueToTheEnd", "pins=a", "pins=a,c"},
      {"EmptyNamesCount", "pins=a,,b\nheight=40\n", "pins=a,,b,c\nheight=40\n"},
      {"EmptyValue", "pins=\nalign=left\n", "pins=c\nalign=left\n"},
      {"EmptyFile", "", "pins=c\n"},
      {"NotAtALineStart", "x pins=a\n", "x pins=a\npins=c\n"},
      {"AlreadyPinned", "pins=a,c,b\n", "pins=a,c,b\n"},
      {"PrefixIsNoMatch", "pins=cc,b\n", "pins=cc,b,c\n"},
      {"TenNamesAreFull", ten + "\n", ten + "\n"},
      {"NineNamesAndAnEmptyOneAreFull", "pins=1,2,3,4,5,6,7,8,9,\n", "pins=1,2,3,4,5,6,7,8,9,\n"},
      {"OverTheLimitLeftAlone", big, big},
      {"NoFileIsNotMade", "-", "-"},
  };
  scan(root, {"a.kpa", "c.kpa"});
  // The state is not reset between cases: the outcome follows the file on disk, not pins held in
  // memory.
  for (const auto& c : cases) {
    std::filesystem::remove(root.real("/etc/taskbar.conf"));
    if (c.before != "-") root.write("/etc/taskbar.conf", c.before);
    launcher::launcher_pin_taskbar(app("c.kpa"));
    if (c.after == "-") {
      EXPECT_FALSE(exists("/etc/taskbar.conf")) << c.name;
    } else {
      EXPECT_EQ(root.read("/etc/taskbar.conf"), c.after) << c.name;
    }
    EXPECT_FALSE(exists("/etc/taskbar.conf.new")) << c.name;
  }
}

// A comma, an equals sign, a line feed or a tab in the name makes the taskbar pin leave the file
// as it was, byte for byte.
TEST_F(LauncherPins, UnwritableNamesAreNeverWritten) {
  scan(root, {"x,y.kpa", "x=y.kpa", "x\ny.kpa", "x\ty.kpa"});
  for (const char* bundle : {"x,y.kpa", "x=y.kpa", "x\ny.kpa", "x\ty.kpa"}) {
    const std::string before = "align=left\npins=a\n";
    root.write("/etc/taskbar.conf", before);
    launcher::launcher_pin_taskbar(app(bundle));
    EXPECT_EQ(root.read("/etc/taskbar.conf"), before) << bundle;
  }
  // There is no start pins file yet, so the unpin seeds from the apps. All four names are left out
  // there too, which leaves an empty pins line.
  launcher::launcher_unpin(app("x,y.kpa"));
  EXPECT_EQ(root.read("/etc/startpins.conf"), "pins=\n");
}

// Each step of the rewrite failing in turn: the old bytes stay, the neighbour goes, the trace
// says so, and memory keeps the change.
TEST_F(LauncherPins, AFailedRewriteKeepsTheOldFile) {
  // The call to fail and what it answers instead. Negative values are Linux error numbers; a write
  // that answers 0 is no error by itself, but must end the rewrite as a failure too.
  struct {
    const char* name;
    uint64_t nr;
    int64_t answer;
  } cases[] = {
      {"CreateRefused", base::NR_OPEN, -13}, {"DiskFull", base::NR_WRITE, -28},
      {"NothingWritten", base::NR_WRITE, 0}, {"SyncFails", base::NR_FSYNC, -5},
      {"CloseFails", base::NR_CLOSE, -5},    {"RenameFails", base::NR_RENAME, -18},
  };
  scan(root, {"a.kpa", "b.kpa"});
  const std::string old = "# keep\npins=a,b\n";
  for (const auto& c : cases) {
    launcher::launcher_state_reset();
    launcher::state().all_app_count =
        launcher::appdir_search("", launcher::state().all_apps, launcher::APPDIR_MAX_APPS);
    launcher::state().trace_on = 1;
    root.write("/etc/startpins.conf", old);
    // Loaded before the fake host is in place, so the open and close of this read are not taken
    // for those of the rewrite.
    launcher::launcher_pins_load();
    std::string out;
    bool failed = false;
    test::fake_host gate([&](const test::host_call& call) -> int64_t {
      // Writes to descriptor 1 are the trace. They are caught before the failure check, or a trace
      // line could use up the one failing write meant for the file.
      if (call.nr == base::NR_WRITE && call.a[0] == 1) {
        out.append(reinterpret_cast<const char*>(call.a[1]), call.a[2]);
        return static_cast<int64_t>(call.a[2]);
      }
      // The open of the neighbour only; the close of the neighbour is the first close.
      const bool target = call.nr != base::NR_OPEN ||
                          std::string(reinterpret_cast<const char*>(call.a[0])).ends_with(".new");
      // Only the first matching call fails; later ones pass through, so the clean-up after the
      // failure can do its work.
      if (call.nr == c.nr && target && !failed) {
        failed = true;
        // A close that fails still frees the descriptor.
        if (c.nr == base::NR_CLOSE) host::host_entry(call.nr, call.a[0], 0, 0, 0, 0, 0);
        return c.answer;
      }
      return test::PASS_ON;
    });
    launcher::launcher_unpin(app("a.kpa"));
    // Shows that the rewrite really reached the step; otherwise the old file would be intact for
    // the wrong reason.
    EXPECT_TRUE(failed) << c.name;
    EXPECT_EQ(root.read("/etc/startpins.conf"), old) << c.name;
    EXPECT_FALSE(exists("/etc/startpins.conf.new")) << c.name;
    // The trace is compared whole: the failure line is the only one, with no line reporting an
    // unpin.
    EXPECT_EQ(out, "launcher: pins FEHLER /etc/startpins.conf\n") << c.name;
    EXPECT_EQ(pin_names(), strings{"b"}) << c.name;
  }
}

// Three apps, of which c and a are pinned in that order. The home lists are filled last, because
// they turn the loaded pins into tiles: tile 0 is c and tile 1 is a.
class LauncherPinsMenu : public test::launcher_window {
 protected:
  void SetUp() override {
    launcher_window::SetUp();
    for (const char* b : {"a.kpa", "b.kpa", "c.kpa"})
      write_file(std::string("/apps/") + b + "/INFO", "name=" + std::string(b) + "\n", false);
    launcher::appdir_scan("/apps", false);
    launcher::state().all_app_count =
        launcher::appdir_search("", launcher::state().all_apps, launcher::APPDIR_MAX_APPS);
    write_file("/etc/startpins.conf", "pins=c,a\n", false);
    write_file("/etc/taskbar.conf", "align=left\n", false);
    launcher::launcher_pins_load();
    launcher::launcher_home_fill();
  }
};

TEST_F(LauncherPinsMenu, PicksStartUnpinOrPinToTheTaskbar) {
  test::trace_catcher trace;
  // Only tiles 0 and 1 exist, so opening on tile 5 does nothing; nor does a valid tile while the
  // power menu is open.
  launcher::launcher_ctx_open(5, 40, 50);
  EXPECT_FALSE(launcher::state().ctx_menu_open);
  launcher::state().power_menu_open = 1;
  launcher::launcher_ctx_open(0, 40, 50);
  EXPECT_FALSE(launcher::state().ctx_menu_open);
  launcher::state().power_menu_open = 0;

  // Tile 1 is a. The popup counts three items, yet the picks used below are 0, 2 and 3, so a pick
  // number is not a position among those three.
  launcher::launcher_ctx_open(1, 40, 50);
  ASSERT_TRUE(launcher::state().ctx_menu_open);
  EXPECT_EQ(launcher::state().ctx_tile, launcher::state().pinned[1]);
  EXPECT_EQ(tarn::form_ctx().popup.width, tarn::form_scale(230));
  EXPECT_EQ(tarn::form_ctx().popup.item_count, 3u);
  launcher::launcher_ctx_pick(0);
  EXPECT_FALSE(launcher::state().ctx_menu_open);
  EXPECT_EQ(read_file("/etc/startpins.conf"), "pins=c,a\n");

  // A pick closes the menu, so it is opened anew before each one.
  launcher::launcher_ctx_open(1, 40, 50);
  launcher::launcher_ctx_pick(3);
  EXPECT_EQ(read_file("/etc/taskbar.conf"), "align=left\npins=a\n");

  // Unpinning reflows the grid: the search refills the home lists.
  launcher::launcher_ctx_open(0, 40, 50);
  // Tile 0 is c. Once it is gone, a moves up from tile 1 to tile 0.
  launcher::launcher_ctx_pick(2);
  EXPECT_EQ(read_file("/etc/startpins.conf"), "pins=a\n");
  ASSERT_EQ(launcher::state().pinned_count, 1u);
  EXPECT_STREQ(launcher::appdir_bundle_name(launcher::state().pinned[0]), "a.kpa");
  // Each line is looked for in the whole trace, so this checks that it is there, not the order of
  // the lines.
  for (const char* line : {"launcher: ctx open i=1\n", "launcher: ctx pick i=0\n",
                           "launcher: ctx pick i=3\n", "launcher: pin taskbar a.kpa\n",
                           "launcher: ctx open i=0\n", "launcher: unpin start c.kpa\n"}) {
    EXPECT_NE(trace.text().find(line), std::string::npos) << line << trace.text();
  }
}

}  // namespace
