// Powering off: the power button opens the menu, "power off" asks, Cancel keeps everything as
// it was; the power key and "power off" again, confirmed this time, hand the service manager its
// command, and half a second of host time later the machine syncs and powers off, ending the run
// as a clean exit.
#include <string>

#include "journey_fixture.h"

namespace {

using journey::box;
using journey::n;

class JourneyPower : public journey::journey_run {};

// The host time of the first line starting with prefix.
int64_t time_of(const journey::run_result& r, const std::string& prefix) {
  const size_t i = r.find(prefix);
  return i == std::string::npos ? -1 : journey::value_of(r.lines[i], " t=");
}

TEST_F(JourneyPower, CancelThenConfirmPowerOffHandsOverAndPowersOff) {
  const std::string home = shot("home"), question = shot("question");
  // The tile window at 1920 x 1080 stands at (8, 388); its power button at (576, 571), 44 square.
  const box win{8, 388, 640, 644}, power{win.x + 576, win.y + 571, 44, 44};
  // The question's focus starts on Cancel: Enter cancels, Left then Enter confirms.
  const journey::run_result r =
      run("wait 300\nshot " + home + "\nclick " + n(power.x + power.w / 2) + " " + n(power.y + power.h / 2) +
              "\nwait 200\nkey enter\nwait 200\nshot " + question + "\nkey enter\nwait 200\nmark again\npower\n"
              "wait 200\nkey enter\nwait 200\nkey left\nkey enter\nwait 1500\nmark never\n" + test::CLOSE_AND_END,
          "");
  EXPECT_TRUE(exited(r, 0)) << r.log;
  EXPECT_TRUE(in_order(r, {"launcher: rect id=4 kind=2 x=576 y=571 w=44 h=44 ", "launcher: energie auf",
                           "launcher: energie wahl=0", "launcher: energie frage=1", "host: shot " + question,
                           "launcher: energie abbruch", "host: mark again", "launcher: einschalttaste",
                           "launcher: energie auf", "launcher: energie wahl=0", "launcher: energie frage=1",
                           "host: create /run/svc.cmd t=", "launcher: energie tat 1", "launcher: energie selbst aus",
                           "host: sync t=", "host: power off t="}));
  EXPECT_EQ(r.count("launcher: energie abbruch"), 1u) << r.log;
  EXPECT_EQ(r.find("launcher: zugemacht"), std::string::npos) << "the window stays until the end";
  EXPECT_EQ(r.find("host: mark never"), std::string::npos) << "powering off ends the run";
  EXPECT_EQ(test::slurp(root + "/run/svc.cmd"), "shutdown\n");
  const int64_t created = time_of(r, "host: create /run/svc.cmd");
  ASSERT_GE(created, 0) << r.log;
  EXPECT_GE(time_of(r, "host: sync"), created + 500);
  EXPECT_GE(time_of(r, "host: power off"), time_of(r, "host: sync"));

  // The question's box, 320 x 148, stands in the middle of the window; the seventh pinned tile,
  // left of it, is as it was (the field is not: the question took its focus).
  const host_test::image before = picture(home), asked = picture(question);
  ASSERT_EQ(asked.width, 1920u);
  const box card{win.x + (win.w - 320) / 2, win.y + (win.h - 148) / 2, 320, 148};
  EXPECT_GT(journey::changed(before, asked, card), uint64_t(card.w * card.h / 2));
  EXPECT_EQ(journey::changed(before, asked, box{win.x + 20, win.y + 100 + 88, 100, 88}), 0u);
  journey::gallery_keep(question, "power-off-question",
                        "Power off chosen from the power menu: the question, its focus on Cancel");
}

}  // namespace
