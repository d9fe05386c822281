// The probe program run through the real host, from the command line: windows painted through a
// shared buffer and through the band, screenshots of them, the UI scale asked once, a window
// driven by a script's keys, pointer and window commands, the host's usage, and the launcher's
// services and power off as the probe sees them.
#include <fstream>
#include <sstream>

#include "host/compositor.h"
#include "host_fixture.h"

namespace {

using host_test::HostTest;
using host_test::image;

struct run_result {
  int status = -1;
  std::string out, err;
};

std::string slurp(const std::string& path) {
  std::ifstream f(path);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

class EndToEnd : public HostTest {
 protected:
  // stdin_script: the script goes to standard input and the host reads it from "-".
  run_result run(const std::string& host_options, const std::string& script,
                 const std::string& program_args, bool stdin_script = false) {
    // Beside the root, not in it: the program must not see it.
    const std::string script_path = root + ".script";
    std::ofstream(script_path) << script;
    return run_probe("--root " + root + " " + host_options + " --script " +
                         (stdin_script ? "-" : script_path) + " -- " + program_args,
                     stdin_script ? " <" + script_path : "");
  }
  // The probe with these arguments, its standard output and error kept apart.
  run_result run_probe(const std::string& args, const std::string& input = "") {
    const std::string out = root + ".out";
    const std::string err = root + ".err";
    const std::string cmd = std::string(SM_BINARY_DIR) + "/apps/probe/probe " + args + " >" + out +
                            " 2>" + err + input;
    run_result r;
    const int status = std::system(cmd.c_str());
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = slurp(out);
    r.err = slurp(err);
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    return r;
  }
  void TearDown() override {
    std::filesystem::remove(root + ".script");
    HostTest::TearDown();
  }
};

uint32_t pattern(uint64_t x, uint64_t y) {
  return static_cast<uint32_t>((x * 7 & 0xFF) << 16 | (y * 13 & 0xFF) << 8 | ((x + y) & 0xFF));
}

// Every pixel of the shot: the pattern inside the shown rectangle of the window, black in the
// rest of the window, the desktop, the taskbar or its start square outside it.
void expect_window_picture(const image& img, uint64_t wx, uint64_t wy, uint64_t ww, uint64_t wh,
                           uint64_t rx, uint64_t ry, uint64_t rw, uint64_t rh) {
  uint64_t wrong = 0;
  for (uint64_t y = 0; y < img.height; y++) {
    for (uint64_t x = 0; x < img.width; x++) {
      uint32_t want = host::DESKTOP_COLOUR;
      if (y >= img.height - host::TASKBAR_HEIGHT) {
        want = x < host::TASKBAR_HEIGHT ? host::START_COLOUR : host::TASKBAR_COLOUR;
      }
      if (x >= wx && x < wx + ww && y >= wy && y < wy + wh) {
        const uint64_t cx = x - wx;
        const uint64_t cy = y - wy;
        const bool shown = cx >= rx && cx < rx + rw && cy >= ry && cy < ry + rh;
        want = shown ? pattern(cx, cy) : 0;
      }
      if (img.at(x, y) != want && wrong++ < 5) {
        ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << img.at(x, y)
                      << " not " << want;
      }
    }
  }
  EXPECT_EQ(wrong, 0u);
}

TEST_F(EndToEnd, SharedBufferAndBandShowTheSamePicture) {
  // 4096 pixels wide: the band holds 64 rows, so 150 shown rows take three pushes.
  const std::string screen = "--screen 4096x300";
  const std::string window = "10 20 120 200 7 9 90 150";
  const std::string shm_png = root + "/shm.png";
  const std::string band_png = root + "/band.png";

  const run_result shm = run(screen, "wait 1\nshot " + shm_png + "\n", "window shm " + window);
  ASSERT_EQ(shm.status, 0) << shm.out << shm.err;
  EXPECT_NE(shm.out.find("probe: own buffer=1\n"), std::string::npos) << shm.out;
  EXPECT_NE(shm.err.find("host: window 256 created 120x200 at 10,20 [probe] buffer=1"),
            std::string::npos)
      << shm.err;

  const run_result band = run(screen, "wait 1\nshot " + band_png + "\n", "window band " + window);
  ASSERT_EQ(band.status, 0) << band.out << band.err;
  EXPECT_NE(band.out.find("probe: own buffer=0\n"), std::string::npos) << band.out;
  EXPECT_NE(band.out.find("probe: pushes=3\n"), std::string::npos) << band.out;

  const image a = host_test::read_png(shm_png);
  const image b = host_test::read_png(band_png);
  ASSERT_EQ(a.width, 4096u);
  ASSERT_EQ(a.height, 300u);
  expect_window_picture(a, 10, 20, 120, 200, 7, 9, 90, 150);
  EXPECT_TRUE(a.pixels == b.pixels);
}

// The run ends with status 0 right after the nth present, by a shared buffer or band by band,
// whatever the program or the script would still do.
TEST_F(EndToEnd, ExitAfterTheNthPresent) {
  struct row {
    const char* mode;
    uint64_t n;
  } rows[] = {{"shm", 1}, {"band", 1}, {"band", 2}};
  for (const row& c : rows) {
    const run_result r = run("--screen 4096x300 --exit-after-present " + std::to_string(c.n),
                             "wait 1000\n", std::string("window ") + c.mode + " 10 20 120 200 7 9 90 150");
    EXPECT_EQ(r.status, 0) << c.mode << c.n << r.err;
    EXPECT_NE(r.err.find("host: exit after present " + std::to_string(c.n) + "\n"), std::string::npos)
        << c.mode << c.n << r.err;
    // Band by band the window takes three pushes, so the probe never counts them.
    EXPECT_EQ(r.out.find("probe: pushes="), std::string::npos) << c.mode << c.n << r.out;
  }
}

TEST_F(EndToEnd, ScriptRunsBeforeAndDuringTheProgram) {
  const std::string before = root + "/before.png";
  const std::string after = root + "/after.png";
  // The screen command before the first wait applies before the program starts; the one after
  // the wait only once host time has passed, that is after the program returned.
  const run_result r = run("--screen 64x48",
                           "screen 80 60\nshot " + before + "\nwait 5\nscreen 100 70\nshot " +
                               after + "\n",
                           "window shm 0 0 8 8 0 0 8 8");
  ASSERT_EQ(r.status, 0) << r.err;
  const image a = host_test::read_png(before);
  const image b = host_test::read_png(after);
  EXPECT_EQ(a.width, 80u);
  EXPECT_EQ(a.at(0, 0), host::DESKTOP_COLOUR);  // no window yet
  EXPECT_EQ(b.width, 100u);
  EXPECT_EQ(b.height, 70u);
  EXPECT_EQ(b.at(3, 4), pattern(3, 4));
}

TEST_F(EndToEnd, ScaleCountsOnlyBeforeTheFirstQuery) {
  // The probe asks, sleeps 100 ms (the script's change comes at 50 ms) and asks again.
  const run_result r = run("--scale 1", "scale 2\nwait 50\nscale 3\nwait 1000\n", "scale");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("probe: scale=2\nprobe: scale=2\nprobe: host scale=3\n"),
            std::string::npos)
      << r.out;
}

TEST_F(EndToEnd, ScriptFromStandardInput) {
  const std::string shot = root + "/stdin.png";
  const run_result r = run("", "screen 40 30\nwait 1\nshot " + shot + "\n", "", true);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(host_test::read_png(shot).width, 40u);
}

TEST_F(EndToEnd, ScriptEndingDuringTheRunEndsIt) {
  const run_result r = run("", "wait 50\n", "scale");
  EXPECT_EQ(r.status, 0);
  // The probe's first query came, its sleep outlasted the script: the second never did.
  EXPECT_NE(r.out.find("probe: scale=1\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("probe: host scale="), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("host: script done"), std::string::npos) << r.err;
}

TEST_F(EndToEnd, BadOptionsAndScriptsAreRefused) {
  struct row {
    const char* what;
    std::string options, script;
  } rows[] = {
      {"screen without height", "--screen 640", ""},
      {"zero-sized screen", "--screen 0x480", ""},
      {"bad head list", "--heads 100x100+0", ""},
      {"empty index folder", "--index ''", ""},
      {"scale not a number", "--scale two", ""},
      {"unknown script command", "", "jump 3\n"},
      {"wait without a number", "", "wait\n"},
      {"unknown option", "--bogus", ""},
      {"help after an unknown option", "--bogus --help", ""},
      {"refused key", "", "key f12\n"},
      {"no presents to exit after", "--exit-after-present 0", ""},
      {"presents not a number", "--exit-after-present one", ""},
  };
  for (const row& r : rows) {
    const run_result res = run(r.options, r.script, "");
    EXPECT_EQ(res.status, 2) << r.what << ": " << res.err;
    EXPECT_EQ(res.out.find("probe:"), std::string::npos) << r.what;
  }
}

TEST_F(EndToEnd, HelpListsOptionsCommandsAndModes) {
  const run_result r = run_probe("--help");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  for (const char* part : {"--root DIR", "--script FILE", "--help", "dump-windows FILE",
                           "key [MOD+...]NAME [N]", "window shm", "window band", "scale", "cat PATH",
                           "events X Y W H"}) {
    EXPECT_NE(r.out.find(part), std::string::npos) << part;
  }
}

TEST_F(EndToEnd, AFailedShotFailsTheRun) {
  struct row {
    const char* what;
    std::string script, program;
  } rows[] = {
      // The program returns first; the script's rest runs after it.
      {"after the program", "wait 1\nshot /dev/full\n", ""},
      // The script ends while the program still sleeps.
      {"during the program", "wait 10\nshot " + root + "/missing/a.png\nwait 10\n", "scale"},
  };
  for (const row& r : rows) {
    const run_result res = run("--screen 64x48", r.script, r.program);
    EXPECT_EQ(res.status, 1) << r.what << ": " << res.err;
    EXPECT_NE(res.err.find("not written: "), std::string::npos) << r.what << ": " << res.err;
  }
}

// The probe's colours.
constexpr uint32_t BACKGROUND = 0x203040;
constexpr uint32_t ACTIVE = 0xFFC000;
constexpr uint32_t INACTIVE = 0x808080;
constexpr uint32_t MARK = 0xFF00FF;
constexpr uint32_t cell(char byte) { return 0x00C000 | static_cast<uint8_t>(byte); }

// One script drives the probe's events window through keys, the pointer, focus, the window's
// own moves, hiding and showing, a resize and the host's close; the lines, the window table and
// the screen say the same at every step.
TEST_F(EndToEnd, ScriptDrivesAnEventsWindow) {
  const std::string dir = root + "/out";
  std::filesystem::create_directory(dir);
  const std::string script =
      "screen 400 300\n"
      "wait 20\n"
      "mark typing\n"
      "type ab\n"
      "click 60 70 shift\n"
      "wait 20\n"
      "shot " + dir + "/typed.png\n"
      "key m\n"
      "wait 20\n"
      "shot " + dir + "/moved.png\n"
      "type h\n"
      "wait 20\n"
      "dump-windows " + dir + "/hidden.txt\n"
      "shot " + dir + "/hidden.png\n"
      "focus 1\n"
      "type st\n"
      "wait 20\n"
      "dump-windows " + dir + "/shown.txt\n"
      "focus none\n"
      "wait 20\n"
      "shot " + dir + "/inactive.png\n"
      "resize 1 120 80\n"
      "wait 20\n"
      "shot " + dir + "/resized.png\n"
      "close 1\n"
      "wait 20\n"
      "shot " + dir + "/gone.png\n";
  const run_result r = run("", script, "events 50 40 160 100");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.err.find("host: mark typing\n"), std::string::npos) << r.err;
  for (const char* lines : {
           "probe: own buffer=1\nprobe: active=1\n",
           "probe: event type=1 a=97 b=0 flags=0\n"
           "probe: event type=1 a=98 b=0 flags=0\n"
           "probe: event type=2 a=10 b=30 flags=9\n"
           "probe: event type=3 a=10 b=30 flags=9\n"
           "probe: batch=4\n",
           "probe: event type=1 a=104 b=0 flags=0\nprobe: batch=1\nprobe: active=0\n",
           "probe: event type=1 a=115 b=0 flags=0\n"
           "probe: event type=1 a=116 b=0 flags=0\n"
           "probe: batch=2\nprobe: active=1\n",
           "probe: event type=7 a=120 b=80 flags=0\nprobe: attached=1\nprobe: batch=1\n",
           "probe: event type=5 a=0 b=0 flags=0\nprobe: closed\nprobe: batch=1\n",
       }) {
    EXPECT_NE(r.out.find(lines), std::string::npos) << lines << "\nin\n" << r.out;
  }

  const std::string hidden = slurp(dir + "/hidden.txt");
  EXPECT_NE(hidden.find("window 1 handle=256 open=1 type=0 x=60 y=50 w=160 h=100 hidden=1 "
                        "active=0"),
            std::string::npos)
      << hidden;
  const std::string shown = slurp(dir + "/shown.txt");
  EXPECT_NE(shown.find("hidden=0 active=1"), std::string::npos) << shown;
  EXPECT_NE(shown.find("[probe retitled]"), std::string::npos) << shown;

  struct pixel {
    const char* shot;
    uint64_t x, y;
    uint32_t colour;
    const char* what;
  } pixels[] = {
      {"typed", 50, 40, ACTIVE, "the border's corner"},
      {"typed", 100, 100, BACKGROUND, "inside"},
      {"typed", 57, 47, cell('a'), "the first cell"},
      {"typed", 67, 47, cell('b'), "the second cell"},
      {"typed", 77, 47, BACKGROUND, "no third byte yet"},
      {"typed", 60, 70, MARK, "the press"},
      {"typed", 62, 72, MARK, "the mark's corner"},
      {"typed", 63, 70, BACKGROUND, "beside the mark"},
      {"moved", 50, 40, host::DESKTOP_COLOUR, "where the window was"},
      {"moved", 60, 50, ACTIVE, "the moved corner"},
      {"moved", 87, 57, cell('m'), "the third cell"},
      {"moved", 70, 80, MARK, "the mark moved along"},
      {"hidden", 100, 80, host::DESKTOP_COLOUR, "hidden"},
      {"inactive", 60, 50, INACTIVE, "the inactive border"},
      {"inactive", 107, 57, cell('s'), "the fifth cell"},
      {"inactive", 117, 57, cell('t'), "the sixth cell"},
      {"resized", 179, 129, INACTIVE, "the resized corner"},
      {"resized", 177, 127, BACKGROUND, "inside it"},
      {"resized", 190, 100, host::DESKTOP_COLOUR, "right of the smaller window"},
      {"resized", 67, 57, cell('a'), "the strip drawn again"},
      {"gone", 100, 80, host::DESKTOP_COLOUR, "closed"},
  };
  for (const pixel& p : pixels) {
    const image img = host_test::read_png(dir + "/" + p.shot + ".png");
    ASSERT_EQ(img.width, 400u) << p.shot;
    EXPECT_EQ(img.at(p.x, p.y), p.colour) << p.shot << ": " << p.what << std::hex << " is "
                                           << img.at(p.x, p.y);
  }
}

// The probe's services mode under a script that presses the power key, sets standby's answer,
// the network view and the user: every answer as the program saw it, the index of root's home.
TEST_F(EndToEnd, ServicesAnswerAsTheScriptSetThem) {
  write_file("/etc/passwd",
             "root:x:0:0:root:/root:/bin/sh\nanna:x:1000:1000::/users/anna:/bin/sh\n", false);
  write_file("/root/notes.txt", "abc", false);
  write_file("/users/anna/todo", "", false);
  struct stat home {};
  ASSERT_EQ(stat((root + "/root").c_str(), &home), 0);
  const uint64_t root_home_size = static_cast<uint64_t>(home.st_size);
  const run_result r =
      run("", "power\nstandby 3\nnetview 2\nuid 0\nwait 5000\n", "services /root/notes.txt");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string out = r.out.substr(r.out.find("probe: power="));
  EXPECT_EQ(out,
            "probe: power=1\n"
            "probe: power=0\n"
            "probe: uid=0\n"
            "probe: getuid=0\n"
            "probe: geteuid=0\n"
            "probe: request=0\n"
            "probe: standby result=-22\n"
            "probe: standby=0\n"
            "probe: standby result=0\n"
            "probe: standby result=3\n"
            "probe: standby result=-22\n"
            "probe: netview=2\n"
            "probe: open=5000000\n"
            "probe: index walk=2\n"
            "probe: index ready=0\n"
            "probe: index batch=2\n"
            "probe: index id=2 parent=1 kind=2 size=" +
                std::to_string(root_home_size) + " name=[root]\n"
            "probe: index id=3 parent=2 kind=1 size=3 name=[notes.txt]\n"
            "probe: index batch=0\n");
  EXPECT_NE(r.err.find("host: session request 9\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("host: open /root/notes.txt pid=5000000\n"), std::string::npos) << r.err;

  // Another folder, and none.
  const run_result anna = run("--index /users/anna", "", "services /root/notes.txt");
  EXPECT_NE(anna.out.find("probe: index walk=3\n"), std::string::npos) << anna.out;
  EXPECT_NE(anna.out.find("name=[todo]\n"), std::string::npos) << anna.out;
  const run_result none = run("--index none", "", "services /root/notes.txt");
  EXPECT_NE(none.out.find("probe: index walk=0\nprobe: index ready=0\nprobe: index batch=0\n"),
            std::string::npos)
      << none.out;
}

// "host: NAME t=MS" in the log: MS, or -1 when the line is not there.
int64_t stamp_of(const std::string& log, const std::string& name) {
  const std::string key = "host: " + name + " t=";
  const size_t at = log.find(key);
  return at == std::string::npos ? -1 : std::stoll(log.substr(at + key.size()));
}

TEST_F(EndToEnd, PowerOffWritesTheCommandWaitsSyncsAndEndsTheRun) {
  std::filesystem::create_directories(root + "/run");
  const run_result r = run("", "", "power");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.find("probe: reboot="), std::string::npos) << "the run ended in the call";
  const int64_t create = stamp_of(r.err, "create /run/svc.cmd");
  const int64_t sync = stamp_of(r.err, "sync");
  const int64_t off = stamp_of(r.err, "power off");
  ASSERT_GE(create, 0) << r.err;
  EXPECT_GE(sync, create + 500) << r.err;
  EXPECT_GE(off, sync) << r.err;
  EXPECT_LT(r.err.find("host: create"), r.err.find("host: sync"));
  EXPECT_LT(r.err.find("host: sync"), r.err.find("host: power off"));
  EXPECT_EQ(slurp(root + "/run/svc.cmd"), "shutdown\n");

  // A machine that refuses: the call answers -1 and the program runs on to its end.
  const run_result refused = run("--power-refuses", "", "power");
  EXPECT_EQ(refused.status, 0) << refused.err;
  EXPECT_NE(refused.out.find("probe: reboot=-1\n"), std::string::npos) << refused.out;
  EXPECT_EQ(stamp_of(refused.err, "power off"), -1) << refused.err;

  const run_result help = run_probe("--help");
  for (const char* option : {"--index PATH|none", "--power-refuses"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
}

}  // namespace
