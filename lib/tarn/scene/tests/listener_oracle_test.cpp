// Differential test of the listener dispatch against the DOM's event dispatch, as jsdom implements
// it, run by Node (lib/tarn/scene/tests/listener_oracle.mjs; scripts/deps.sh installs jsdom into
// build-node/). Both run the same seeded trees and listener tables: a listener entry becomes one
// DOM listener per accepted type on every element with its user id, added in table order; answer
// bits 1, 2 and 4 become stopPropagation, stopImmediatePropagation and preventDefault on a
// cancelable bubbling event, and "not handled" is dispatchEvent's result.
//
// Where the two differ by design, and how each case is treated:
// - Target capture stop: a target capture listener answering stop-after-node still lets the
//   target's other listeners run here; the DOM ends the dispatch. Such cases are compared with
//   those target calls taken out of our log (and out of the handled answer), and counted.
// - The 32-node path: the DOM walks every ancestor. Cases whose target lies deeper are counted and
//   not compared (listeners_test.cpp checks the cut).
// - User id 0: a node with user id 0 has no listeners here; any DOM element can hold them. The
//   generator gives every node a distinct non-zero user id (listeners_test.cpp checks id 0).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tarn/scene/tests/listener_fixture.h"
#include "tarn/scene/tests/node_oracle.h"

namespace tarn {
namespace {

using listener_test::call;
using listener_test::listener_row;
using listener_test::listener_world;

constexpr int CASES = 3000;
constexpr uint64_t SEED = 0x11573E5;
constexpr uint32_t TYPES = 4;  // event types 0..3 and the activation type
constexpr uint32_t ID_BASE = 1000;

struct oracle_case {
  std::vector<int64_t> parents;
  std::vector<uint32_t> ids;
  uint64_t target;
  uint32_t type;
  std::vector<listener_row> listeners;
};

uint32_t random_type(std::mt19937_64& rng) {
  const uint32_t t = std::uniform_int_distribution<uint32_t>(0, TYPES)(rng);
  return t == TYPES ? INPUT_EVENT_ACTIVATE : t;
}

oracle_case generate(std::mt19937_64& rng, int index) {
  auto pick = [&](int64_t lo, int64_t hi) { return std::uniform_int_distribution<int64_t>(lo, hi)(rng); };
  oracle_case k;
  // Every tenth case is a long chain, some of them past the path limit; the rest are bushy trees,
  // a few with a second root.
  const bool chain = index % 10 == 0;
  const int64_t n = chain ? pick(20, 45) : pick(1, 24);
  for (int64_t i = 0; i < n; ++i) {
    if (i == 0 || (!chain && pick(0, 15) == 0)) k.parents.push_back(-1);
    else k.parents.push_back(chain ? i - 1 : pick(std::max<int64_t>(0, i - 6), i - 1));
  }
  for (int64_t i = 0; i < n; ++i) k.ids.push_back(ID_BASE + static_cast<uint32_t>(i));
  std::shuffle(k.ids.begin(), k.ids.end(), rng);
  k.target = static_cast<uint64_t>(chain ? pick(n / 2, n - 1) : pick(0, n - 1));
  k.type = random_type(rng);

  // Listeners mostly on the target's path, so that most of them can be called.
  std::vector<uint32_t> on_path;
  for (int64_t i = static_cast<int64_t>(k.target); i >= 0; i = k.parents[static_cast<size_t>(i)])
    on_path.push_back(k.ids[static_cast<size_t>(i)]);
  const int64_t m = pick(0, 3) == 0 ? pick(0, 64) : pick(0, 16);
  static const uint64_t answers[] = {1, 2, 4, 5, 6, 3, 7};
  for (int64_t l = 0; l < m; ++l) {
    listener_row s;
    s.user_id = pick(0, 5) == 0 ? k.ids[static_cast<size_t>(pick(0, n - 1))]
                                : on_path[static_cast<size_t>(pick(0, static_cast<int64_t>(on_path.size()) - 1))];
    s.type_mask = 0;
    for (int64_t t = pick(1, 2); t > 0; --t) s.type_mask |= input_event_type_bit(random_type(rng));
    if (pick(0, 2) != 0) s.type_mask |= input_event_type_bit(k.type);
    s.capture = pick(0, 1) == 1;
    s.answer = pick(0, 4) == 0 ? answers[pick(0, 6)] : 0;
    k.listeners.push_back(s);
  }
  return k;
}

std::string encode(const oracle_case& k) {
  std::ostringstream s;
  s << k.parents.size();
  for (int64_t p : k.parents) s << ' ' << p;
  for (uint32_t id : k.ids) s << ' ' << id;
  s << ' ' << k.target << ' ' << k.type << ' ' << k.listeners.size();
  for (const listener_row& l : k.listeners)
    s << ' ' << l.user_id << ' ' << l.type_mask << ' ' << l.capture << ' ' << l.answer;
  return s.str();
}

uint64_t depth_of(const oracle_case& k) {
  uint64_t d = 0;
  for (int64_t i = static_cast<int64_t>(k.target); i >= 0; i = k.parents[static_cast<size_t>(i)]) ++d;
  return d;
}

std::string show(const std::vector<call>& log) {
  std::ostringstream s;
  for (const call& c : log) s << " (" << c.listener << ' ' << c.node << ' ' << c.phase << ')';
  return s.str();
}

TEST(ListenerOracle, AgreesWithTheDomOnSeededCases) {
  const std::string modules = testing::node_modules_dir("SM_JSDOM_DIR");
  const std::string missing = testing::node_oracle_missing(modules, "jsdom");
  if (!missing.empty()) GTEST_SKIP() << missing << ": the DOM comparison did not run";

  std::mt19937_64 rng(SEED);
  std::vector<oracle_case> cases;
  const std::string input = std::string(SM_BINARY_DIR) + "/listener_oracle_cases.txt";
  {
    std::ofstream f(input);
    for (int i = 0; i < CASES; ++i) {
      cases.push_back(generate(rng, i));
      f << encode(cases.back()) << '\n';
    }
  }
  std::string output;
  ASSERT_TRUE(testing::run_node_oracle("listener_oracle.mjs", modules, input, &output))
      << "the oracle script failed";

  listener_world w;
  std::istringstream lines(output);
  int compared = 0, carved_target_stop = 0, carved_deep = 0, failed = 0;
  int with_calls = 0, stopped = 0, handled = 0;
  for (int ci = 0; ci < CASES; ++ci) {
    std::string line;
    ASSERT_TRUE(std::getline(lines, line)) << "the oracle answered only " << ci << " cases";
    std::istringstream nums(line);
    int dom_result = 0;
    size_t dom_count = 0;
    ASSERT_TRUE(nums >> dom_result >> dom_count) << "case " << ci;
    std::vector<call> dom(dom_count);
    for (call& c : dom) ASSERT_TRUE(nums >> c.listener >> c.node >> c.phase) << "case " << ci;

    const oracle_case& k = cases[ci];
    if (depth_of(k) > INPUT_PATH_MAX) {
      ++carved_deep;
      continue;
    }
    w.build(k.parents, k.ids);
    w.listen(k.listeners);
    const bool ours_result = w.dispatch(k.target, k.type);
    std::vector<call> ours = w.log;

    // Where a target capture listener asked to stop after the node, the DOM ends with the target's
    // capture listeners: drop the target's other calls from our log and judge the handled answer
    // without them.
    bool expected_result = ours_result;
    bool target_stop = false;
    for (const call& c : ours) {
      const listener_row& l = k.listeners[c.listener];
      if (c.phase == INPUT_PHASE_TARGET && l.capture && (l.answer & INPUT_ANSWER_STOP)) target_stop = true;
    }
    if (target_stop) {
      std::erase_if(ours, [&](const call& c) {
        return c.phase == INPUT_PHASE_TARGET && !k.listeners[c.listener].capture;
      });
      ++carved_target_stop;
      expected_result = true;
      for (const call& c : ours)
        expected_result = expected_result && !(k.listeners[c.listener].answer & INPUT_ANSWER_HANDLED);
    } else {
      ++compared;
    }

    if (!ours.empty()) ++with_calls;
    const uint64_t stops = INPUT_ANSWER_STOP | INPUT_ANSWER_STOP_NOW;
    if (!ours.empty() && (k.listeners[ours.back().listener].answer & stops)) ++stopped;
    if (!ours_result) ++handled;
    if (ours != dom || expected_result != (dom_result == 1)) {
      if (++failed <= 10)
        ADD_FAILURE() << "case " << ci << ": " << encode(k) << "\n ours " << expected_result << show(ours) << "\n dom  "
                      << dom_result << show(dom);
    }
  }
  std::printf("listener oracle: %d cases, %d compared whole, %d compared up to a target capture stop, "
              "%d deeper than %llu nodes not compared, %d failed; %d with calls, %d ended by a stop, %d handled\n",
              CASES, compared, carved_target_stop, carved_deep, static_cast<unsigned long long>(INPUT_PATH_MAX), failed,
              with_calls, stopped, handled);
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(compared + carved_target_stop + carved_deep, CASES);
  // The seeds must keep exercising what the comparison is for.
  EXPECT_GT(compared, CASES * 8 / 10);
  EXPECT_GT(carved_target_stop, 20);
  EXPECT_GT(carved_deep, 20);
  EXPECT_GT(stopped, CASES / 10);
  EXPECT_GT(handled, CASES / 10);
}

}  // namespace
}  // namespace tarn
