// The gallery run through the real host on copies of the demo root, light and dark, at UI
// scales 1 and 2: its screenshots checked against the colours of the theme's roles it reports,
// a script that moves the focus, types, shows the password and selects rows, and the same page
// at two screen widths (so bands of other heights) giving the same window pixels.
#include <filesystem>
#include <sstream>
#include <string>

#include "gallery_fixture.h"

namespace {

using namespace gallery_test;

// Widget numbers of the gallery's page.
enum : uint64_t {
  PLAIN = 0, ACCENT = 1, DISABLED = 2, CHECKED = 5, UNCHECKED = 6, LABEL = 7, SLIDER = 8,
  FIELD = 9, PASSWORD = 10, LIST = 11, TABLE = 12,
};

class GalleryLooks : public GalleryEndToEnd, public ::testing::WithParamInterface<look_case> {};

TEST_P(GalleryLooks, EveryKindInTheThemesColoursAndTheScriptReachesThem) {
  const look_case c = GetParam();
  make_root(c.mode);
  const std::string name = std::string(SM_BINARY_DIR) + "/gallery/gallery_" + c.mode + "_" + std::to_string(c.scale);
  std::filesystem::create_directories(std::string(SM_BINARY_DIR) + "/gallery");
  const std::string first = name + ".png", after = name + "_script.png";
  // The first run prints the rectangles the script aims at.
  gallery_run probe = run("1280x800", c.scale, "wait 300\nclose 1\nwait 100\n");
  ASSERT_TRUE(probe.ok) << probe.log;
  ASSERT_EQ(probe.widgets.size(), 13u) << probe.log;
  const auto centre = [&](uint64_t i, uint64_t dx = ~uint64_t{0}) {
    const rect& w = probe.widgets[i];
    return std::to_string(dx == ~uint64_t{0} ? w.x + w.w / 2 : w.x + dx) + " " + std::to_string(w.y + w.h / 2);
  };
  const rect& list = probe.widgets[LIST];
  const uint64_t row_h = 38 * c.scale;  // two-line rows at the demo theme's metrics
  const auto row = [&](uint64_t r) {
    return std::to_string(list.x + 40 * c.scale) + " " + std::to_string(list.y + 2 * c.scale + row_h * r + row_h / 2);
  };
  const rect& slider = probe.widgets[SLIDER];
  const rect& pw = probe.widgets[PASSWORD];
  std::ostringstream script;
  script << "caret steady\nwait 300\nshot " << first << "\n"
         << "click " << centre(FIELD) << "\nkey end\ntype xy\nkey tab\n"
         << "click " << std::to_string(pw.x + pw.w - pw.h / 2) << " " << std::to_string(pw.y + pw.h / 2) << "\n"
         << "click " << row(0) << "\nclick " << row(2) << " shift\nclick " << row(4) << " ctrl\n"
         << "press " << std::to_string(slider.x + slider.w - 60 * c.scale) << " " << std::to_string(slider.y + slider.h / 2)
         << "\nmove " << std::to_string(slider.x + slider.w - 50 * c.scale) << " " << std::to_string(slider.y + slider.h / 2)
         << "\nrelease " << std::to_string(slider.x + slider.w - 50 * c.scale) << " " << std::to_string(slider.y + slider.h / 2)
         << "\nclick " << centre(FIELD) << "\nwait 300\nshot " << after << "\nclose 1\nwait 100\n";
  gallery_run r = run("1280x800", c.scale, script.str());
  ASSERT_TRUE(r.ok) << r.log;
  const host_test::image img = host_test::read_png(first);
  ASSERT_GT(img.width, 0u);
  const auto& w = r.widgets;
  const auto role = [&](const char* n) { return r.roles.at(n); };

  // Faces: left of the text, halfway down.
  const auto face = [&](uint64_t i) { return img.at(w[i].x + 6 * c.scale, w[i].y + w[i].h / 2); };
  EXPECT_EQ(face(ACCENT), role("accent"));
  EXPECT_EQ(face(PLAIN), role("button-face"));
  // Borders: the outline along a button's top, the table's frame along its bottom.
  EXPECT_LE(channel_gap(img.at(w[DISABLED].x + w[DISABLED].w / 2, w[DISABLED].y), role("border")), 8);
  EXPECT_EQ(img.at(w[TABLE].x + w[TABLE].w / 2, w[TABLE].y + w[TABLE].h - 1), role("border"));
  // The tick is 20 accent pixels in the checked box, none in the other.
  EXPECT_GE(count(img, w[CHECKED], role("accent")), 20u);
  EXPECT_EQ(count(img, w[UNCHECKED], role("accent")), 0u);
  // The slider's thumb and filled track; the selections of field, list and table.
  EXPECT_GT(count(img, w[SLIDER], role("scroll-thumb")), 0u);
  EXPECT_GT(count(img, w[SLIDER], role("accent")), 0u);
  EXPECT_GT(count(img, w[FIELD], role("select-bg")), 0u);
  EXPECT_GT(count(img, w[LIST], role("select-bg")), 0u);
  EXPECT_GT(count(img, w[TABLE], role("header-bg")), 0u);
  // The selection band's edges: 3 pixels inside the field's top and bottom.
  const rect& f = w[FIELD];
  uint64_t band_x = 0;
  for (uint64_t x = f.x; x < f.x + f.w && !band_x; ++x)
    if (img.at(x, f.y + 3) == role("select-bg")) band_x = x;
  ASSERT_GT(band_x, 0u);
  EXPECT_NE(img.at(band_x, f.y + 2), role("select-bg"));
  EXPECT_EQ(img.at(band_x, f.y + f.h - 4), role("select-bg"));
  EXPECT_NE(img.at(band_x, f.y + f.h - 3), role("select-bg"));
  // A glyph's darkest pixel is the text colour.
  EXPECT_GT(count(img, w[LABEL], role("window-text"), 24), 0u);

  const host_test::image later = host_test::read_png(after);
  ASSERT_GT(later.width, 0u);
  // The field took the focus back at the end: its caret and ring.
  EXPECT_GT(count(later, w[FIELD], role("accent")), 0u);
  EXPECT_GT(count(later, {0, w[FIELD].x - 2, w[FIELD].y - 2, w[FIELD].w + 4, w[FIELD].h + 4}, role("focus-ring"), 8), 0u);
  EXPECT_NE(r.log.find("gadra: eye id=10 shown=1"), std::string::npos) << r.log;
  EXPECT_NE(r.log.find("gadra: eyerect x="), std::string::npos);
  // Typed into the field and the slider moved off 40.
  EXPECT_NE(count(later, w[SLIDER], role("accent")), count(img, w[SLIDER], role("accent")));
  EXPECT_GT(count(later, w[LIST], role("select-bg")), count(img, w[LIST], role("select-bg")));
}

INSTANTIATE_TEST_SUITE_P(Themes, GalleryLooks, ::testing::ValuesIn(LOOKS), look_name);

TEST_F(GalleryEndToEnd, SameWindowPixelsAtTwoScreenWidths) {
  make_root("light");
  EXPECT_EQ(differ_at_two_widths("", 560, 360), 0u);
}

}  // namespace
