// Event listeners: phase order and stops on a small chain, the rules the DOM does not share (user
// id 0, a stop asked by a target capture listener, the 32-node path), activation events and the
// table's limits. The comparison with the DOM's own dispatch is in listener_oracle_test.cpp.
#include "tarn/scene/listeners.h"

#include <gtest/gtest.h>

#include <ostream>

#include "tarn/scene/tests/listener_fixture.h"

namespace tarn {
namespace {

using listener_test::call;
using listener_test::listener_row;
using listener_test::listener_world;

constexpr uint32_t ACT = uint32_t{1} << INPUT_EVENT_ACTIVATE;
constexpr uint32_t ROOT = 11, MID = 22, LEAF = 33;
constexpr bool CAP = true, BUB = false;
constexpr uint32_t P1 = INPUT_PHASE_CAPTURE, P2 = INPUT_PHASE_TARGET, P3 = INPUT_PHASE_BUBBLE;

struct chain_case {
  const char* name;
  uint32_t leaf_id;  // the target's user id
  std::vector<listener_row> listeners;
  std::vector<call> want;  // (listener, node, phase); nodes 0 root, 1 mid, 2 leaf
  bool want_result;
};

// A listener on each node and phase, in an order unlike the tree's, so that the log shows the
// phase order and not the table order.
std::vector<listener_row> everywhere(uint64_t a0, uint64_t a1, uint64_t a2, uint64_t a3, uint64_t a4, uint64_t a5) {
  return {{LEAF, ACT, BUB, a0}, {MID, ACT, BUB, a1}, {ROOT, ACT, BUB, a2},
          {LEAF, ACT, CAP, a3}, {MID, ACT, CAP, a4}, {ROOT, ACT, CAP, a5}};
}

const std::vector<chain_case>& chain_cases() {
  static const std::vector<chain_case> table = {
      {"CaptureTargetBubble", LEAF, everywhere(0, 0, 0, 0, 0, 0),
       {{5, 0, P1}, {4, 1, P1}, {3, 2, P2}, {0, 2, P2}, {1, 1, P3}, {2, 0, P3}}, true},
      // The DOM has nothing like it: there any element can hold listeners.
      {"TargetWithUserIdZeroHasNoListeners", 0,
       {{0, ACT, BUB, 4}, {MID, ACT, BUB, 0}, {ROOT, ACT, BUB, 0}, {0, ACT, CAP, 4}, {MID, ACT, CAP, 0},
        {ROOT, ACT, CAP, 0}},
       {{5, 0, P1}, {4, 1, P1}, {1, 1, P3}, {2, 0, P3}}, true},
      {"RootCaptureStopNowEndsTheDispatch", LEAF, everywhere(0, 0, 0, 0, 0, 2), {{5, 0, P1}}, true},
      {"AncestorCaptureStopSkipsTheTarget", LEAF, everywhere(0, 0, 0, 0, 1, 0), {{5, 0, P1}, {4, 1, P1}}, true},
      // The DOM stops here after the target's capture listeners; this dispatch treats the target
      // as one node and lets its other listeners run.
      {"TargetCaptureStopStillRunsTheTargetsListeners", LEAF, everywhere(0, 0, 0, 1, 0, 0),
       {{5, 0, P1}, {4, 1, P1}, {3, 2, P2}, {0, 2, P2}}, true},
      {"TargetCaptureStopNowSkipsTheTargetsListeners", LEAF, everywhere(0, 0, 0, 2, 0, 0),
       {{5, 0, P1}, {4, 1, P1}, {3, 2, P2}}, true},
      {"TargetStopSkipsTheBubble", LEAF, everywhere(1, 0, 0, 0, 0, 0),
       {{5, 0, P1}, {4, 1, P1}, {3, 2, P2}, {0, 2, P2}}, true},
      {"HandledWithoutStopRunsEverything", LEAF, everywhere(0, 4, 0, 0, 0, 0),
       {{5, 0, P1}, {4, 1, P1}, {3, 2, P2}, {0, 2, P2}, {1, 1, P3}, {2, 0, P3}}, false},
      {"HandledAndStopped", LEAF, everywhere(0, 0, 0, 0, 6, 0), {{5, 0, P1}, {4, 1, P1}}, false},
      {"StopLetsTheNodesOtherListenersRun", LEAF,
       {{MID, ACT, BUB, 1}, {MID, ACT, BUB, 0}, {ROOT, ACT, BUB, 0}, {MID, ACT, CAP, 0}},
       {{3, 1, P1}, {0, 1, P3}, {1, 1, P3}}, true},
      {"StopNowSkipsTheNodesOtherListeners", LEAF,
       {{MID, ACT, BUB, 2}, {MID, ACT, BUB, 4}, {ROOT, ACT, BUB, 0}},
       {{0, 1, P3}}, true},
      {"MaskWithoutTheActivationBitIsNeverCalled", LEAF,
       {{LEAF, ~ACT, BUB, 4}, {MID, ~ACT, CAP, 2}, {ROOT, ACT | 1, BUB, 0}, {LEAF, 0, CAP, 2}},
       {{2, 0, P3}}, true},
      {"ListenersOfOtherIdsAreNeverCalled", LEAF, {{44, ACT, CAP, 2}, {0, ACT, BUB, 2}, {MID, ACT, BUB, 0}},
       {{2, 1, P3}}, true},
  };
  return table;
}

// A failing case names itself rather than printing its bytes.
void PrintTo(const chain_case& c, std::ostream* os) { *os << c.name; }

struct ListenerChain : ::testing::TestWithParam<chain_case> {};

TEST_P(ListenerChain, Log) {
  const chain_case& c = GetParam();
  listener_world w;
  w.build({-1, 0, 1}, {ROOT, MID, c.leaf_id});
  w.listen(c.listeners);
  EXPECT_EQ(w.dispatch(2, INPUT_EVENT_ACTIVATE), c.want_result);
  ASSERT_EQ(w.log.size(), c.want.size());
  for (size_t i = 0; i < c.want.size(); ++i) {
    EXPECT_EQ(w.log[i].listener, c.want[i].listener) << "call " << i;
    EXPECT_EQ(w.log[i].node, c.want[i].node) << "call " << i;
    EXPECT_EQ(w.log[i].phase, c.want[i].phase) << "call " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Listeners, ListenerChain, ::testing::ValuesIn(chain_cases()),
                         [](const ::testing::TestParamInfo<chain_case>& p) { return std::string(p.param.name); });

TEST(Listeners, LongChainKeepsTheTargetAndItsNearestAncestors) {
  listener_world w;
  std::vector<int64_t> parents;
  std::vector<uint32_t> ids;
  for (int64_t i = 0; i < 40; ++i) {
    parents.push_back(i - 1);
    ids.push_back(static_cast<uint32_t>(100 + i));
  }
  w.build(parents, ids);
  std::vector<listener_row> rows;
  for (uint32_t id : ids) rows.push_back({id, ACT, CAP, 0});
  w.listen(rows);

  EXPECT_TRUE(w.dispatch(39, INPUT_EVENT_ACTIVATE));
  ASSERT_EQ(w.log.size(), 32u);  // nodes 8..38 capture, 39 at the target
  EXPECT_EQ(w.log.front().node, 8u);
  EXPECT_EQ(w.log.back().node, 39u);
  EXPECT_EQ(w.log.back().phase, P2);
  EXPECT_EQ(w.table.cut_paths, 1u);

  w.dispatch(31, INPUT_EVENT_ACTIVATE);  // exactly 32 nodes: nothing cut
  EXPECT_EQ(w.log.size(), 32u);
  EXPECT_EQ(w.log.front().node, 0u);
  EXPECT_EQ(w.table.cut_paths, 1u);
  w.dispatch(32, INPUT_EVENT_ACTIVATE);
  EXPECT_EQ(w.log.front().node, 1u);
  EXPECT_EQ(w.table.cut_paths, 2u);
}

TEST(Listeners, TargetsOutsideTheTreeDispatchNothing) {
  listener_world w;
  w.build({-1, 0}, {ROOT, LEAF});
  w.listen({{ROOT, ACT, CAP, 4}, {LEAF, ACT, BUB, 4}});
  for (uint64_t target : {uint64_t{2}, uint64_t{99}, INPUT_EVENT_NONE, ~uint64_t{0}}) {
    input_event e;
    input_event_init(&e, INPUT_EVENT_ACTIVATE);
    e.target = target;
    e.phase = P3;
    e.handled = 1;
    EXPECT_TRUE(input_listeners_dispatch(&w.table, &w.tree, &e)) << target;
    EXPECT_EQ(e.phase, INPUT_PHASE_NONE);
    EXPECT_EQ(e.handled, 0u);
  }
  EXPECT_TRUE(w.log.empty());
}

// Checks the activation event's fields as the handlers see them.
struct seen_event {
  input_event at_call;
  int calls;
};
uint64_t keep_event(uint64_t argument, input_event* event, const input_listener_cell*) {
  auto* seen = reinterpret_cast<seen_event*>(argument);
  seen->at_call = *event;
  ++seen->calls;
  return INPUT_ANSWER_HANDLED;
}
const input_listener_cell keep_cell = {keep_event};

TEST(Listeners, ActivationEventFields) {
  listener_world w;
  w.build({-1, 0}, {ROOT, LEAF});
  struct source_case {
    uint32_t source, button;
  };
  for (const source_case c : {source_case{1, 1}, source_case{2, 2}, source_case{3, 3}, source_case{4, 1},
                              source_case{5, 1}}) {
    seen_event seen{};
    input_listeners_init(&w.table);
    ASSERT_TRUE(input_listeners_add(&w.table, ROOT, ACT, false, &keep_cell, reinterpret_cast<uint64_t>(&seen)));
    EXPECT_FALSE(input_listeners_activate(&w.table, &w.tree, 1, c.source, 0x12, 5000, 7.5, -3.25));
    ASSERT_EQ(seen.calls, 1);
    const input_event& e = seen.at_call;
    EXPECT_EQ(e.type, INPUT_EVENT_ACTIVATE);
    EXPECT_EQ(e.phase, P3);
    EXPECT_EQ(e.target, 1u);
    EXPECT_EQ(e.current, 0u);
    EXPECT_EQ(e.count, 1u);
    EXPECT_EQ(e.bubbles, 1u);
    EXPECT_EQ(e.button, c.button) << "source " << c.source;
    EXPECT_EQ(e.source, c.source);
    EXPECT_EQ(e.modifiers, 0x12u);
    EXPECT_EQ(e.time, 5000u);
    EXPECT_EQ(e.x, 7.5);
    EXPECT_EQ(e.y, -3.25);
    EXPECT_EQ(e.scale, 1.0);
  }
}

TEST(Listeners, EventInitAndTypeBits) {
  input_event e;
  e.stop = 2;
  input_event_init(&e, 7);
  EXPECT_EQ(e.type, 7u);
  EXPECT_EQ(e.target, INPUT_EVENT_NONE);
  EXPECT_EQ(e.current, INPUT_EVENT_NONE);
  EXPECT_EQ(e.scale, 1.0);
  EXPECT_EQ(e.stop, 0u);
  EXPECT_EQ(input_event_type_bit(14), 1u << 14);
  EXPECT_EQ(input_event_type_bit(46), 1u << 14);
  EXPECT_EQ(input_event_type_bit(31), 1u << 31);
}

TEST(Listeners, TableLimits) {
  listener_world w;
  w.build({-1}, {ROOT});
  seen_event seen{};
  input_listeners_init(&w.table);
  EXPECT_FALSE(input_listeners_add(&w.table, ROOT, ACT, false, nullptr, 0));
  for (uint64_t i = 0; i < INPUT_LISTENERS_MAX; ++i)
    EXPECT_TRUE(input_listeners_add(&w.table, ROOT, ACT, false, &keep_cell, reinterpret_cast<uint64_t>(&seen)));
  EXPECT_FALSE(input_listeners_add(&w.table, ROOT, ACT, false, &keep_cell, reinterpret_cast<uint64_t>(&seen)));
  EXPECT_EQ(w.table.count, INPUT_LISTENERS_MAX);
  // A count written beyond the room reads the 64 entries there are.
  w.table.count = 1000;
  EXPECT_FALSE(input_listeners_activate(&w.table, &w.tree, 0, 4, 0, 0, 0, 0));
  EXPECT_EQ(seen.calls, 64);
}

}  // namespace
}  // namespace tarn
