// The first frame of the launcher on the demo root, kept for the gallery.
#include "launcher/tests/launcher_run_fixture.h"
#include "gallery.h"

namespace {

class JourneySmoke : public test::launcher_run {};

TEST_F(JourneySmoke, HomeFrameIsKept) {
  const std::string shot = root + ".png";
  const test::run_result r = run("wait 300\nshot " + shot + "\n" + test::CLOSE_AND_END, "");
  EXPECT_TRUE(exited(r, 0)) << r.log;
  EXPECT_TRUE(in_order(r, {"launcher: ready"}));
  journey::gallery_keep(shot, "home", "The home view after start: pinned tiles, the field and the power button");
  std::filesystem::remove(shot);
}

}  // namespace
