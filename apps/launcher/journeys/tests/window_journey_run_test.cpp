// The launcher started as the run command starts it: `launcher --root ROOT --window` and nothing
// else, on a display of the host's default screen size, without tracing. Its window opens on the
// home view, "fi" typed on the desktop's keyboard shows the results, closing the window ends the
// run with status 0. The machine's own local time picks the scheme: the screen must be the
// headless shot in the light or the dark one, the same for both states.
#include <filesystem>
#include <memory>

#include "gallery.h"
#include "host/compositor.h"
#include "window_journey_fixture.h"

namespace {

#if SM_TEST_X11

using host_test::image;

// The host's default screen, and room below it where the pointer waits.
constexpr uint64_t DESKTOP_W = 1920, DESKTOP_H = 1112;
constexpr int TOOL_MS = 10000;

class WindowRunCommand : public test::launcher_run {
 protected:
  void SetUp() override {
    launcher_run::SetUp();
    if (const std::string why = window_journey::missing_desktop(); !why.empty()) GTEST_SKIP() << why;
    std::filesystem::remove(root + "/etc/uitrace");
    desktop = std::make_unique<host_test::xvfb>(DESKTOP_W, DESKTOP_H);
    ASSERT_TRUE(desktop->running());
    ASSERT_EQ(host_test::run({"xdotool", "mousemove", std::to_string(DESKTOP_W - 1), std::to_string(DESKTOP_H - 1)},
                             {desktop->display_env()}, TOOL_MS),
              0);
  }
  void TearDown() override {
    desktop.reset();
    launcher_run::TearDown();
  }
  std::unique_ptr<host_test::xvfb> desktop;
};

TEST_F(WindowRunCommand, TypingShowsResultsAndClosingTheWindowEndsTheRun) {
  struct scheme {
    const char* local_time;
    image home, found;
  } schemes[] = {{"12:00", {}, {}}, {"0:00", {}, {}}};
  for (scheme& s : schemes) {
    const test::run_result r = run("wait 300\nshot " + root + ".home.png\ntype fi\nwait 300\nshot " + root +
                                       ".found.png\n" + test::CLOSE_AND_END,
                                   "", std::string("--local-time ") + s.local_time);
    ASSERT_TRUE(exited(r, 0)) << r.log;
    s.home = host_test::read_png(root + ".home.png");
    s.found = host_test::read_png(root + ".found.png");
    std::filesystem::remove(root + ".home.png");
    std::filesystem::remove(root + ".found.png");
  }
  ASSERT_NE(window_journey::differing(schemes[0].found, schemes[0].home), 0u) << "typing shows nothing new";

  const std::string log = root + ".window.log";
  window_journey::window_run w(*desktop, {"--root", root, "--window"}, log);
  ASSERT_TRUE(w.find_window());
  ASSERT_TRUE(w.xdotool({"windowfocus", "--sync", "WIN"}));
  const scheme* shown_scheme = nullptr;
  const image home = w.wait_screen([&](const image& img) {
    for (const scheme& s : schemes) {
      if (window_journey::differing(img, s.home) == 0) shown_scheme = &s;
    }
    return shown_scheme != nullptr;
  });
  ASSERT_NE(shown_scheme, nullptr) << "the home view is not on the desktop: "
                                   << window_journey::differing(home, schemes[0].home) << " and "
                                   << window_journey::differing(home, schemes[1].home) << " pixels differ\n"
                                   << w.log().log;
  ASSERT_TRUE(w.xdotool({"type", "fi"}));
  const image found =
      w.wait_screen([&](const image& img) { return window_journey::differing(img, shown_scheme->found) == 0; });
  EXPECT_EQ(window_journey::differing(found, shown_scheme->found), 0u) << w.log().log;
  const std::string kept = root + ".desktop.png";
  host::png_write_rgb(kept.c_str(), found.pixels.data(), found.width, found.height);
  journey::gallery_keep(kept, "window-run-command", "The run command's desktop window after typing \"fi\"");
  std::filesystem::remove(kept);

  EXPECT_EQ(w.close(), 0) << w.log().log;
  EXPECT_NE(w.log().find("host: desktop window closed"), std::string::npos) << w.log().log;
  std::filesystem::remove(log);
}

#else

TEST(WindowRunCommand, TypingShowsResultsAndClosingTheWindowEndsTheRun) {
  GTEST_SKIP() << "the window front end or libX11's development files are missing (libsdl2-dev)";
}

#endif

}  // namespace
