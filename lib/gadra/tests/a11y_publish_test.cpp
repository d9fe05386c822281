// Publishing the accessibility records through the emulated host, with a recording gate that can
// refuse a chosen call: when the consumer is asked, when an upload goes out and in which chunks,
// what a refused part leaves for the next publish, and the host's actions on widgets and nodes.
#include <optional>
#include <string>
#include <vector>

#include "gadra/events.h"
#include "gadra_fixture.h"
#include "host/a11y.h"
#include "host/settings.h"

namespace {

using namespace gadra;
using gadra_test::gate_recorder;
using test::host_call;
using test::PASS_ON;

constexpr int64_t REFUSED = -22;
constexpr uint64_t NODE_ID = 0x8003;

class A11yPublish : public gadra_test::GadraHostTest {
 protected:
  void SetUp() override {
    GadraHostTest::SetUp();
    events_forget_for_tests();
    // Over the host the fixture installed.
    gate.emplace([this](const host_call& c) -> int64_t {
      if (c.nr != 1910) return PASS_ON;
      // The count goes up after the comparison and for refused calls too: the first call has index
      // 0, and the initial refuse_call of -1 matches none.
      return static_cast<int64_t>(seen_1910++) == refuse_call ? REFUSED : PASS_ON;
    });
    window = win_create(10, 10, 300, 200, "Start", WTYPE_NORMAL);
  }
  void TearDown() override {
    // The gate sits over the fixture's host and its callback uses this object, so it goes before
    // the base class takes the host down.
    gate.reset();
    events_forget_for_tests();
    GadraHostTest::TearDown();
  }

  // The 1910 calls as (records or 0, count) pairs; records as an index into the last build.
  std::vector<std::pair<int64_t, uint64_t>> uploads() const {
    std::vector<std::pair<int64_t, uint64_t>> out;
    const auto base = reinterpret_cast<uint64_t>(a11y_records());
    for (const host_call& c : gate->host().calls_of(1910)) {
      // An address becomes a record index by the record size of 96 bytes: base + 3072 gives 32.
      // Begin and end carry address 0 and show as -1, told apart by their count of 1 or 0.
      const int64_t at = c.a[0] ? static_cast<int64_t>((c.a[0] - base) / 96) : -1;
      out.emplace_back(at, c.a[1]);
    }
    return out;
  }
  uint64_t begins() const {
    uint64_t n = 0;
    for (const host_call& c : gate->host().calls_of(1910)) n += c.a[0] == 0 && c.a[1] == 1;
    return n;
  }

  uint64_t window = WIN_NONE;
  int64_t refuse_call = -1;  // the index among the 1910 calls that is refused
  // Runs on through gate->clear(); a test that wants refuse_call to count from its next publish
  // sets this to 0 itself.
  uint64_t seen_1910 = 0;
  std::optional<gate_recorder> gate;
};

TEST_F(A11yPublish, AskedEveryFourthTurnAndUploadedOnActivityOrEverySixteenth) {
  struct row {
    const char* what;
    uint64_t active_turn;  // 0: none
    uint64_t upload_turn;
  } rows[] = {
      {"a quiet run uploads at turn 16", 0, 16},
      {"activity after the consumer was seen uploads at once", 11, 11},
      {"activity before the consumer was seen uploads nothing", 7, 16},
  };
  for (const row& r : rows) {
    a11y_publish_forget_for_tests();
    host::settings_set_a11y_consumer(false);
    gate->clear();
    std::vector<uint64_t> asked, uploaded;
    for (uint64_t turn = 1; turn <= 20; turn++) {
      // Set between two questions: turn 5 has asked already, so the consumer is first seen at turn
      // 9. Activity at 7 therefore comes to nothing and the upload waits for turn 16, while
      // activity at 11 uploads in its own turn.
      if (turn == 6) host::settings_set_a11y_consumer(true);
      const uint64_t polls = gate->host().count(1914), ups = begins();
      a11y_tick(turn == r.active_turn);
      if (gate->host().count(1914) > polls) asked.push_back(turn);
      if (begins() > ups) uploaded.push_back(turn);
      // Nothing is built before the consumer is seen: no window's value is read.
      if (turn == 8) {
        EXPECT_EQ(gate->host().count(2104), 0u) << r.what;
      }
    }
    EXPECT_EQ(asked, (std::vector<uint64_t>{1, 5, 9, 13, 17})) << r.what;
    EXPECT_EQ(uploaded, std::vector<uint64_t>{r.upload_turn}) << r.what;
  }
}

TEST_F(A11yPublish, NoConsumerNothingBuiltAndAReturnUploadsTheSameRecordsAgain) {
  for (int turn = 1; turn <= 32; turn++) a11y_tick(true);
  EXPECT_EQ(gate->host().count(2104), 0u);
  EXPECT_EQ(gate->host().count(1910), 0u);
  EXPECT_EQ(a11y_publish(), 0u);

  host::settings_set_a11y_consumer(true);
  // Turn 33 is 4 * 8 + 1 and so asks, sees the consumer and uploads at once; the 31 active turns
  // after it find the same records.
  for (int turn = 33; turn <= 64; turn++) a11y_tick(true);
  EXPECT_EQ(begins(), 1u) << "an unchanged description goes out once";
  host::settings_set_a11y_consumer(false);
  // Has to span an asking turn, here 65, or the library would not notice that the consumer had
  // gone and would keep treating the records as delivered.
  for (int turn = 65; turn <= 72; turn++) a11y_tick(false);
  host::settings_set_a11y_consumer(true);
  // Turn 73 sees the consumer again, and turn 80, a multiple of 16, uploads although nothing was
  // active.
  for (int turn = 73; turn <= 80; turn++) a11y_tick(false);
  EXPECT_EQ(begins(), 2u) << "a consumer that comes back gets it again";
  EXPECT_EQ(host::a11y_last_upload().serial, 2u);
}

TEST_F(A11yPublish, SeventyRecordsInChunksOf32And32And6) {
  // With the fixture's window these make 70 records, so the last chunk is a partial one of 6
  // starting at record 64.
  for (int i = 0; i < 69; i++) widget_create(KIND_LABEL, "x", 0, 0, false);
  host::settings_set_a11y_consumer(true);
  a11y_tick(true);
  using calls = std::vector<std::pair<int64_t, uint64_t>>;
  EXPECT_EQ(uploads(), (calls{{-1, 1}, {0, 32}, {32, 32}, {64, 6}, {-1, 0}}));
  EXPECT_EQ(host::a11y_last_upload().records, 70u);
  EXPECT_EQ(a11y_publish(), 70u) << "unchanged: the count, nothing sent";
  EXPECT_EQ(gate->host().count(1910), 5u);
}

TEST_F(A11yPublish, ARefusedPartSendsNoMoreChunksAndOffersEverythingAgain) {
  for (int i = 0; i < 69; i++) widget_create(KIND_LABEL, "x", 0, 0, false);
  using calls = std::vector<std::pair<int64_t, uint64_t>>;
  const calls whole = {{-1, 1}, {0, 32}, {32, 32}, {64, 6}, {-1, 0}};
  struct row {
    const char* what;
    int64_t refused;  // among the first publish's 1910 calls
    // What goes out before the publish gives up: after a refused begin not even an end follows,
    // after a refused chunk the rest is skipped but the end is still sent.
    calls first;
  } rows[] = {
      {"begin", 0, {{-1, 1}}},
      {"the second chunk", 2, {{-1, 1}, {0, 32}, {32, 32}, {-1, 0}}},
      {"end", 4, whole},
  };
  for (const row& r : rows) {
    a11y_publish_forget_for_tests();
    host::settings_set_a11y_consumer(true);
    a11y_tick(false);  // turn 1: the consumer is seen
    gate->clear();
    seen_1910 = 0;
    refuse_call = r.refused;
    EXPECT_EQ(a11y_publish(), 0u) << r.what;
    EXPECT_EQ(uploads(), r.first) << r.what;
    // seen_1910 is left running: the second publish starts at index 1, 4 or 5, past the refused 0,
    // 2 or 4, so it goes through although refuse_call is still set.
    gate->clear();
    EXPECT_EQ(a11y_publish(), 70u) << r.what;
    EXPECT_EQ(uploads(), whole) << r.what << ": the same records again";
  }
}

TEST_F(A11yPublish, ActionsOnWidgets) {
  const uint64_t other = win_create(10, 300, 100, 100, "Other", WTYPE_NORMAL);
  // New widgets belong to the current window; without this they could land in the one just
  // created, and the row with another window would test nothing.
  widget_set_current_window(window);
  const uint64_t button = widget_create(KIND_BUTTON, "OK", 0, 0, true);
  const uint64_t tile = widget_create(KIND_TILE, "Mail", 0, 0, true);
  const uint64_t box = widget_create(KIND_CHECKBOX, "Again", 0, 0, true);
  const uint64_t label = widget_create(KIND_LABEL, "Hi", 0, 0, false);
  const uint64_t disabled = widget_create(KIND_BUTTON, "No", 0, 0, true);
  widget_set(disabled, WD_FLAGS, widget_get(disabled, WD_FLAGS) | WF_DISABLED);
  const uint64_t removed = widget_create(KIND_CHECKBOX, "Gone", 0, 0, true);
  widget_set(removed, WD_FLAGS, widget_get(removed, WD_FLAGS) | WF_REMOVED);
  for (uint64_t id : {button, tile, box}) {
    widget_set(id, WD_W, 20);
    widget_set(id, WD_H, 10);
  }
  // The order matters for the last two rows: the checkbox starts at 0, the first action turns it
  // to 1 and the second back to 0. removed + 1 is a free row because that checkbox was created
  // last.
  struct row {
    const char* what;
    uint64_t window, id;
    uint64_t widget, code, value;  // the activation; WIDGET_NONE: none
  } rows[] = {
      {"disabled button", window, disabled, WIDGET_NONE, 0, 0},
      {"removed checkbox", window, removed, WIDGET_NONE, 0, 0},
      {"label", window, label, WIDGET_NONE, 0, 0},
      {"button of another window", other, button, WIDGET_NONE, 0, 0},
      {"a row never created", window, removed + 1, WIDGET_NONE, 0, 0},
      {"button", window, button, button, 2, 0},
      {"tile", window, tile, tile, 12, 0},
      {"checkbox on", window, box, box, 3, 1},
      {"checkbox off", window, box, box, 3, 0},
  };
  for (const row& r : rows) {
    // Drops the activation and damage of creation and of the row before, so that a row which
    // should do nothing is judged on its own.
    events_forget_for_tests();
    damage_forget_for_tests();
    win_set(window, WIN_DAMAGE_COUNT, 0);
    a11y_action(r.window, r.id);
    EXPECT_EQ(wevent_activation_widget(), r.widget) << r.what;
    if (r.widget == WIDGET_NONE) {
      EXPECT_EQ(win_get(window, WIN_DAMAGE_COUNT), 0u) << r.what;
      continue;
    }
    EXPECT_EQ(wevent_last_code(), r.code) << r.what;
    EXPECT_EQ(wevent_activation_value(), r.value) << r.what;
    EXPECT_EQ(wevent_activation_window(), r.window) << r.what;
    if (r.id == box) {
      EXPECT_EQ(widget_get(box, WD_VALUE), r.value) << r.what;
    }
    EXPECT_EQ(damage_rect_at(window, 0),
              wrect_box(widget_get(r.id, WD_X), widget_get(r.id, WD_Y), 20, 10))
        << r.what;
  }
}

// One scene node whose name the test changes, as a rebuild of the form layer would.
struct scene_hooks {
  // Has to be the first member: fill_node turns the pointer to it straight into a pointer to the
  // record.
  a11y_fill_hook fill;
  a11y_act_hook act;
  const char* name;
  uint8_t role;
  std::vector<uint64_t> acted;
};

// Gives one record and does not look at the room. Role and name are read through self at each
// build, so a changed field shows in the next one.
uint64_t fill_node(a11y_record* next, uint64_t, uint64_t, a11y_fill_hook* cell) {
  const auto* self = reinterpret_cast<scene_hooks*>(cell);
  next->bytes[base::A11Y_ROLE_OFFSET] = self->role;
  next->bytes[base::A11Y_ID_OFFSET] = NODE_ID & 0xFF;
  next->bytes[base::A11Y_ID_OFFSET + 1] = NODE_ID >> 8;
  a11y_copy_field(next->bytes + base::A11Y_NAME_OFFSET, self->name, base::A11Y_NAME_BYTES);
  return 1;
}

void act_node(uint64_t id, a11y_act_hook* cell) {
  // The act cell is the record's second member.
  auto* self =
      reinterpret_cast<scene_hooks*>(reinterpret_cast<char*>(cell) - offsetof(scene_hooks, act));
  self->acted.push_back(id);
}

// An action carries just an id, which may by then stand for something else. The node is acted on
// if a fresh build gives it the same role and name as the upload; otherwise the new records go out
// and nothing is pressed.
TEST_F(A11yPublish, NodeActionsOnlyOnTheNodeTheConsumerSaw) {
  scene_hooks hooks{{fill_node}, {act_node}, "Run", base::A11Y_ROLE_BUTTON, {}};
  a11y_set_hooks(&hooks.fill, &hooks.act);
  struct row {
    const char* what;
    bool listening;
    const char* name_now;
    uint8_t role_now;
    uint64_t id;
    bool acted;
    bool uploaded_again;
  } rows[] = {
      {"unchanged node", true, "Run", base::A11Y_ROLE_BUTTON, NODE_ID, true, false},
      {"renamed since the upload", true, "Delete", base::A11Y_ROLE_BUTTON, NODE_ID, false, true},
      {"another role since the upload", true, "Run", base::A11Y_ROLE_LIST, NODE_ID, false, true},
      {"an id the upload lacks", true, "Run", base::A11Y_ROLE_BUTTON, NODE_ID + 1, false, false},
      {"no consumer since", false, "Delete", base::A11Y_ROLE_BUTTON, NODE_ID, false, false},
  };
  for (const row& r : rows) {
    a11y_publish_forget_for_tests();
    hooks.name = "Run";
    hooks.role = base::A11Y_ROLE_BUTTON;
    hooks.acted.clear();
    host::settings_set_a11y_consumer(true);
    a11y_tick(true);
    if (!r.listening) {
      host::settings_set_a11y_consumer(false);
      // Turn 5 is the next turn that asks; up to turn 4 the consumer would still count as present.
      for (int turn = 2; turn <= 5; turn++) a11y_tick(false);
    }
    const uint64_t serial = host::a11y_last_upload().serial;
    hooks.name = r.name_now;
    hooks.role = r.role_now;
    a11y_action(window, r.id);
    EXPECT_EQ(hooks.acted, r.acted ? std::vector<uint64_t>{r.id} : std::vector<uint64_t>{})
        << r.what;
    EXPECT_EQ(host::a11y_last_upload().serial, serial + (r.uploaded_again ? 1 : 0)) << r.what;
  }
  // Without an act hook a node id does nothing, not even a build.
  a11y_set_hooks(&hooks.fill, nullptr);
  gate->clear();
  a11y_action(window, NODE_ID);
  EXPECT_EQ(gate->host().count(2104), 0u);
}

}  // namespace
