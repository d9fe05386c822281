// The launcher run through the real host on copies of the demo root with tracing on: its
// start-up lines and geometry, the shot, and what scripts of keys, focus, screen changes, the
// power key and closing do to it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/compositor.h"
#include "launcher/tests/launcher_run_fixture.h"

namespace {

using test::run_result;

class LauncherRun : public test::launcher_run {};

constexpr const char* CLOSE = test::CLOSE_AND_END;

// The lines of start-up in their order, the first loop line, and the shot: the window's
// background fills the traced box and the desktop begins one pixel out.
TEST_F(LauncherRun, StartUpLinesAndTheShotInTheListStyle) {
  struct {
    uint64_t scale;
    const char* geom;
    uint64_t x, y, w, h;
  } cases[] = {
      {1, "launcher: geom x=8 y=580 w=440 h=452 ", 8, 580, 440, 452},
      {2, "launcher: geom x=8 y=88 w=880 h=904 ", 8, 88, 880, 904},
  };
  for (const auto& c : cases) {
    const std::string shot = root + ".png";
    const run_result r = run("wait 300\nshot " + shot + "\n" + CLOSE, "liste",
                             "--scale " + std::to_string(c.scale));
    ASSERT_TRUE(exited(r, 0)) << r.log;
    const uint64_t records = r.number("host: index /users/anna", "anna: ");
    EXPECT_GT(records, 0u) << r.log;
    const std::vector<std::string> order = {
        "launcher: uid=1000 user=anna",
        "launcher: apps=17",
        "launcher: index n=" + std::to_string(records) + "  us=",
        "launcher: name [Start menu]",
        c.geom,
        "launcher: suche [] treffer=16 apps=16   dateien=0 ",
        "launcher: pid=",
        "launcher: ready",
        "launcher: loop s=125830200 offen=1 g_scr=125830200 focus=1",
    };
    size_t at = 0;
    for (const std::string& line : order) {
      const size_t i = r.find(line, at);
      ASSERT_NE(i, std::string::npos) << "scale " << c.scale << ": " << line << "\n" << r.log;
      at = i + 1;
    }
    EXPECT_EQ(r.find(c.geom), r.find("launcher: geom ")) << r.log;
    const host_test::image img = host_test::read_png(shot);
    ASSERT_EQ(img.width, 1920u);
    const uint32_t background = img.at(c.x + c.w - 2, c.y + c.h - 2);
    EXPECT_NE(background, host::DESKTOP_COLOUR);
    for (const auto& [x, y] : {std::pair{c.x + 1, c.y + 1}, {c.x + c.w - 1, c.y + 1}, {c.x + 1, c.y + c.h - 1}}) {
      EXPECT_EQ(img.at(x, y), background) << "scale " << c.scale << " at " << x << "," << y;
    }
    EXPECT_EQ(img.at(c.x - 1, c.y + 1), host::DESKTOP_COLOUR);
    EXPECT_EQ(img.at(c.x + c.w, c.y + 1), host::DESKTOP_COLOUR);
    EXPECT_EQ(img.at(c.x + 1, c.y - 1), host::DESKTOP_COLOUR);
    // The prompt's text lies in the box its dump line gives: from x over its width (give or take
    // a pixel of a glyph's edge), from a line's height above its baseline to below it, in the
    // window at the traced origin.
    const size_t prompt = r.find("gadra: text win=0 kind=1 ");
    ASSERT_NE(prompt, std::string::npos) << r.log;
    EXPECT_NE(r.lines[prompt].find(" t=Type the name"), std::string::npos) << r.lines[prompt];
    const uint64_t px = r.number(r.lines[prompt], " x="), base = r.number(r.lines[prompt], " base=");
    const uint64_t tw = r.number(r.lines[prompt], " tw="), ax = r.number(r.lines[prompt], " ax="),
                   ay = r.number(r.lines[prompt], " ay=");
    EXPECT_EQ(ax, c.x);
    EXPECT_EQ(ay, c.y);
    ASSERT_GT(base, 15 * c.scale);
    uint64_t text = 0, outside = 0;
    for (uint64_t y = ay + base - 15 * c.scale; y < ay + base + 4 * c.scale; y++) {
      for (uint64_t x = ax + px - 3 * c.scale; x < ax + px + tw + 3 * c.scale; x++) {
        const bool inside = x + c.scale >= ax + px && x < ax + px + tw + c.scale;
        (inside ? text : outside) += img.at(x, y) != background;
      }
    }
    EXPECT_GT(text, 100 * c.scale * c.scale) << "scale " << c.scale;
    EXPECT_EQ(outside, 0u) << "scale " << c.scale;
    std::filesystem::remove(shot);
  }
}

// The tile style's window is 640 wide and as high as the grid, and the host made it there.
TEST_F(LauncherRun, TileStyleGeometryIsTheHostsWindow) {
  const run_result r = run(std::string("wait 200\n") + CLOSE, "");
  ASSERT_TRUE(exited(r, 0)) << r.log;
  EXPECT_NE(r.find("launcher: geom x=8 y=388 w=640 h=644 "), std::string::npos) << r.log;
  EXPECT_NE(r.find("host: window 256 created 640x644 at 8,388 [Start menu]"), std::string::npos) << r.log;
}

// What happens between two marks of the host's log.
struct script_case {
  const char* name;
  const char* args;
  std::string script;
  std::vector<std::string> want;  // in this order
  std::vector<std::string> never;
};

TEST_F(LauncherRun, ScriptsOfFocusScreenAndPower) {
  const script_case cases[] = {
      {"EscapeHides", "liste", "wait 200\nmark a\nkey escape\nwait 200\n",
       {"host: mark a", "launcher: zugemacht", "launcher: loop s=125830200 offen=0 g_scr=125830200 focus=0"},
       {}},
      {"FocusShowsTheHiddenWindow", "liste", "wait 200\nkey escape\nwait 200\nmark a\nfocus 1\nwait 200\n",
       {"host: mark a", "launcher: loop s=125830200 offen=1 g_scr=125830200 focus=1"},
       {"launcher: head to="}},
      // At start the grace is 0: the first inactive turn hides.
      {"NoFocusHidesAtOnce", "liste", "wait 200\nmark a\nfocus none\nwait 200\n",
       {"host: mark a", "launcher: fokus weg t=", "launcher: zugemacht"},
       {}},
      // Shown again by activation, 30 ticks of grace.
      {"NoFocusAfterReShowWaitsForTheGrace", "liste",
       "wait 200\nkey escape\nwait 100\nfocus 1\nwait 50\nmark a\nfocus none\nwait 100\nmark b\nwait 300\n",
       {"host: mark a", "launcher: fokus weg t=", "host: mark b", "launcher: fokus weg t=", "launcher: zugemacht"},
       {}},
      {"ScreenChangeIsFollowedTwice", "liste",
       "wait 200\nmark a\nscreen 1280 1024\nwait 200\nmark b\nwait 400\nmark c\n",
       {"host: mark a", "launcher: loop s=83887104 offen=1 g_scr=125830200 focus=1",
        "launcher: place scr=83887104", "gadra: win id=256 x=8 y=524 w=440 h=452", "host: mark b",
        "launcher: place scr=83887104", "host: mark c"},
       {}},
      {"PresetQueryIsSearchedFirst", "liste mail", "wait 200\n",
       {"launcher: name [Start menu]", "launcher: vorgabe [mail]", "launcher: geom ",
        "launcher: suche [mail] treffer=1 apps=1   dateien=0 ", "launcher: ready"},
       {}},
      {"HiddenStartShownByActivation", "liste versteckt", "wait 200\nmark a\nfocus 1\nwait 200\n",
       {"launcher: versteckt", "host: mark a", "launcher: loop s=125830200 offen=1"},
       {"launcher: einschalttaste"}},
      // The host's area (top 100, height 500) puts the window's bottom 8 pixels above its end.
      {"HostAreaPlacesTheWindow", "liste", "area 100 500\nwait 200\n",
       {"launcher: geom x=8 y=580 ", "gadra: win id=256 x=8 y=140 w=440 h=452"},
       {}},
      {"HiddenStartShownByThePowerKey", "liste versteckt", "wait 200\nmark a\npower\nwait 200\n",
       {"launcher: versteckt", "launcher: ready", "launcher: loop s=125830200 offen=0",
        "host: mark a", "launcher: einschalttaste", "launcher: loop s=125830200 offen=1"},
       {}},
  };
  for (const script_case& c : cases) {
    const run_result r = run(c.script + CLOSE, c.args);
    EXPECT_TRUE(exited(r, 0)) << c.name << "\n" << r.log;
    size_t at = 0;
    for (const std::string& line : c.want) {
      const size_t i = r.find(line, at);
      ASSERT_NE(i, std::string::npos) << c.name << ": " << line << "\n" << r.log;
      at = i + 1;
    }
    for (const std::string& line : c.never) EXPECT_EQ(r.find(line), std::string::npos) << c.name << ": " << line;
    if (std::string(c.name) == "ScreenChangeIsFollowedTwice") {
      EXPECT_EQ(r.count("launcher: loop s=83887104 offen=1"), 1u) << r.log;
      EXPECT_EQ(r.count("launcher: place scr="), 2u) << r.log;
    }
  }
}

// Escape leaves no window on the screen; a hidden start is painted (twice) before it hides.
TEST_F(LauncherRun, HiddenWindowsAreOffTheShot) {
  for (const char* args : {"liste", "liste versteckt"}) {
    const std::string shot = root + ".png";
    const std::string keys = std::string(args) == "liste" ? "key escape\nwait 100\n" : "";
    const run_result r = run("wait 200\n" + keys + "shot " + shot + "\n" + CLOSE, args);
    ASSERT_TRUE(exited(r, 0)) << r.log;
    const host_test::image img = host_test::read_png(shot);
    ASSERT_EQ(img.width, 1920u);
    EXPECT_EQ(img.at(200, 800), host::DESKTOP_COLOUR) << args;
    EXPECT_EQ(img.at(9, 581), host::DESKTOP_COLOUR) << args;
    std::filesystem::remove(shot);
  }
}

// The exec path of result i of the search of query, from the trace; "" when there is none.
std::string hit_path(const run_result& r, const std::string& query, uint64_t i) {
  const size_t at = r.find("launcher: suche [" + query + "] ");
  if (at == std::string::npos) return "";
  const size_t hit = r.find("launcher: treffer i=" + std::to_string(i) + " ", at);
  if (hit == std::string::npos) return "";
  const std::string& line = r.lines[hit];
  const size_t from = line.find("exec=[") + 6;
  return line.substr(from, line.size() - from - 1);
}

// Keys queued with no wait between them reach one step together: the launcher acts on each in
// order, and Enter on what the keys before it typed and selected.
TEST_F(LauncherRun, KeysOfOneStepActInOrder) {
  struct {
    const char* name;
    const char* args;
    const char* keys;
    const char* query;  // whose hit starts, with the row
    uint64_t row;
  } cases[] = {
      {"TypedAndEnteredList", "liste", "type fi\\r\n", "fi", 0},
      {"TypedAndEnteredTiles", "", "type fi\\r\n", "fi", 0},
      {"DownAfterTheLetters", "liste", "type fi\nkey down\nkey enter\n", "fi", 1},
      // The letters leave the home view, which has no list, for the results in the same step.
      {"DownAfterTheLettersTiles", "", "type fi\nkey down\nkey enter\n", "fi", 1},
      {"DownTwiceAfterTheLettersTiles", "", "type fi\nkey down 2\nkey enter\n", "fi", 2},
      {"DownTwiceOnTheFullList", "liste", "key down 2\nkey enter\n", "", 2},
      {"DownBeforeALetterIsUndone", "liste", "key down\ntype e\nwait 100\nkey enter\n", "e", 0},
  };
  for (const auto& c : cases) {
    const run_result r = run(std::string("wait 200\n") + c.keys + "wait 200\n" + CLOSE, c.args);
    EXPECT_TRUE(exited(r, 0)) << c.name << "\n" << r.log;
    const std::string path = hit_path(r, c.query, c.row);
    ASSERT_FALSE(path.empty()) << c.name << "\n" << r.log;
    EXPECT_EQ(r.count("launcher: start "), 1u) << c.name << "\n" << r.log;
    EXPECT_NE(r.find("launcher: start " + path + " pid="), std::string::npos) << c.name << "\n" << r.log;
    EXPECT_LT(r.find("launcher: start "), r.find("launcher: zugemacht")) << c.name;
  }
}

// The run button, clicked in the same step as the letters before it, starts the first hit of
// the query as typed; the button is found by its text in the dump.
TEST_F(LauncherRun, TheRunButtonActsOnTheQueryAsTyped) {
  const run_result layout = run("wait 200\n" + std::string(CLOSE), "liste");
  const size_t at = layout.find("gadra: text win=0 kind=2 ");
  size_t button = std::string::npos;
  for (size_t i = at; i != std::string::npos; i = layout.find("gadra: text win=0 kind=2 ", i + 1)) {
    if (layout.lines[i].ends_with(" t=Run")) button = i;
  }
  ASSERT_NE(button, std::string::npos) << layout.log;
  const std::string& line = layout.lines[button];
  const uint64_t x = layout.number(line, " ax=") + layout.number(line, " x=") + layout.number(line, " tw=") / 2;
  const uint64_t y = layout.number(line, " ay=") + layout.number(line, " base=") - 5;
  const run_result r = run("wait 200\ntype fi\nclick " + std::to_string(x) + " " + std::to_string(y) +
                               "\nwait 200\n" + CLOSE, "liste");
  EXPECT_TRUE(exited(r, 0)) << r.log;
  const std::string path = hit_path(r, "fi", 0);
  ASSERT_FALSE(path.empty()) << r.log;
  EXPECT_NE(r.find("launcher: start " + path + " pid="), std::string::npos) << r.log;
}

// A start the host refuses is traced with its error and leaves the window shown.
TEST_F(LauncherRun, ARefusedStartKeepsTheWindow) {
  const run_result r = run("wait 200\nfail-start 12\ntype fi\\r\nwait 200\n" + std::string(CLOSE), "liste");
  EXPECT_TRUE(exited(r, 0)) << r.log;
  const size_t refused = r.find("launcher: start refused pid=-12");
  ASSERT_NE(refused, std::string::npos) << r.log;
  EXPECT_EQ(r.find("launcher: zugemacht"), r.find("launcher: zugemacht", r.find("host: window 256 closed")))
      << r.log;
}

TEST_F(LauncherRun, EscapeInABurstHidesAndStartsNothing) {
  struct {
    const char* name;
    const char* keys;
  } cases[] = {
      {"EscapeThenLetter", "key escape\ntype x\n"},
      {"EscapeThenEnter", "key escape\nkey enter\n"},
  };
  for (const auto& c : cases) {
    const run_result r = run(std::string("wait 200\nmark a\n") + c.keys + "wait 200\n" + CLOSE, "liste");
    EXPECT_TRUE(exited(r, 0)) << c.name << "\n" << r.log;
    EXPECT_EQ(r.find("launcher: start"), std::string::npos) << c.name << "\n" << r.log;
    const size_t hidden = r.find("launcher: zugemacht", r.find("host: mark a"));
    ASSERT_NE(hidden, std::string::npos) << c.name << "\n" << r.log;
    EXPECT_EQ(r.find("launcher: suche [", hidden), r.find("launcher: suche [] ", hidden)) << c.name << "\n" << r.log;
  }
}

// Select all and two letters over two: the same length, another query, searched again.
TEST_F(LauncherRun, AQueryOfTheSameLengthIsSearched) {
  const run_result r = run("wait 200\ntype fi\nwait 100\nkey ctrl+a\ntype fo\nwait 200\n" + std::string(CLOSE), "liste");
  EXPECT_TRUE(exited(r, 0)) << r.log;
  EXPECT_NE(r.find("launcher: suche [fi] "), std::string::npos) << r.log;
  EXPECT_NE(r.find("launcher: suche [fo] "), std::string::npos) << r.log;
}

// A title from an INFO file with CR LF ends keeps its CR; its trace line shows a blank there.
TEST_F(LauncherRun, AControlByteInATitleForgesNoLine) {
  write_file("/apps/crlf.kpa/INFO", "name=Crlf\r\ninfo=Two\rlines\r\n", false);
  write_file("/apps/crlf.kpa/start", "", true);
  const run_result r = run("wait 200\n" + std::string(CLOSE), "liste crlf");
  EXPECT_TRUE(exited(r, 0)) << r.log;
  EXPECT_NE(r.find("launcher: treffer i=0 name=[Crlf ] exec=[/apps/crlf.kpa/start]"), std::string::npos) << r.log;
  for (const std::string& line : r.lines) EXPECT_EQ(line.find('\r'), std::string::npos) << line;
}

}  // namespace
