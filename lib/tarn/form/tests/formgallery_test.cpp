// The form gallery run through the real host on copies of the demo root, light and dark, at UI
// scales 1 and 2: a click on a switch (the step's key printed), a slider dragged (its label
// follows), a rest on a node with a tooltip (the card shown) and a press (the card gone), checked
// at chosen pixels of the screenshots against the palette and the boxes the gallery prints.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "apps/formgallery/formgallery_page.h"
#include "gadra/tests/gallery_fixture.h"
#include "theme/scenetheme.h"

namespace {

using namespace formgallery;

constexpr uint64_t WINDOW_X = 10, WINDOW_Y = 10;

struct box {
  uint64_t x, y, w, h;
};

// What the gallery printed.
struct gallery_log {
  std::string text;
  std::map<uint64_t, uint32_t> palette;
  std::map<uint64_t, box> nodes;
  struct code_line {
    int64_t code, value;
    std::string label;
    uint64_t choice;
  };
  std::vector<code_line> codes;
};

gallery_log parse(const std::string& text) {
  gallery_log g;
  g.text = text;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    unsigned long a = 0, x = 0, y = 0, w = 0, h = 0, k = 0;
    unsigned colour = 0;
    long code = 0, value = 0;
    char label[64] = {};
    if (std::sscanf(line.c_str(), "formgallery: palette %lu=0x%6x", &a, &colour) == 2) {
      g.palette[a] = colour;
    } else if (std::sscanf(line.c_str(), "formgallery: node %lu x=%lu y=%lu w=%lu h=%lu", &a, &x,
                           &y, &w, &h) == 5) {
      g.nodes[a] = {x, y, w, h};
    } else if (std::sscanf(line.c_str(),
                           "formgallery: code=%ld value=%ld label=[%63[^]]] choice=%lu", &code,
                           &value, label, &k) == 4) {
      g.codes.push_back({code, value, label, k});
    }
  }
  return g;
}

struct gallery_case {
  const char* mode;
  uint64_t scale;
};

// The widget gallery's root on a copy of the demo root in the mode serves this gallery too.
class FormGalleryEndToEnd : public gallery_test::GalleryEndToEnd,
                            public ::testing::WithParamInterface<gallery_case> {
 protected:
  gallery_log run(uint64_t scale, const std::string& script_text, bool& ok) {
    const std::string script = root + ".script", out = root + ".out";
    std::ofstream(script) << script_text;
    const std::string cmd = std::string(SM_BINARY_DIR) + "/apps/formgallery/formgallery --root " +
                            root + " --screen 1200x1100 --scale " + std::to_string(scale) +
                            " --script " + script + " >" + out + " 2>&1";
    const int status = std::system(cmd.c_str());
    ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return parse(gallery_test::slurp(out));
  }
  // A shot's pixel at canvas (x, y).
  static uint32_t px(const host_test::image& img, uint64_t x, uint64_t y) {
    return img.at(WINDOW_X + x, WINDOW_Y + y);
  }
  static std::string at(uint64_t x, uint64_t y) {
    return std::to_string(WINDOW_X + x) + " " + std::to_string(WINDOW_Y + y);
  }
};

TEST_P(FormGalleryEndToEnd, SwitchSliderAndTooltip) {
  const gallery_case c = GetParam();
  const uint64_t s = c.scale;
  make_root(c.mode);
  bool ok = false;
  // A first run learns the boxes and the palette.
  const gallery_log first = run(s, "wait 300\nclose 1\nwait 100\n", ok);
  ASSERT_TRUE(ok) << first.text;
  for (const uint64_t id : PAGE_IDS) ASSERT_TRUE(first.nodes.count(id)) << id << first.text;
  const box sw = first.nodes.at(SWITCH_PLAIN), slider = first.nodes.at(SLIDER_PERCENT);
  const box help = first.nodes.at(HELP_BUTTON);
  const auto word = [&](uint64_t w) { return first.palette.at(w); };

  const std::string name =
      std::string(SM_BINARY_DIR) + "/gallery/formgallery_" + c.mode + "_" + std::to_string(s);
  std::filesystem::create_directories(std::string(SM_BINARY_DIR) + "/gallery");
  const box plain_chip = first.nodes.at(CHIP_FIRST);
  const box large = first.nodes.at(CHIP_FIRST + 2);
  const box area = first.nodes.at(TEXT_AREA);
  const std::string hover = name + "_chip_hover.png", chose = name + "_chip_chosen.png";
  const std::string typed = name + "_typed.png";
  const std::string start = name + "_start.png", clicked = name + "_switch.png",
                    dragged = name + "_slider.png", tip = name + "_tooltip.png",
                    gone = name + "_pressed.png";
  const uint64_t track_y = slider.y + slider.h / 2;
  const uint64_t pointer_x = help.x + help.w / 2, pointer_y = help.y + help.h / 2;
  std::ostringstream script;
  script << "wait 300\nshot " << start << "\nmove "
         << at(plain_chip.x + plain_chip.w / 2, plain_chip.y + plain_chip.h / 2)
         << "\nwait 100\nshot " << hover << "\nclick " << at(sw.x + sw.w / 2, sw.y + sw.h / 2)
         << "\nwait 100\nshot " << clicked << "\npress "
         << at(slider.x + slider.w * 4 / 10, track_y) << "\nwait 50\nmove "
         << at(slider.x + slider.w * 6 / 10, track_y) << "\nwait 50\nmove "
         << at(slider.x + slider.w * 8 / 10, track_y) << "\nwait 50\nrelease "
         << at(slider.x + slider.w * 8 / 10, track_y) << "\nwait 100\nshot " << dragged << "\nmove "
         << at(pointer_x, pointer_y) << "\nwait 500\nshot " << tip << "\nclick "
         << at(pointer_x, help.y + help.h + 60 * s) << "\nwait 100\nshot " << gone << "\nclick "
         << at(large.x + large.w / 2, large.y + large.h / 2) << "\nwait 100\nshot " << chose
         << "\nclick " << at(area.x + area.w / 2, area.y + area.h / 2)
         << "\nwait 100\ntype ab\nkey enter\ntype cd\nkey up\nkey end\ntype e\nwait 100\nshot "
         << typed << "\nclose 1\nwait 100\n";
  const gallery_log g = run(s, script.str(), ok);
  ASSERT_TRUE(ok) << g.text;

  // The click answered the switch's key with its new value; the drag answered the slider's,
  // its label the value's share of 0..100 as it went.
  ASSERT_FALSE(g.codes.empty()) << g.text;
  EXPECT_EQ(g.codes.front().code, static_cast<int64_t>(SWITCH_PLAIN)) << g.text;
  EXPECT_EQ(g.codes.front().value, 1);
  int64_t last_slider = -1;
  for (const auto& line : g.codes) {
    if (line.code != static_cast<int64_t>(SLIDER_PERCENT)) continue;
    EXPECT_EQ(line.label, std::to_string((100 * line.value + 500) / 1000) + " %");
    last_slider = line.value;
  }
  // Released at 80 % of the node's width; the track is inset from the node's ends.
  EXPECT_GT(last_slider, 700) << g.text;
  EXPECT_LT(last_slider, 900);

  // The switch: off at start (knob left in the muted colour, the track's inside the panel's),
  // on after the click (the white knob right on the accent).
  const host_test::image a = host_test::read_png(start), b = host_test::read_png(clicked);
  ASSERT_GT(a.width, 0u);
  ASSERT_GT(b.width, 0u);
  const uint64_t tx = sw.x + sw.w - 40 * s, ty = sw.y + (sw.h - 18 * s) / 2, mid = ty + 9 * s;
  EXPECT_EQ(px(a, tx + 9 * s, mid), word(theme::SCENE_TEXT_SECONDARY));
  EXPECT_EQ(px(a, tx + 24 * s, mid), word(theme::SCENE_PANEL));
  EXPECT_EQ(px(a, sw.x + 1, sw.y + 1), word(theme::SCENE_PANEL));
  EXPECT_EQ(px(b, tx + 27 * s, mid), 0xFFFFFFu);
  EXPECT_EQ(px(b, tx + 8 * s, mid), word(theme::SCENE_ACCENT));

  // The chip group: the chosen chip on the accent, the others on the field colour.
  const box chosen = first.nodes.at(CHIP_FIRST + 1), other = first.nodes.at(CHIP_FIRST);
  EXPECT_EQ(px(a, chosen.x + 4 * s, chosen.y + chosen.h / 2), word(theme::SCENE_ACCENT));
  EXPECT_EQ(px(a, other.x + 4 * s, other.y + other.h / 2), word(theme::SCENE_FIELD));

  // The hovered chip under a faint white overlay: every channel lighter than the field's.
  const host_test::image hv = host_test::read_png(hover);
  ASSERT_GT(hv.width, 0u);
  const uint32_t field = word(theme::SCENE_FIELD);
  const uint32_t lit = px(hv, plain_chip.x + 4 * s, plain_chip.y + plain_chip.h / 2);
  EXPECT_NE(lit, field);
  for (const int shift : {0, 8, 16}) EXPECT_GE(lit >> shift & 0xFF, field >> shift & 0xFF);

  // The wrapped switch's label in two lines around the row's middle, nothing on a third.
  const box wrapped = first.nodes.at(SWITCH_WRAPPED);
  const uint64_t room = wrapped.w - 52 * s, first_baseline = wrapped.y + wrapped.h / 2 - 2 * s;
  const auto ink_between = [&](uint64_t top, uint64_t bottom) {
    uint64_t n = 0;
    for (uint64_t y = top; y < bottom; y++)
      for (uint64_t x = wrapped.x + 4 * s; x < wrapped.x + 4 * s + room; x++)
        n += px(a, x, y) != word(theme::SCENE_PANEL);
    return n;
  };
  EXPECT_GT(ink_between(first_baseline - 9 * s, first_baseline), 30 * s * s);
  EXPECT_GT(ink_between(first_baseline + 5 * s, first_baseline + 14 * s), 30 * s * s);
  EXPECT_EQ(ink_between(first_baseline + 19 * s, wrapped.y + wrapped.h), 0u);

  // A click on another chip answers its id; the app makes it the group's choice.
  EXPECT_EQ(g.codes.back().code, static_cast<int64_t>(CHIP_FIRST + 2)) << g.text;
  EXPECT_EQ(g.codes.back().choice, 2u);
  const host_test::image ch = host_test::read_png(chose);
  ASSERT_GT(ch.width, 0u);
  EXPECT_EQ(px(ch, large.x + 4 * s, large.y + large.h / 2), word(theme::SCENE_ACCENT));
  EXPECT_EQ(px(ch, chosen.x + 4 * s, chosen.y + chosen.h / 2), field);

  // The text area: two typed lines, the first with the letter typed after Up and End, nothing
  // on a third.
  const host_test::image notes = host_test::read_png(typed);
  ASSERT_GT(notes.width, 0u);
  const auto area_ink = [&](uint64_t line, uint64_t x0, uint64_t x1) {
    const uint64_t top = area.y + 6 * s + 22 * s * line;
    uint64_t n = 0;
    for (uint64_t y = top + 4 * s; y < top + 18 * s; y++)
      for (uint64_t x = area.x + x0 * s; x < area.x + x1 * s; x++)
        n += px(notes, x, y) != word(theme::SCENE_FIELD);
    return n;
  };
  EXPECT_GT(area_ink(0, 6, 40), 20 * s * s) << "first line";
  EXPECT_GT(area_ink(1, 6, 40), 20 * s * s) << "second line";
  EXPECT_GT(area_ink(0, 6, 40), area_ink(1, 6, 40)) << "the first line has three letters";
  EXPECT_EQ(area_ink(2, 6, 100), 0u) << "a third line";

  // The label beside the slider: drawn at start, and changed once dragged.
  const host_test::image d = host_test::read_png(dragged);
  ASSERT_GT(d.width, 0u);
  const uint64_t lx = slider.x + slider.w + 12 * s;
  uint64_t ink = 0, changed = 0;
  for (uint64_t y = slider.y; y < slider.y + 24 * s; y++) {
    for (uint64_t x = lx; x < lx + 60 * s; x++) {
      ink += px(a, x, y) != word(theme::SCENE_WINDOW);
      changed += px(a, x, y) != px(d, x, y);
    }
  }
  EXPECT_GT(ink, 20 * s * s);
  EXPECT_GT(changed, 10 * s * s);

  // The card below right of the pointer after the rest, gone after the press.
  const host_test::image t = host_test::read_png(tip), e = host_test::read_png(gone);
  ASSERT_GT(t.width, 0u);
  ASSERT_GT(e.width, 0u);
  const uint64_t cx = pointer_x + 12 * s, cy = pointer_y + 22 * s;
  EXPECT_EQ(px(t, cx + 4 * s, cy + 14 * s), word(theme::SCENE_RAISED));
  EXPECT_EQ(px(t, cx + 4 * s, cy + 4 * s), word(theme::SCENE_RAISED));
  EXPECT_NE(px(a, cx + 4 * s, cy + 14 * s), word(theme::SCENE_RAISED));
  EXPECT_EQ(px(e, cx + 4 * s, cy + 14 * s), px(a, cx + 4 * s, cy + 14 * s));
}

INSTANTIATE_TEST_SUITE_P(ModesAndScales, FormGalleryEndToEnd,
                         ::testing::Values(gallery_case{"light", 1}, gallery_case{"dark", 1},
                                           gallery_case{"light", 2}, gallery_case{"dark", 2}),
                         [](const ::testing::TestParamInfo<gallery_case>& i) {
                           return std::string(i.param.mode) + std::to_string(i.param.scale);
                         });

}  // namespace
