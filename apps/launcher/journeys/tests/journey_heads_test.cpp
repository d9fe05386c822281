// Two display heads of two sizes with the launcher asked for the second: the window opens on that
// head, sized from the screen as a whole; hidden by Escape, it comes back on the first head once
// that is the current one and the host activates it.
#include <gtest/gtest.h>

#include <string>

#include "gallery.h"
#include "journey_look.h"

namespace {

using journey::box;
using journey::window_of;

class JourneyHeads : public test::launcher_run {};

// The second head is lower than the first, so a window sized from it would be smaller.
constexpr uint64_t FIRST_W = 1920, FIRST_H = 1080, SECOND_W = 1280, SECOND_H = 800;
constexpr uint64_t TASKBAR = 40, GAP = 8;

TEST_F(JourneyHeads, OpensOnTheSecondHeadAndReturnsOnTheFirst) {
  const test::run_result single = run("wait 200\n" + std::string(test::CLOSE_AND_END), "");
  ASSERT_TRUE(exited(single, 0)) << single.log;
  const box alone = window_of(single);

  const std::string on_second = journey::shot_path(root, "second"), hidden = journey::shot_path(root, "hidden"),
                    on_first = journey::shot_path(root, "first");
  const std::string heads = "--heads " + std::to_string(FIRST_W) + "x" + std::to_string(FIRST_H) + "+0+0," +
                            std::to_string(SECOND_W) + "x" + std::to_string(SECOND_H) + "+" +
                            std::to_string(FIRST_W) + "+0";
  const test::run_result r = run("wait 300\nshot " + on_second + "\nkey escape\nwait 200\nshot " + hidden +
                                     "\nmark first\nhead 0\nwait 100\nfocus 1\nwait 300\nshot " + on_first + "\n" +
                                     test::CLOSE_AND_END,
                                 "--head 1", heads);
  ASSERT_TRUE(exited(r, 0)) << r.log;
  EXPECT_EQ(r.find("launcher: vorgabe "), std::string::npos) << "--head and its number are no query";
  const box second = window_of(r);
  EXPECT_EQ(second, (box{FIRST_W + 8, SECOND_H - TASKBAR - alone.h - GAP, alone.w, alone.h}));
  EXPECT_TRUE(in_order(r, {"launcher: ready", "launcher: zugemacht", "host: mark first", "launcher: head to=0",
                           "gadra: win id=256 x=8 y=" + std::to_string(FIRST_H - TASKBAR - alone.h - GAP) + " ",
                           "launcher: loop s=" + std::to_string((FIRST_W + SECOND_W) << 16 | FIRST_H) + " offen=1 "}));
  const box first{8, FIRST_H - TASKBAR - alone.h - GAP, alone.w, alone.h};

  // The window is seen where it stands each time, the same pixels on either head, and nowhere
  // while hidden.
  const host_test::image a = host_test::read_png(on_second), gone = host_test::read_png(hidden),
                         b = host_test::read_png(on_first);
  ASSERT_EQ(a.width, FIRST_W + SECOND_W);
  EXPECT_TRUE(journey::same_pixels(a, second, b, first));
  EXPECT_TRUE(journey::same_pixels(gone, second, b, second)) << "the second head's desktop";
  EXPECT_TRUE(journey::same_pixels(gone, first, a, first)) << "the first head's desktop";
  EXPECT_FALSE(journey::same_pixels(a, second, gone, second));

  journey::gallery_keep(on_second, "heads_second", "Two heads: the launcher opened on the second, lower head");
  journey::gallery_keep(hidden, "heads_hidden", "Two heads: hidden by Escape, the desktop alone");
  journey::gallery_keep(on_first, "heads_first", "Two heads: after Escape, back on the first head once it is current");
  for (const std::string& shot : {on_second, hidden, on_first}) std::filesystem::remove(shot);
}

}  // namespace
