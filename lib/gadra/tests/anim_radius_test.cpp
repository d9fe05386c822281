// Corner radii by role from a shape file's metrics at the UI scale, and the radius log of one
// frame: one line per part until its role changes, at most 64 lines, begun again by the frame
// reset, which also hands the trace switch to the drawing bridge.
#include <string>
#include <vector>

#include "gadra/anim.h"
#include "gadra/bridge.h"
#include "gadra_fixture.h"
#include "theme/theme_load.h"

namespace {

using namespace gadra;
using gadra_test::gate_recorder;

class AnimRadius : public gadra_test::GadraHostTest {
 protected:
  void SetUp() override {
    GadraHostTest::SetUp();
    gadra::bridge_forget_for_tests();
    theme::theme_reset_all();
    // theme.conf names the shape file that theme_load then reads, so both must exist before
    // load_at_scale runs.
    write_file("/etc/theme.conf", "shape=round\n", false);
    write_file("/etc/shapes/round", "radius_panel=10\nradius_button=6\nradius_input=4\n", false);
  }
  void TearDown() override {
    gadra::bridge_forget_for_tests();
    theme::theme_reset_all();
    GadraHostTest::TearDown();
  }
  static void load_at_scale(uint64_t scale) {
    host::display_set_scale(scale);
    theme::theme_load();
  }
};

TEST_F(AnimRadius, RolesGiveScaledMetricsOrAPillAndTheLogShowsWhatIsDrawn) {
  struct row {
    uint64_t scale, part, role, w, h;
    // The value returned is not capped to the box, while the log's r is at most half the shorter
    // side: 10 for a card of 15 by 9 is logged as 4, the pill's 0xffff on 30 by 20 as 10. Metrics
    // are scaled, so 10 at scale 2 gives 20.
    uint64_t radius;
    const char* line;
  } rows[] = {
      {1, WANIM_PART_BUTTON, 4, 30, 20, 0xffff, "gadra: radius rolle=4 r=10 typ=knopf\n"},
      {2, WANIM_PART_PANEL, 1, 100, 100, 20, "gadra: radius rolle=1 r=20 typ=tafel\n"},
      {2, WANIM_PART_BUTTON, 2, 100, 100, 12, "gadra: radius rolle=2 r=12 typ=knopf\n"},
      {2, WANIM_PART_FIELD, 3, 100, 100, 8, "gadra: radius rolle=3 r=8 typ=feld\n"},
      {1, WANIM_PART_CARD, 1, 15, 9, 10, "gadra: radius rolle=1 r=4 typ=karte\n"},  // uncapped
      {1, WANIM_PART_TABLE, 0, 50, 50, 0, "gadra: radius rolle=0 r=0 typ=tabelle\n"},
      {1, WANIM_PART_BAR, 5, 50, 50, 0, "gadra: radius rolle=5 r=0 typ=leiste\n"},
      {1, WANIM_PART_TRACK, ~uint64_t{0}, 50, 50, 0, "gadra: radius rolle=-1 r=0 typ=bahn\n"},
      {1, WANIM_PART_COUNT, 2, 50, 50, 6, ""},  // past the logged parts
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.line);
    // Each row needs an empty radius log; the trace switch is set after this call so that the
    // reset cannot undo it.
    gadra_test::forget_gadra();
    load_at_scale(r.scale);
    wconf_set_trace(true);
    gate_recorder gate;
    EXPECT_EQ(wanim_radius(r.part, r.role, r.w, r.h), r.radius);
    EXPECT_EQ(gate.output(), r.line);
  }
}

TEST_F(AnimRadius, EachPartIsLoggedOncePerFrameUntilItsRoleChanges) {
  load_at_scale(1);
  wconf_set_trace(true);
  gate_recorder gate;
  // A hundred calls with one part and role write one line. The tab has the same role but is
  // remembered separately, so it gets a line too.
  for (int i = 0; i < 100; i++) wanim_radius(WANIM_PART_BUTTON, WANIM_RADIUS_BUTTON, 80, 30);
  wanim_radius(WANIM_PART_TAB, WANIM_RADIUS_BUTTON, 80, 30);
  EXPECT_EQ(gate.output(), "gadra: radius rolle=2 r=6 typ=knopf\n"
                           "gadra: radius rolle=2 r=6 typ=reiter\n");
  gate.clear();
  wanim_frame_reset();
  wanim_radius(WANIM_PART_BUTTON, WANIM_RADIUS_BUTTON, 80, 30);
  EXPECT_EQ(gate.output(), "gadra: radius rolle=2 r=6 typ=knopf\n");
}

TEST_F(AnimRadius, SixtyFifthLineOfAFrameIsNotWritten) {
  load_at_scale(1);
  wconf_set_trace(true);
  gate_recorder gate;
  const std::string panel = "gadra: radius rolle=1 r=10 typ=liste\n";
  const std::string input = "gadra: radius rolle=3 r=4 typ=liste\n";
  std::string want;
  for (uint64_t i = 0; i < 65; i++) {
    const bool even = i % 2 == 0;
    // Switching the role on each call makes each one a change worth a line, so just the limit can
    // hold back the call with i = 64.
    wanim_radius(WANIM_PART_LIST, even ? WANIM_RADIUS_PANEL : WANIM_RADIUS_INPUT, 40, 40);
    if (i < WANIM_MAX_RADIUS_LINES) want += even ? panel : input;
  }
  EXPECT_EQ(gate.output(), want);
  gate.clear();
  wanim_frame_reset();
  // After the full frame a line is written again: the reset has put the count back to 0.
  wanim_radius(WANIM_PART_LIST, WANIM_RADIUS_INPUT, 40, 40);
  EXPECT_EQ(gate.output(), input);
}

TEST_F(AnimRadius, QuietWithoutTheTraceSwitch) {
  load_at_scale(1);
  gate_recorder gate;
  // The switch silences the log only; the radius is worked out as usual.
  EXPECT_EQ(wanim_radius(WANIM_PART_BUTTON, WANIM_RADIUS_BUTTON, 80, 30), 6u);
  wanim_log_radius(WANIM_PART_BUTTON, WANIM_RADIUS_PILL, 0xffff, 80, 30);
  EXPECT_EQ(gate.output(), "");
}

TEST_F(AnimRadius, PartNames) {
  std::string names;
  // Runs one past the last part: numbers outside the table, WANIM_PART_COUNT and the all-ones
  // value, get the name leiste, which is why it stands three times at the end.
  for (uint64_t part = 0; part <= WANIM_PART_COUNT; part++) {
    names += std::string(wanim_part_name(part)) + " ";
  }
  names += wanim_part_name(~uint64_t{0});
  EXPECT_EQ(names, "knopf feld liste karte menue reiter kachel bahn griff tafel haken auswahl "
                   "tabelle leiste leiste leiste");
}

TEST_F(AnimRadius, FrameResetHandsTheTraceSwitchToTheBridge) {
  for (const bool tracing : {true, false}) {
    SCOPED_TRACE(tracing);
    wconf_set_trace(tracing);
    // Set to the opposite first, so that the expected output can come only from the frame reset
    // having copied the switch.
    bridge_set_radius_trace(!tracing);
    wanim_frame_reset();
    gate_recorder gate;
    bridge_round_fill(0, 0, 10, 10, 3, 0, 0, 0);  // no band: the software path
    EXPECT_EQ(gate.output(), tracing ? "tarnb: tafel r=3 weg=rrect\n" : "");
  }
}

}  // namespace
