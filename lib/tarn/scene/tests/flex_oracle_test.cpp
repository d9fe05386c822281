// Differential test of the flex layout against yoga-layout, an independent flexbox, run by Node
// (lib/tarn/scene/tests/flex_oracle.mjs; scripts/deps.sh installs the package into build-node/).
//
// Our layout truncates where CSS keeps fractions: grow and shrink shares (the remainder going to a
// line's last unfrozen item), justify spacing per gap, centring and align-content stretch. So a
// case whose oracle answer is all whole pixels must match exactly; otherwise each size must be
// within 1 px per resolve pass (the remainder-taking item within the number of unfrozen items) and
// each position within the spacings and shares before it.
//
// Kept out of the generator, as deliberate differences: flex factors summing below 1 (weights are
// whole numbers >= 1), stretch of items with an explicit cross size (the oracle gets the cross size
// as a minimum), wrap-reverse, baseline alignment, single-line items taller than their line, and a
// maximum below the minimum (we keep the maximum there, CSS the minimum). Carved out after
// generation and counted: lines where two or more items clamp (the freeze loop differs from CSS
// there), free space clamped at 0 on either axis, and the oracle's own departures from CSS. Where
// the oracle departs in a line's main sizes, a plain CSS resolution in this file judges ours.
#include "tarn/scene/flex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tarn/scene/tests/node_oracle.h"

namespace tarn {
namespace {

// The first set keeps every item's limits around its basis; the second, drawn after it from the
// same generator, lets them lie across it (a minimum above the basis, a maximum below it, often a
// zero basis), where an item flexes from its basis toward the limit.
constexpr int CASES = 2000;
constexpr int CROSSING_CASES = 1000;
constexpr uint64_t SEED = 0x5EED12;

struct oracle_case {
  flex_container c;
  flex_rect box;
  std::vector<flex_item> items;
};

oracle_case generate(std::mt19937_64& rng, bool wrapped, bool crossing) {
  auto pick = [&](int64_t lo, int64_t hi) { return std::uniform_int_distribution<int64_t>(lo, hi)(rng); };
  oracle_case k;
  flex_container_init(&k.c, static_cast<uint32_t>(pick(0, 3)));
  k.c.justify = static_cast<uint32_t>(pick(0, 5));
  k.c.align_items = static_cast<uint32_t>(pick(1, 4));
  k.c.align_content = static_cast<uint32_t>(pick(0, 6));
  k.c.wrap = wrapped ? WRAP : WRAP_NONE;
  // Every draw in a statement of its own: the order in which a call's arguments are evaluated is
  // the compiler's choice, and the cases must not change with it. The draws keep the order the
  // cases were first generated in, last argument first.
  const int64_t cross_gap = pick(0, 1) ? pick(0, 12) : 0;
  const int64_t main_gap = pick(0, 1) ? pick(0, 12) : 0;
  flex_container_set_gaps(&k.c, main_gap, cross_gap);
  const int64_t pad_bottom = pick(0, 10), pad_right = pick(0, 10), pad_top = pick(0, 10);
  const int64_t pad_left = pick(0, 10);
  flex_container_set_padding(&k.c, pad_left, pad_top, pad_right, pad_bottom);

  const int64_t n = pick(1, 8);
  int64_t sum = 0, widest = 0;
  for (int64_t i = 0; i < n; ++i) {
    flex_item it;
    const int64_t item_cross = pick(0, 60);
    const int64_t item_basis = pick(0, 120);
    flex_item_init(&it, item_basis, item_cross);
    it.grow = pick(0, 1) ? pick(1, 3) : 0;
    it.shrink = 1000 * pick(1, 3);
    if (crossing) {
      if (pick(0, 3) == 0) it.basis = 0;
      if (pick(0, 1) == 0) it.min_main = pick(0, it.basis + 60);
      // Never below the minimum: there CSS lets the minimum win, where we let the maximum.
      if (pick(0, 2) == 0) it.max_main = pick(std::max<int64_t>(it.min_main, 1), it.basis + 60);
    } else {
      if (pick(0, 3) == 0) it.min_main = pick(0, it.basis);
      if (pick(0, 3) == 0) it.max_main = it.basis + pick(1, 60);
    }
    sum += it.basis;
    widest = std::max(widest, it.cross);
    k.items.push_back(it);
  }
  const bool row = flex_is_row(&k.c);
  const int64_t main_pad = row ? k.c.padding_left + k.c.padding_right : k.c.padding_top + k.c.padding_bottom;
  const int64_t cross_pad = row ? k.c.padding_top + k.c.padding_bottom : k.c.padding_left + k.c.padding_right;
  int64_t longest = 0;
  for (const flex_item& it : k.items) longest = std::max(longest, it.basis);
  const int64_t spread = wrapped ? pick(longest, std::max(longest, sum * 3 / 4)) : sum + k.c.main_gap * (n - 1) + pick(-sum / 2, 150);
  const int64_t main = std::max<int64_t>(0, main_pad + spread);
  const int64_t cross = wrapped ? cross_pad + pick(widest, 300) : cross_pad + widest + pick(0, 40);
  const int64_t w = row ? main : cross, h = row ? cross : main;
  k.box = flex_rect{0, 0, w, h};
  return k;
}

std::string encode(const oracle_case& k) {
  std::ostringstream s;
  const flex_container& c = k.c;
  s << c.direction << ' ' << c.justify << ' ' << c.align_items << ' ' << c.align_content << ' ' << c.wrap << ' '
    << c.main_gap << ' ' << c.cross_gap << ' ' << c.padding_left << ' ' << c.padding_top << ' ' << c.padding_right
    << ' ' << c.padding_bottom << ' ' << k.box.w << ' ' << k.box.h << ' ' << k.items.size();
  for (const flex_item& it : k.items)
    s << ' ' << it.basis << ' ' << it.cross << ' ' << it.grow << ' ' << it.shrink << ' ' << it.min_main << ' '
      << it.max_main;
  return s.str();
}

// Our own line breaking, repeated here to know each item's line and the free spaces.
struct line_info {
  uint64_t first, count;
  int64_t cross;
};

std::vector<line_info> lines_of(const oracle_case& k) {
  const int64_t avail = flex_main_avail(&k.c, &k.box);
  std::vector<line_info> lines;
  int64_t extent = 0;
  for (uint64_t i = 0; i < k.items.size(); ++i) {
    const int64_t m = flex_clamp(&k.items[i], k.items[i].basis);
    const int64_t cand = extent + m + (extent > 0 ? k.c.main_gap : 0);
    if (lines.empty() || (k.c.wrap != WRAP_NONE && extent > 0 && cand > avail)) {
      lines.push_back({i, 1, k.items[i].cross});
      extent = m;
    } else {
      ++lines.back().count;
      lines.back().cross = std::max(lines.back().cross, k.items[i].cross);
      extent = cand;
    }
  }
  return lines;
}

struct verdict {
  bool carved_clamps = false, carved_free = false, carved_one_line = false, carved_spaced = false,
       carved_stretched_under_min = false;
  // Per item: the CSS main size when its line has a clamped item or a basis across its limits, else -1.
  std::vector<double> css_size;
  bool clamped = false;  // several resolve passes: even a whole-pixel oracle answer need not match
  std::vector<double> tol;  // per item: x, y, w, h
};

// The CSS resolution of flexible lengths in doubles (its freeze loop, factors summing to 1 or
// more): the plain reference that tells an oracle fault in a clamped line from one of ours.
std::vector<double> css_resolve(const flex_container& c, const flex_item* items, uint64_t n, int64_t avail) {
  auto clamp = [](const flex_item& it, double v) {
    if (v < static_cast<double>(it.min_main)) v = static_cast<double>(it.min_main);
    if (it.max_main > 0 && v > static_cast<double>(it.max_main)) v = static_cast<double>(it.max_main);
    return v < 0 ? 0.0 : v;
  };
  const double space = static_cast<double>(avail - c.main_gap * static_cast<int64_t>(n - 1));
  std::vector<double> target(n);
  std::vector<bool> frozen(n);
  double hyp = 0;
  for (uint64_t i = 0; i < n; ++i) hyp += clamp(items[i], static_cast<double>(items[i].basis));
  const bool growing = hyp < space;
  auto factor = [&](const flex_item& it) {
    return growing ? static_cast<double>(it.grow) : static_cast<double>(it.shrink) * static_cast<double>(it.basis);
  };
  for (uint64_t i = 0; i < n; ++i) {
    const double b = static_cast<double>(items[i].basis), h = clamp(items[i], b);
    target[i] = b;
    if (factor(items[i]) <= 0 || (growing && b > h) || (!growing && b < h)) {
      frozen[i] = true;
      target[i] = h;
    }
  }
  for (uint64_t round = 0; round <= n; ++round) {
    double remaining = space, total = 0;
    bool any = false;
    for (uint64_t i = 0; i < n; ++i) {
      remaining -= frozen[i] ? target[i] : static_cast<double>(items[i].basis);
      if (!frozen[i]) {
        total += factor(items[i]);
        any = true;
      }
    }
    if (!any) break;
    double violation = 0;
    std::vector<double> clamped(n);
    for (uint64_t i = 0; i < n; ++i) {
      if (frozen[i]) continue;
      target[i] = static_cast<double>(items[i].basis) + (total > 0 ? remaining * factor(items[i]) / total : 0);
      clamped[i] = clamp(items[i], target[i]);
      violation += clamped[i] - target[i];
    }
    for (uint64_t i = 0; i < n; ++i) {
      if (frozen[i]) continue;
      const double d = clamped[i] - target[i];
      if (std::fabs(violation) < 1e-9 || (violation > 0 && d > 0) || (violation < 0 && d < 0)) {
        target[i] = clamped[i];
        frozen[i] = true;
      }
    }
  }
  return target;
}

// An item that ends at a limit it was flexing toward counts as clamped even when truncation kept
// our share from crossing it: CSS freezes it there and hands its share to the others.
bool at_limit(const flex_item& it, int64_t size, bool growing) {
  if (growing) return it.grow > 0 && it.max_main > 0 && size == it.max_main;
  return it.shrink * it.basis > 0 && (size == it.min_main || size == 0);
}

// An item that takes no share (no factor, or a limit against the way its line flexes) is fixed at
// its limited basis before any pass, as in CSS: it adds no pass and is no clamp.
bool fixed_before_sharing(const flex_item& it, bool growing) {
  const int64_t limited = flex_clamp(&it, it.basis);
  const int64_t factor = growing ? it.grow : it.shrink * it.basis;
  return factor <= 0 || (growing ? it.basis > limited : it.basis < limited);
}

verdict judge(const oracle_case& k) {
  verdict v;
  const uint64_t n = k.items.size();
  v.tol.assign(4 * n, 0);
  v.css_size.assign(n, -1);
  const bool row = flex_is_row(&k.c), reverse = flex_is_reverse(&k.c);
  const int64_t avail = flex_main_avail(&k.c, &k.box);
  const std::vector<line_info> lines = lines_of(k);
  flex_rect inner;
  flex_rect_inset(&inner, &k.box, k.c.padding_left, k.c.padding_top, k.c.padding_right, k.c.padding_bottom);
  const int64_t inner_cross = row ? inner.h : inner.w;
  if (k.c.wrap != WRAP_NONE) {
    int64_t free_cross = inner_cross - k.c.cross_gap * static_cast<int64_t>(lines.size() - 1);
    for (const line_info& l : lines) free_cross -= l.cross;
    if (free_cross < 0) v.carved_free = true;
    const uint32_t ac = k.c.align_content;
    if (free_cross > 0 && lines.size() > 1 && (ac == CONTENT_BETWEEN || ac == CONTENT_AROUND || ac == CONTENT_EVENLY))
      for (const flex_item& it : k.items)
        if ((it.align_self ? it.align_self : k.c.align_items) > ALIGN_START) v.carved_spaced = true;
    // Yoga then gives the first line all the free cross space and pushes the others out of the
    // box, while the same lines with the bases raised to the minimums come out right.
    if (ac == CONTENT_STRETCH && k.c.align_items == ALIGN_STRETCH && lines.size() > 1)
      for (const flex_item& it : k.items)
        if (it.basis < it.min_main) v.carved_stretched_under_min = true;
  }
  if (k.c.wrap != WRAP_NONE && lines.size() == 1) v.carved_one_line = true;
  const bool stretch_lines = k.c.wrap != WRAP_NONE && k.c.align_content == CONTENT_STRETCH;
  for (uint64_t li = 0; li < lines.size(); ++li) {
    const line_info& l = lines[li];
    std::vector<int64_t> sizes(l.count);
    std::vector<uint8_t> frozen(l.count);
    flex_resolve(&k.c, k.items.data(), l.first, l.count, avail, sizes.data(), frozen.data());
    int64_t used = k.c.main_gap * static_cast<int64_t>(l.count - 1), clamps = 0, unfrozen = 0;
    int64_t limited = k.c.main_gap * static_cast<int64_t>(l.count - 1);
    for (uint64_t i = 0; i < l.count; ++i) limited += flex_clamp(&k.items[l.first + i], k.items[l.first + i].basis);
    const bool growing = avail - limited > 0;
    uint64_t last_unfrozen = l.count;
    for (uint64_t i = 0; i < l.count; ++i) {
      const flex_item& it = k.items[l.first + i];
      used += sizes[i];
      clamps += !fixed_before_sharing(it, growing) && (frozen[i] || at_limit(it, sizes[i], growing));
      if (!frozen[i]) {
        ++unfrozen;
        last_unfrozen = i;
      }
    }
    if (clamps >= 2) v.carved_clamps = true;
    if (clamps > 0) v.clamped = true;
    bool across = false;
    for (uint64_t i = 0; i < l.count; ++i)
      across |= flex_clamp(&k.items[l.first + i], k.items[l.first + i].basis) != k.items[l.first + i].basis;
    if (clamps > 0 || across) {
      const std::vector<double> css = css_resolve(k.c, k.items.data() + l.first, l.count, avail);
      for (uint64_t i = 0; i < l.count; ++i) v.css_size[l.first + i] = css[i];
    }
    if (avail - used < 0) v.carved_free = true;
    const double passes = 1.0 + static_cast<double>(clamps);
    const double line_cross_tol = !stretch_lines ? 0 : (li + 1 == lines.size() ? lines.size() : 1);
    double before = 0;
    for (uint64_t i = 0; i < l.count; ++i) {
      const uint64_t item = l.first + i;
      const double size_tol = i == last_unfrozen ? passes * static_cast<double>(unfrozen) : passes;
      const double main_pos_tol = before + static_cast<double>(i + 1) + (reverse ? size_tol : 0);
      const uint32_t a = k.items[item].align_self ? k.items[item].align_self : k.c.align_items;
      const double cross_size_tol = a == ALIGN_STRETCH ? line_cross_tol : 0;
      const double cross_pos_tol = 2.0 + 2.0 * static_cast<double>(li) + line_cross_tol;
      before += size_tol;
      double* t = &v.tol[4 * item];
      t[row ? 0 : 1] = main_pos_tol;
      t[row ? 2 : 3] = size_tol;
      t[row ? 1 : 0] = cross_pos_tol;
      t[row ? 3 : 2] = cross_size_tol;
    }
  }
  return v;
}

struct tally {
  int exact = 0, within = 0, carved_clamps = 0, carved_free = 0, carved_one_line = 0, carved_spaced = 0,
      carved_stretched_under_min = 0, carved_oracle_fault = 0, failed = 0;
  int carved() const {
    return carved_clamps + carved_free + carved_one_line + carved_spaced + carved_stretched_under_min +
           carved_oracle_fault;
  }
};

// Compares our layout of cases[first .. first + count - 1] with the oracle's answers, one line each.
void compare(const std::vector<oracle_case>& cases, int first, int count, std::istream& answers, tally* t) {
  for (int ci = first; ci < first + count; ++ci) {
    std::string line;
    ASSERT_TRUE(std::getline(answers, line)) << "the oracle answered only " << ci << " cases";
    const oracle_case& k = cases[ci];
    const uint64_t n = k.items.size();
    std::vector<double> want(4 * n);
    std::istringstream nums(line);
    for (double& d : want) ASSERT_TRUE(nums >> d) << "case " << ci;

    std::vector<flex_rect> got(n);
    std::vector<int64_t> sizes(n);
    std::vector<uint8_t> frozen(n);
    flex_layout(&k.c, &k.box, k.items.data(), n, got.data(), sizes.data(), frozen.data());

    const verdict v = judge(k);
    // Each carved case is counted once, under the first reason that applies.
    if (v.carved_clamps) { ++t->carved_clamps; continue; }
    if (v.carved_free) { ++t->carved_free; continue; }
    if (v.carved_one_line) { ++t->carved_one_line; continue; }
    if (v.carved_spaced) { ++t->carved_spaced; continue; }
    if (v.carved_stretched_under_min) { ++t->carved_stretched_under_min; continue; }
    // In a line with a clamped item the oracle does not always run the CSS freeze loop to its end,
    // and in one with a basis across its limits it flexes from the limited basis instead. There our
    // main sizes answer to the CSS reference alone.
    const int main_field = flex_is_row(&k.c) ? 2 : 3;
    bool oracle_fault = false;
    for (uint64_t i = 0; i < n; ++i)
      if (v.css_size[i] >= 0 && std::fabs(want[4 * i + main_field] - v.css_size[i]) > 1e-2) oracle_fault = true;
    bool integral = true, same = true, ok = true;
    std::ostringstream why;
    if (oracle_fault) {
      for (uint64_t i = 0; i < n; ++i) {
        const int64_t ours = main_field == 2 ? got[i].w : got[i].h;
        const double bound = v.tol[4 * i + main_field];
        if (v.css_size[i] >= 0 && std::fabs(static_cast<double>(ours) - v.css_size[i]) > bound + 1e-3) {
          ok = false;
          why << " item " << i << " main size: ours " << ours << ", CSS " << v.css_size[i] << ", bound " << bound
              << ";";
        }
      }
    } else {
      for (uint64_t i = 0; i < n; ++i) {
        const int64_t ours[4] = {got[i].x, got[i].y, got[i].w, got[i].h};
        for (int f = 0; f < 4; ++f) {
          const double o = want[4 * i + f];
          if (std::fabs(o - std::round(o)) > 1e-3) integral = false;
          const double diff = std::fabs(static_cast<double>(ours[f]) - o);
          if (diff > 1e-3) same = false;
          if (diff > v.tol[4 * i + f] + 1e-3) {
            ok = false;
            why << " item " << i << " field " << "xywh"[f] << ": ours " << ours[f] << ", oracle " << o
                << ", bound " << v.tol[4 * i + f] << ";";
          }
        }
      }
      if (integral && !v.clamped && !same) {
        ok = false;
        why << " oracle is whole pixels but we differ;";
      }
    }
    if (!ok) {
      if (++t->failed <= 10) ADD_FAILURE() << "case " << ci << " [" << encode(k) << "]:" << why.str();
      continue;
    }
    if (oracle_fault) ++t->carved_oracle_fault;
    else if (same) ++t->exact;
    else ++t->within;
  }
}

void report(const char* set, int count, const tally& t) {
  std::printf("flex oracle, %s: %d cases, %d exact, %d within the bound, %d carved out (%d several clamps, %d "
              "free space clamped at 0, %d wrapping containers with one line, %d spaced lines with non-start "
              "items, %d stretched lines with a basis under its minimum, %d lines where the oracle departs from "
              "the CSS resolution), %d failed\n",
              set, count, t.exact, t.within, t.carved(), t.carved_clamps, t.carved_free, t.carved_one_line,
              t.carved_spaced, t.carved_stretched_under_min, t.carved_oracle_fault, t.failed);
  EXPECT_EQ(t.failed, 0) << set;
  EXPECT_EQ(t.exact + t.within + t.carved() + t.failed, count) << set;
}

TEST(FlexOracle, AgreesWithYogaOnSeededCases) {
  const std::string yoga = testing::node_modules_dir("SM_YOGA_DIR");
  const std::string missing = testing::node_oracle_missing(yoga, "yoga-layout");
  if (!missing.empty()) GTEST_SKIP() << missing << ": the yoga-layout comparison did not run";

  std::mt19937_64 rng(SEED);
  std::vector<oracle_case> cases;
  const std::string input = std::string(SM_BINARY_DIR) + "/flex_oracle_cases.txt";
  {
    std::ofstream f(input);
    for (int i = 0; i < CASES + CROSSING_CASES; ++i) {
      cases.push_back(generate(rng, i % 2 == 1, i >= CASES));
      f << encode(cases.back()) << '\n';
    }
  }
  std::string output;
  ASSERT_TRUE(testing::run_node_oracle("flex_oracle.mjs", yoga, input, &output))
      << "the oracle script failed";

  std::istringstream answers(output);
  tally within_limits, crossing;
  compare(cases, 0, CASES, answers, &within_limits);
  compare(cases, CASES, CROSSING_CASES, answers, &crossing);
  report("limits around the bases", CASES, within_limits);
  report("limits across the bases", CROSSING_CASES, crossing);
  // A generator that drifts into carving out most cases would leave the comparison hollow.
  EXPECT_GE(within_limits.exact + within_limits.within, CASES * 2 / 3);
  EXPECT_GE(within_limits.exact, CASES / 10);
}

}  // namespace
}  // namespace tarn
