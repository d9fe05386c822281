// The frame probe run through the real host from the command line: three frames at 640 x 480,
// the script's resize, one more frame at the new size, and screenshots that show exactly the
// frames it drew.
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "host/compositor.h"
#include "host/tests/host_fixture.h"

namespace {

constexpr uint64_t X = 10, Y = 10;
constexpr uint32_t BACKGROUND = 0x204060, SQUARE = 0xE0A000;

// Frame n of the probe, as its usage says.
uint32_t frame_pixel(uint64_t n, uint64_t x, uint64_t y) {
  const bool in_square = x >= n * 50 && x < n * 50 + 40 && y >= n * 30 && y < n * 30 + 40;
  return in_square ? SQUARE + static_cast<uint32_t>(n) : BACKGROUND;
}

std::string slurp(const std::string& path) {
  std::ifstream f(path);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

class FrameEndToEnd : public host_test::HostTest {
 protected:
  void expect_frame(const std::string& shot, uint64_t n, uint64_t w, uint64_t h) {
    const host_test::image img = host_test::read_png(shot);
    ASSERT_GE(img.width, X + w);
    ASSERT_GE(img.height, Y + h);
    uint64_t wrong = 0;
    for (uint64_t y = 0; y < h; y++) {
      for (uint64_t x = 0; x < w; x++) wrong += img.at(X + x, Y + y) != frame_pixel(n, x, y);
    }
    EXPECT_EQ(wrong, 0u) << shot;
    // Just outside the window: the desktop.
    EXPECT_EQ(img.at(X + w, Y), host::DESKTOP_COLOUR) << shot;
    EXPECT_EQ(img.at(X, Y + h), host::DESKTOP_COLOUR) << shot;
  }
};

TEST_F(FrameEndToEnd, ScreenshotsShowTheFramesBeforeAndAfterAResize) {
  const std::string before = root + ".before.png", after = root + ".after.png";
  const std::string script = root + ".script", out = root + ".out";
  std::ofstream(script) << "wait 100\nshot " << before << "\nresize 1 720 400\nwait 100\nshot "
                        << after << "\nclose 1\nwait 100\n";
  const std::string cmd = std::string(SM_BINARY_DIR) + "/apps/frame_probe/frame_probe --root " +
                          root + " --screen 1024x768 --script " + script + " >" + out + " 2>&1";
  const int status = std::system(cmd.c_str());
  const std::string log = slurp(out);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << log;
  EXPECT_NE(log.find("tarnapp: canvas w=640 h=480\n"), std::string::npos) << log;
  // The first frame differs everywhere its words differ from the black buffer; the third only
  // where the square moved.
  EXPECT_NE(log.find("frameprobe: frame 2 640x480 changed="), std::string::npos) << log;
  EXPECT_NE(log.find("frameprobe: frame 3 720x400 changed="), std::string::npos) << log;
  expect_frame(before, 2, 640, 480);
  expect_frame(after, 3, 720, 400);
  for (const std::string& f : {before, after, script, out}) std::filesystem::remove(f);
}

}  // namespace
