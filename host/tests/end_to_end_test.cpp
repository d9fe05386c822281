// The probe program run through the real host, from the command line: windows painted through a
// shared buffer and through the band, screenshots of them, and the UI scale asked once.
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
    const std::string out = root + ".out";
    const std::string err = root + ".err";
    const std::string cmd = std::string(SM_BINARY_DIR) + "/apps/probe/probe --root " + root + " " +
                            host_options + " --script " + (stdin_script ? "-" : script_path) +
                            " -- " + program_args + " >" + out + " 2>" + err +
                            (stdin_script ? " <" + script_path : "");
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
      {"scale not a number", "--scale two", ""},
      {"unknown script command", "", "jump 3\n"},
      {"wait without a number", "", "wait\n"},
  };
  for (const row& r : rows) {
    const run_result res = run(r.options, r.script, "");
    EXPECT_EQ(res.status, 2) << r.what << ": " << res.err;
    EXPECT_EQ(res.out.find("probe:"), std::string::npos) << r.what;
  }
}

}  // namespace
