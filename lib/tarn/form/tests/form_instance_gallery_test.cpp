// The form gallery's second window through the real host, light and dark, at UI scales 1 and 2:
// instance 1 beside the first page, its own shared buffer, a click answered in its own step, Enter
// swallowed by its event hook, the marker its paint hook draws, and one accessibility upload
// holding both windows' nodes in their own id ranges.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "apps/formgallery/formgallery_second.h"
#include "gadra/tests/gallery_fixture.h"
#include "theme/scenetheme.h"

namespace {

using namespace formgallery;

constexpr uint64_t FIRST_ID = 0x8000, SECOND_ID = 0x8100, PAST_SECOND = 0x8200;

struct box {
  uint64_t x, y, w, h;
};

struct second_log {
  std::string text;
  std::map<uint64_t, uint32_t> palette;
  box window{};
  std::map<uint64_t, box> nodes;
  std::vector<int64_t> codes, first_codes;
  uint64_t swallowed = 0;
};

second_log parse(const std::string& text) {
  second_log g;
  g.text = text;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    unsigned long a = 0, x = 0, y = 0, w = 0, h = 0;
    unsigned colour = 0;
    long code = 0;
    if (std::sscanf(line.c_str(), "formgallery: palette %lu=0x%6x", &a, &colour) == 2) {
      g.palette[a] = colour;
    } else if (std::sscanf(line.c_str(), "formgallery: second window x=%lu y=%lu w=%lu h=%lu", &x,
                           &y, &w, &h) == 4) {
      g.window = {x, y, w, h};
    } else if (std::sscanf(line.c_str(), "formgallery: second node %lu x=%lu y=%lu w=%lu h=%lu",
                           &a, &x, &y, &w, &h) == 5) {
      g.nodes[a] = {x, y, w, h};
    } else if (std::sscanf(line.c_str(), "formgallery: second code=%ld", &code) == 1) {
      g.codes.push_back(code);
    } else if (line.rfind("formgallery: second swallowed", 0) == 0) {
      g.swallowed++;
    } else if (std::sscanf(line.c_str(), "formgallery: code=%ld", &code) == 1) {
      g.first_codes.push_back(code);
    }
  }
  return g;
}

// The accessibility tree's node lines under the window record whose name is title.
std::vector<std::string> nodes_of_window(const std::string& tree, const std::string& title) {
  std::vector<std::string> out;
  std::istringstream lines(tree);
  bool inside = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("  ", 0) != 0) {
      inside = line.find("name=[" + title + "]") != std::string::npos;
      continue;
    }
    if (inside) out.push_back(line);
  }
  return out;
}

uint64_t id_of(const std::string& line) {
  const size_t at = line.find(" id=0x");
  return at == std::string::npos ? 0 : std::stoull(line.substr(at + 6, 4), nullptr, 16);
}

class FormGallerySecond : public gallery_test::GalleryEndToEnd,
                          public ::testing::WithParamInterface<gallery_test::look_case> {
 protected:
  second_log run(uint64_t scale, const std::string& script_text, bool& ok) {
    const std::string script = root + ".script", out = root + ".out";
    std::ofstream(script) << script_text;
    const std::string cmd = std::string(SM_BINARY_DIR) +
                            "/apps/formgallery/formgallery --root " + root +
                            " --screen 1800x1100 --scale " + std::to_string(scale) +
                            " --script " + script + " -- two >" + out + " 2>&1";
    const int status = std::system(cmd.c_str());
    ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return parse(gallery_test::slurp(out));
  }
};

TEST_P(FormGallerySecond, HooksAnswerInTheSecondWindowAndTheUploadHoldsBoth) {
  const gallery_test::look_case c = GetParam();
  const uint64_t s = c.scale;
  make_root(c.mode);
  bool ok = false;
  const second_log first = run(s, "wait 300\nclose 1\nwait 100\n", ok);
  ASSERT_TRUE(ok) << first.text;
  ASSERT_TRUE(first.nodes.count(SECOND_BUTTON)) << first.text;
  ASSERT_NE(first.window.w, 0u) << first.text;
  const box win = first.window, button = first.nodes.at(SECOND_BUTTON);
  const std::string at_button = std::to_string(win.x + button.x + button.w / 2) + " " +
                                std::to_string(win.y + button.y + button.h / 2);

  std::filesystem::create_directories(std::string(SM_BINARY_DIR) + "/gallery");
  const std::string shot = std::string(SM_BINARY_DIR) + "/gallery/formgallery_second_" + c.mode +
                           "_" + std::to_string(s) + ".png";
  const std::string tree = root + ".a11y";
  std::ostringstream script;
  script << "wait 300\nclick " << at_button << "\nwait 100\nkey enter\nwait 100\ntype #\nwait 100\n"
         << "consumer on\nwait 1100\ndump-a11y " << tree << "\nshot " << shot
         << "\nclose 2\nwait 100\nclose 1\nwait 100\n";
  const second_log g = run(s, script.str(), ok);
  ASSERT_TRUE(ok) << g.text;

  // The click answered in the second window's step; Enter on the focused button was swallowed
  // before it could answer again, and '#' passed the hook untouched.
  EXPECT_EQ(g.codes, std::vector<int64_t>{static_cast<int64_t>(SECOND_BUTTON)}) << g.text;
  EXPECT_EQ(g.swallowed, 1u) << g.text;
  EXPECT_TRUE(g.first_codes.empty()) << "the first page saw none of it\n" << g.text;

  // The marker in the accent colour at the second canvas's top-right corner, over the scene.
  const host_test::image img = host_test::read_png(shot);
  const uint64_t size = MARKER_SIZE * s, inset = MARKER_INSET * s;
  const uint64_t mx = win.x + win.w - inset - size / 2, my = win.y + inset + size / 2;
  EXPECT_EQ(img.at(mx, my), g.palette.at(theme::SCENE_ACCENT)) << mx << "," << my;
  EXPECT_NE(img.at(mx, win.y + inset + size + 2 * s), g.palette.at(theme::SCENE_ACCENT))
      << "the marker ends at its square";

  // Both windows in one upload, each in its instance's id range.
  const std::string text = gallery_test::slurp(tree);
  const std::vector<std::string> ones = nodes_of_window(text, "form gallery");
  const std::vector<std::string> twos = nodes_of_window(text, "form gallery 2");
  ASSERT_FALSE(ones.empty()) << text;
  ASSERT_FALSE(twos.empty()) << text;
  for (const std::string& line : ones) {
    EXPECT_GE(id_of(line), FIRST_ID) << line;
    EXPECT_LT(id_of(line), SECOND_ID) << line;
  }
  for (const std::string& line : twos) {
    EXPECT_GE(id_of(line), SECOND_ID) << line;
    EXPECT_LT(id_of(line), PAST_SECOND) << line;
  }
  EXPECT_NE(text.find("name=[Press]"), std::string::npos) << text;
  // The first page's sliders carry the values bound to them (the page starts them at 400 and
  // 500 per mille).
  std::vector<std::string> slider_values;
  for (const std::string& line : ones) {
    if (line.find("slider id=") == std::string::npos) continue;
    const size_t at = line.find(" value=");
    slider_values.push_back(line.substr(at + 7, line.find(' ', at + 7) - at - 7));
  }
  EXPECT_EQ(slider_values, (std::vector<std::string>{"400", "500"})) << text;
}

INSTANTIATE_TEST_SUITE_P(Looks, FormGallerySecond, ::testing::ValuesIn(gallery_test::LOOKS),
                         gallery_test::look_name);

}  // namespace
