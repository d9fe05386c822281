// The value table through the step: unknown keys, polls, the key a step with its own result
// holds for the next, entries without a node after a rebuild, and set values reaching the node;
// the label wrapper and the slider label's text.
#include <gtest/gtest.h>

#include <string>

#include "step_fixture.h"
#include "tarn/form/form_build.h"
#include "tarn/form/form_values.h"

namespace {

using form_test::BUTTON_ID;
using form_test::StepHost;
using namespace tarn;

constexpr uint64_t FIRST = 41, SECOND = 42, SLIDER = 43;

// SetUp only prepares the build and each test calls start() itself. The callback reads with_second
// whenever it runs, so a test can drop the second switch from the next build.
class ValueHost : public StepHost {
 protected:
  void SetUp() override {
    StepHost::SetUp();
    fnode_slider_labels_forget_for_tests();
    build.fn = [this] {
      const uint64_t content = form_content_root();
      fnode_add_switch(content, FIRST, "First", 300, 32, false, 0);
      if (with_second) fnode_add_switch(content, SECOND, "Second", 300, 32, false, 1);
      fnode_add_slider(content, SLIDER, 200, 250);
      control(NODE_BUTTON, BUTTON_ID, "OK", 80, 28);
    };
  }
  void TearDown() override {
    fnode_slider_labels_forget_for_tests();
    StepHost::TearDown();
  }
  // Looks the node up afresh on each call, because a rebuild makes the nodes again and a kept
  // pointer would be stale. The id must be in the current build.
  static scene_node* node_of(uint64_t id) { return scene_node_of(form_tree(), form_find_node(id)); }
  bool with_second = true;
};

TEST_F(ValueHost, UnknownKeyReadsZeroAndSetsNothing) {
  start();
  EXPECT_EQ(fnode_value(99), 0);
  // A stored 0 and an unknown key read the same, so only the slot tells them apart.
  EXPECT_TRUE(form_is_none(fnode_value_slot(99)));
  EXPECT_TRUE(form_is_none(fnode_set_value(99, 5)));
  EXPECT_EQ(form_ctx().rebuild_pending, 0);
}

TEST_F(ValueHost, BuildBindsNodesWithTheirInitialAndThenTheStoredValue) {
  start();
  EXPECT_EQ(fnode_value(SECOND), 1);
  EXPECT_EQ(fnode_value(SLIDER), 250);
  EXPECT_TRUE(node_is_checked(node_of(SECOND)));
  EXPECT_EQ(node_value(node_of(SLIDER)), 250);
  EXPECT_EQ(fnode_set_value(FIRST, 1), fnode_value_slot(FIRST));
  // The node on screen changes at once, before the rebuild that the call also asked for.
  EXPECT_EQ(node_value(node_of(FIRST)), 1);
  EXPECT_TRUE(node_is_checked(node_of(FIRST)));
  EXPECT_EQ(form_ctx().rebuild_pending, 1);
  EXPECT_EQ(form_step(), 0u) << "a value the app set is no change of the user's";
  EXPECT_EQ(node_value(node_of(FIRST)), 1) << "the rebuilt node takes the stored value";
  EXPECT_EQ(form_ctx().values.count, 3u) << "a rebuild binds the same entries again";
}

TEST_F(ValueHost, PollReportsTheLaterOfTwoChangesAndStoresBoth) {
  start();
  // Writing to the node and not to the table stands for a change by the user: the poll finds it by
  // comparing the node with the stored value.
  node_set_value(node_of(FIRST), 1);
  node_set_value(node_of(SECOND), 0);
  EXPECT_EQ(fnode_poll_values(), SECOND);
  // The first poll stored both changes but could return one key only. The change to FIRST is not
  // reported afterwards, so an app must read the values and not rely on the key alone.
  EXPECT_EQ(fnode_poll_values(), 0u);
  EXPECT_EQ(fnode_value(FIRST), 1);
  EXPECT_EQ(fnode_value(SECOND), 0);
}

TEST_F(ValueHost, ClickOnASwitchAnswersItsKey) {
  start();
  click(FIRST);
  EXPECT_EQ(form_step(), FIRST);
  EXPECT_EQ(fnode_value(FIRST), 1);
  EXPECT_EQ(form_step(), 0u);
}

TEST_F(ValueHost, ChangeInAStepWithItsOwnResultIsStoredAndAnsweredNext) {
  start();
  focus_on(BUTTON_ID);
  node_set_value(node_of(FIRST), 1);
  // Enter on the focused button gives the step a result of its own, so the changed switch has to
  // wait for the next step to be answered.
  key('\r');
  EXPECT_EQ(form_step(), BUTTON_ID);
  EXPECT_EQ(fnode_value(FIRST), 1) << "stored in the step that could not answer it";
  EXPECT_EQ(form_step(), FIRST);
  EXPECT_EQ(form_step(), 0u);
}

TEST_F(ValueHost, EntryWithoutANodeAfterARebuildKeepsItsValue) {
  start();
  with_second = false;
  form_request_rebuild();
  EXPECT_EQ(form_step(), 0u);
  EXPECT_TRUE(form_is_none(form_find_node(SECOND)));
  // An entry whose node is gone is skipped by the poll and does not count as changed to 0.
  EXPECT_EQ(fnode_poll_values(), 0u);
  EXPECT_EQ(fnode_value(SECOND), 1);
  // Set while absent: stored, a rebuild asked for all the same.
  EXPECT_EQ(fnode_set_value(SECOND, 0), fnode_value_slot(SECOND));
  EXPECT_EQ(form_ctx().rebuild_pending, 1);
  with_second = true;
  EXPECT_EQ(form_step(), 0u);
  // The build passes 1 as the initial value again, but the entry already exists, so the stored 0
  // wins.
  EXPECT_FALSE(node_is_checked(node_of(SECOND)));
}

TEST_F(ValueHost, FullTableBindsNothingMore) {
  start();
  // The loop runs on the table's own count, as the build has already bound three entries. Keys
  // from 100 up do not meet theirs.
  for (uint64_t k = 100; form_ctx().values.count < FORM_MAX_VALUES; k++)
    EXPECT_FALSE(form_is_none(fnode_bind_value(k, FORM_NONE, 0)));
  EXPECT_TRUE(form_is_none(fnode_bind_value(999, FORM_NONE, 0)));
  EXPECT_FALSE(form_is_none(fnode_bind_value(FIRST, FORM_NONE, 0))) << "a known key still binds";
}

struct label_case {
  const char* what;
  int64_t minimum, maximum;
  bool percent;
  int64_t position;
  const char* text;
};

TEST_F(ValueHost, SliderLabelTexts) {
  start();
  // Positions run from 0 to 1000 across the range: 505 of 0 to 100 is 50.5, shown as 51, and 250
  // of -40 to 40 is -40 + 20 = -20.
  const label_case cases[] = {
      {"rounded half up", 0, 100, true, 505, "51 %"},
      {"negative position", 0, 100, true, -5, "0 %"},
      {"zero", 0, 100, true, 0, "0 %"},
      {"offset range, no percent", 10, 20, false, 1000, "20"},
      {"below zero", -40, 40, false, 250, "-20"},
  };
  for (const label_case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clearing the labels makes each case's label number 0, the one read below. The last case
    // leaves one in place, so the fill after the loop starts at 1.
    fnode_slider_labels_forget_for_tests();
    ASSERT_TRUE(fnode_add_slider_label(SLIDER, c.minimum, c.maximum, c.percent));
    fnode_set_value(SLIDER, c.position);
    EXPECT_STREQ(fnode_slider_label_text(0), c.text);
  }
  for (uint64_t i = 1; i < FORM_MAX_SLIDER_LABELS; i++)
    EXPECT_TRUE(fnode_add_slider_label(SLIDER, 0, 1, false));
  EXPECT_FALSE(fnode_add_slider_label(SLIDER, 0, 1, false));
}

// The wrapper measures at 13 px at scale 1; widths here are in pixels of that size.
struct wrap_case {
  const char* what;
  std::string text;
  uint64_t width;
  std::vector<std::string> lines;
};

uint64_t width_of(const std::string& s) { return form_text_width(s.c_str(), 13); }

TEST_F(ValueHost, WrapLabel) {
  start();
  const std::string word(40, 'a');
  const std::string four = "aa aa aa aa aa aa aa";
  // Exactly the width of two words, so a line as wide as the limit still fits. The seven words
  // split into two, two and, on the last line, the remaining three.
  const uint64_t narrow = width_of("aa aa");
  // 250 bytes, of which the first 190 count: 100 b, the space and 89 c. Both words are longer than
  // a line can hold and are cut to 79, and what is cut off does not move to the next line.
  const std::string long_text = std::string(100, 'b') + " " + std::string(149, 'c');
  // An é across byte 79 of a line, and one across byte 190 of the text.
  const std::string line_cut = std::string(78, 'd') + "\xC3\xA9" + "x";
  // 60 + 1 + 60 + 1 + 67 = 189 bytes come before the é, so a cut at 190 would keep half of it. The
  // text ends at 189 instead.
  const std::string text_cut =
      std::string(60, 'a') + " " + std::string(60, 'b') + " " + std::string(67, 'c') + "\xC3\xA9zz";
  const wrap_case cases[] = {
      {"fits", "Power saving", 500, {"Power saving"}},
      {"one long word stays whole", word + " x", 20, {word, "x"}},
      {"the third line takes the rest", four, narrow,
       {"aa aa", "aa aa", "aa aa aa"}},
      {"first 190 bytes only, lines cut at 79", long_text, 100,
       {std::string(79, 'b'), std::string(79, 'c')}},
      {"a line cut inside a character backs up", line_cut, 100000, {std::string(78, 'd')}},
      {"the text cut inside a character backs up", text_cut, 100,
       {std::string(60, 'a'), std::string(60, 'b'), std::string(67, 'c')}},
      {"empty", "", 100, {}},
  };
  for (const wrap_case& c : cases) {
    SCOPED_TRACE(c.what);
    char out[FORM_WRAP_LINES][FORM_WRAP_LINE_BYTES];
    const uint64_t n = form_wrap_label(c.text.c_str(), c.width, out);
    std::vector<std::string> lines;
    // Only the first n lines are read, as the wrapper reports how many it filled, 0 for an empty
    // text.
    for (uint64_t i = 0; i < n; i++) lines.emplace_back(out[i]);
    EXPECT_EQ(lines, c.lines);
  }
}

}  // namespace
