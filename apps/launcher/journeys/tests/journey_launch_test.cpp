// Starting what was found: keys that reach the launcher in one burst (Down and Enter after a
// query, or letters and Enter) start the hit they name, with the path and arguments the host
// logs, and the window goes; a file row opens its file, and the window stays.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "journey_fixture.h"

namespace {

using journey::box;

class JourneyLaunch : public journey::journey_run {};

TEST_F(JourneyLaunch, ABurstOfKeysStartsTheHitItNamesAndTheWindowGoes) {
  const struct {
    const char* name;
    std::string keys;
    std::vector<std::string> found;
    std::string host;  // the whole start line
    std::vector<std::string> started;
  } cases[] = {
      // Music, the second hit of "mu", starts as it is: its path is its only argument.
      {"PlainAppSecondHit", "type mu\nwait 300\nkey down\nkey enter\n",
       {"launcher: suche [mu] ", "launcher: treffer i=1 name=[Music] "},
       "host: start /apps/music.kpa/start args=1 elevated=0 pid=4000000 (not spawned) [/apps/music.kpa/start]",
       {"launcher: start /apps/music.kpa/start pid=4000000"}},
      // anna's network-view file fakes the network for Files.
      {"LettersAndEnterStartFilesThroughTheWrapper", "type fi\\r\n", {"launcher: suche [fi] "},
       "host: start /bin/netview args=3 elevated=0 pid=4000000 (not spawned) [/bin/netview] [faked] "
       "[/apps/files.kpa/start]",
       {"launcher: netview faked", "launcher: start /apps/files.kpa/start pid=4000000"}},
      // The installer, second hit of "st", asks the host to elevate it for anna (uid 1000).
      {"InstallerSecondHitElevated", "type st\nwait 300\nkey down\nkey enter\n",
       {"launcher: suche [st] ", "launcher: treffer i=1 name=[Installer] "},
       "host: start /bin/elevate args=2 elevated=1 pid=4000000 (not spawned) [/bin/elevate] "
       "[/apps/installer.kpa/start]",
       {"launcher: start /apps/installer.kpa/start pid=4000000"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string after = shot(std::string(c.name));
    const journey::run_result r =
        run("wait 300\nmark keys\n" + c.keys + "wait 300\nshot " + after + "\n" + test::CLOSE_AND_END, "");
    ASSERT_TRUE(exited(r, 0)) << r.log;
    std::vector<std::string> want = {"launcher: uid=1000 user=anna", "host: mark keys"};
    want.insert(want.end(), c.found.begin(), c.found.end());
    want.push_back(c.host);
    want.insert(want.end(), c.started.begin(), c.started.end());
    for (const char* then : {"launcher: zugemacht", "launcher: suche [] ", "host: shot "}) want.push_back(then);
    EXPECT_TRUE(in_order(r, want));
    const std::vector<std::string> host = journey::host_lines(r);
    EXPECT_EQ(r.count("host: start "), 1u) << r.log;
    EXPECT_NE(std::find(host.begin(), host.end(), c.host), host.end()) << "the whole line\n" << r.log;
    const host_test::image img = picture(after);
    ASSERT_EQ(img.width, 1920u);
    EXPECT_EQ(journey::differing(img, journey::window_of(r), host::DESKTOP_COLOUR), 0u) << "the window went";
  }
}

TEST_F(JourneyLaunch, AFileRowOpensItsFileAndTheWindowStays) {
  const std::string after = shot("opened");
  // The Arabic app is the first row, the file of its name the second.
  const journey::run_result r = run("wait 300\ntype " + journey::ARABIC_TITLE +
                                        "\nwait 300\nmark keys\nkey down\nkey enter\nwait 300\nshot " + after +
                                        "\nmark shot\n" + test::CLOSE_AND_END,
                                    "");
  ASSERT_TRUE(exited(r, 0)) << r.log;
  EXPECT_TRUE(in_order(r, {"launcher: datei i=1 name=[" + journey::ARABIC_FILE + "]", "host: mark keys",
                           "host: open " + journey::ARABIC_FILE + " pid=",
                           "launcher: oeffne datei [" + journey::ARABIC_FILE + "] pid=", "host: mark shot"}));
  EXPECT_TRUE(std::filesystem::is_regular_file(root + journey::ARABIC_FILE));
  EXPECT_EQ(r.count("host: start "), 0u) << r.log;
  const size_t shown = r.find("host: mark shot");
  EXPECT_EQ(r.find("launcher: zugemacht"), r.find("launcher: zugemacht", shown)) << "hidden only by the close";
  // Still there, the second row selected: the list shows the query's rows as before the Enter.
  const box win = journey::window_of(r);
  const host_test::image img = picture(after);
  ASSERT_EQ(img.width, 1920u);
  const size_t file_row = r.find("gadra: text2 win=0 kind=5 x=76 base=200 ");
  ASSERT_NE(file_row, std::string::npos) << r.log;
  EXPECT_NE(r.lines[file_row].find("t=/users/anna/Documents"), std::string::npos);
  // Before the keys row 0 was selected; now the file's row has its colour and row 0 not.
  const auto selected = static_cast<uint32_t>(r.number("gadra: text2 win=0 kind=5 x=76 base=148 ", " bg="));
  EXPECT_EQ(img.at(uint64_t(win.x + 560), uint64_t(win.y + 200 - 30)), selected) << "the file's row selected";
  EXPECT_NE(img.at(uint64_t(win.x + 560), uint64_t(win.y + 148 - 30)), selected);
  EXPECT_GT(journey::differing(img, win, host::DESKTOP_COLOUR), uint64_t(win.w * win.h / 2));
}

}  // namespace
