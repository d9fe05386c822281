// The gallery's second page through the real host on copies of the demo root with rounded
// panels and shadows, light and dark, at UI scales 1 and 2: tab strips, menus, tiles, cards,
// charts and image views checked at chosen pixels and on the trace; a script that clicks a tab,
// pans an image, selects in another and drags a list row with its tooltip; the popup menu
// answered by keys, Escape and a close on the rounded and the old square look.
#include <algorithm>
#include <set>
#include <string>

#include "gallery_fixture.h"

namespace {

using namespace gallery_test;

// Widget numbers of the second page.
enum : uint64_t {
  TABS_ONE = 0, TABS_TWO = 1, SCROLL = 2, MENU_BAR = 3, DROPDOWN = 4, SEPARATOR = 5, TILE_TOP = 6,
  TILE_LEFT = 7, CARD = 10, CHART = 11, DRAG_LIST = 13, IMAGE_PLAIN = 14, IMAGE_TURNED = 15,
  IMAGE_SELECT = 17, VIEW_COUNT = 19,
};

constexpr uint32_t TILE_BAR = 0x2E8B57;
// The demo theme's "radius=8" holds for every radius metric.
constexpr uint64_t DEMO_RADIUS = 8;
// The page's picture (as the gallery makes it): 48 x 32, red rising to the right, green
// downwards, blue 0x40; half transparent from column 36, transparent from 42.
constexpr uint64_t IMAGE_W = 48, IMAGE_H = 32;

uint32_t image_at(uint64_t x, uint64_t y, uint32_t* alpha) {
  *alpha = x >= 42 ? 0 : x >= 36 ? 0x80 : 0xFF;
  return uint32_t(x * 255 / (IMAGE_W - 1)) << 16 | uint32_t(y * 255 / (IMAGE_H - 1)) << 8 | 0x40;
}

uint32_t over(uint32_t ground, uint32_t colour, uint32_t alpha) {
  uint32_t out = 0;
  for (int shift : {0, 8, 16}) {
    const uint32_t a = (ground >> shift) & 0xFF, b = (colour >> shift) & 0xFF;
    out |= ((b * alpha + a * (255 - alpha) + 127) / 255) << shift;
  }
  return out;
}

std::vector<std::string> lines_with(const std::string& log, const std::string& prefix) {
  std::vector<std::string> out;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(prefix, 0) == 0) out.push_back(line);
  return out;
}

uint64_t field(const std::string& line, const std::string& name) {
  const size_t at = line.find(" " + name + "=");
  return at == std::string::npos ? ~uint64_t{0} : std::stoull(line.substr(at + name.size() + 2));
}

class GalleryViews : public GalleryEndToEnd {
 protected:
  // The demo root with shadows under cards.
  void make_views_root(const std::string& mode, bool aa_old = false) {
    make_root(mode);
    std::ofstream(root + "/etc/theme.conf", std::ios::app)
        << "shape=round\n" << (aa_old ? "aa_old=1\n" : "");
    std::filesystem::create_directories(root + "/etc/shapes");
    std::ofstream(root + "/etc/shapes/round")
        << "shadow_off=40\nshadow_off_r=4\n";
  }
  std::string shot_path(const std::string& name) const {
    std::filesystem::create_directories(std::string(SM_BINARY_DIR) + "/gallery");
    return std::string(SM_BINARY_DIR) + "/gallery/" + name + ".png";
  }
  static std::string at(uint64_t x, uint64_t y) { return std::to_string(x) + " " + std::to_string(y); }
};

class GalleryViewsLooks : public GalleryViews, public ::testing::WithParamInterface<look_case> {};

TEST_P(GalleryViewsLooks, EachKindShowsItsParts) {
  const look_case c = GetParam();
  const uint64_t s = c.scale;
  make_views_root(c.mode);
  const std::string shot = shot_path(std::string("views_") + c.mode + "_" + std::to_string(s));
  gallery_run r = run("1280x800", s, "caret steady\nwait 300\nshot " + shot + "\nclose 1\nwait 100\n", "views");
  ASSERT_TRUE(r.ok) << r.log;
  ASSERT_EQ(r.widgets.size(), uint64_t{VIEW_COUNT}) << r.log;
  const host_test::image img = host_test::read_png(shot);
  ASSERT_GT(img.width, 0u);
  const auto& w = r.widgets;
  const auto role = [&](const char* n) { return r.roles.at(n); };
  const uint64_t wx = 20, wy = 20;  // the window's client origin on the screen

  // Tab strips: the current tab's accent line along its top (on the second strip: the first
  // has the focus ring over it); the second strip on two rows.
  std::set<uint64_t> rows[2];
  for (const std::string& line : lines_with(r.log, "gadra: tab i=")) {
    const uint64_t ax = field(line, "ax"), ay = field(line, "ay");
    const int strip = ax >= w[TABS_TWO].x ? 1 : 0;
    rows[strip].insert(ay);
    if (strip == 1 && field(line, "i") == 3) EXPECT_EQ(img.at(ax + field(line, "w") / 2, ay), role("accent"));
  }
  EXPECT_EQ(rows[0].size(), 1u);
  EXPECT_EQ(rows[1].size(), 2u);
  // The menu bar's open item, the dropdown's arrow, the separator's line, the scroll bar's thumb.
  EXPECT_GT(count(img, w[MENU_BAR], role("select-bg")), 0u);
  const rect& d = w[DROPDOWN];
  EXPECT_EQ(img.at(d.x + d.w - 12, d.y + d.h / 2), role("window-text"));
  const rect& sep = w[SEPARATOR];
  EXPECT_NE(img.at(sep.x + 10, sep.y + sep.h / 2), role("window-bg"));
  EXPECT_EQ(img.at(sep.x + 10, sep.y + sep.h / 2 - 2), role("window-bg"));
  EXPECT_GT(count(img, w[SCROLL], role("scroll-thumb")), 0u);

  // Tiles: the bar and mark lines exact; the selected tile ringed.
  std::vector<std::string> expected;
  const int64_t bars[] = {1, 2, 3, 0};
  for (uint64_t t = 0; t < 4; ++t) {
    const rect& tile = w[TILE_TOP + t];
    const uint64_t kx = tile.x - wx, ky = tile.y - wy, m = std::max<uint64_t>(DEMO_RADIUS * s, 4);
    const uint64_t px = std::max(kx + m, kx + tile.w - 92 - m), ph = tile.h - 8;
    const bool centred = t % 2 == 0;
    uint64_t b[4] = {px, ky + 4, 92, 5}, k[4];
    if (bars[t] == 2 || bars[t] == 3) {
      b[0] = bars[t] == 3 ? px + 87 : px;
      b[2] = 5, b[3] = ph;
      k[0] = b[0] + 1, k[1] = b[1] + (centred ? (ph - 14) / 2 : 3), k[2] = 3, k[3] = 14;
    } else {
      if (bars[t] == 0) b[1] = ky + ph - 1;
      k[0] = b[0] + (centred ? (92 - 14) / 2 : 3), k[1] = b[1] + 1, k[2] = 14, k[3] = 3;
    }
    for (const uint64_t* v : {b, k})
      expected.push_back("gadra: kachelbalken x=" + std::to_string(v[0]) + " y=" + std::to_string(v[1]) +
                         " w=" + std::to_string(v[2]) + " h=" + std::to_string(v[3]) +
                         " kx=" + std::to_string(kx) + " ky=" + std::to_string(ky) + " kw=" +
                         std::to_string(tile.w) + " kh=" + std::to_string(tile.h) + " ein=" +
                         std::to_string(m));
    EXPECT_GT(count(img, tile, TILE_BAR), 0u) << t;
  }
  const std::vector<std::string> bar_lines = lines_with(r.log, "gadra: kachelbalken ");
  ASSERT_GE(bar_lines.size(), 8u);
  EXPECT_EQ(std::vector<std::string>(bar_lines.begin(), bar_lines.begin() + 8), expected);
  EXPECT_GT(count(img, w[TILE_LEFT], role("focus-ring"), 8), 0u);
  EXPECT_EQ(count(img, w[TILE_TOP], role("focus-ring"), 8), 0u);

  // The card's body in panel-bg with its shadow below it; the chart's first series in accent,
  // nothing of it right of the chart.
  const rect& card = w[CARD];
  EXPECT_EQ(img.at(card.x + card.w / 2, card.y + card.h / 2), role("panel-bg"));
  EXPECT_NE(img.at(card.x + card.w / 2, card.y + card.h + 1), role("window-bg"));
  EXPECT_GT(count(img, w[CHART], role("accent")), 0u);
  EXPECT_EQ(count(img, {0, w[CHART].x + w[CHART].w, w[CHART].y, 6, w[CHART].h}, role("accent")), 0u);

  // Image views: the picture's pixels where zoom and turn put them, translucent ones over
  // input-bg, transparent ones showing it (painted bilinear, hence the tolerance).
  struct probe {
    uint64_t view, zoom, turns;
    uint64_t col, row;  // a pixel of the turned picture as shown
  } probes[] = {
      {IMAGE_PLAIN, 100, 0, 3, 3},   {IMAGE_PLAIN, 100, 0, 38, 10}, {IMAGE_PLAIN, 100, 0, 45, 20},
      {IMAGE_TURNED, 200, 1, 4, 4},  {IMAGE_TURNED, 200, 1, 20, 60}, {IMAGE_TURNED, 200, 1, 40, 90},
  };
  for (const probe& p : probes) {
    SCOPED_TRACE(p.view * 1000 + p.col * 10 + p.row);
    const rect& v = w[p.view];
    const uint64_t z = p.zoom * s, tw = (p.turns % 2 ? IMAGE_H : IMAGE_W) * z / 100;
    const uint64_t th = (p.turns % 2 ? IMAGE_W : IMAGE_H) * z / 100;
    const uint64_t left = v.x + (tw < v.w ? (v.w - tw) / 2 : 0), top = v.y + (th < v.h ? (v.h - th) / 2 : 0);
    const uint64_t sc = p.col * s * 100 / z, sr = p.row * s * 100 / z;
    const uint64_t ix = p.turns == 1 ? sr : sc, iy = p.turns == 1 ? IMAGE_H - 1 - sc : sr;
    uint32_t alpha = 0;
    const uint32_t colour = image_at(ix, iy, &alpha);
    const uint32_t want = over(role("input-bg"), colour, alpha);
    EXPECT_LE(channel_gap(img.at(left + p.col * s, top + p.row * s), want), 12)
        << std::hex << img.at(left + p.col * s, top + p.row * s) << " " << want;
  }
}

INSTANTIATE_TEST_SUITE_P(Themes, GalleryViewsLooks, ::testing::ValuesIn(LOOKS), look_name);

TEST_F(GalleryViews, ScriptClicksATabPansSelectsAndDragsARow) {
  make_views_root("light");
  gallery_run probe = run("1280x800", 1, "wait 300\nclose 1\nwait 100\n", "views");
  ASSERT_TRUE(probe.ok) << probe.log;
  ASSERT_EQ(probe.widgets.size(), uint64_t{VIEW_COUNT});
  const auto& w = probe.widgets;
  const auto role = [&](const char* n) { return probe.roles.at(n); };
  // Tab 2 of the first strip, from its trace line.
  uint64_t tab_x = 0, tab_y = 0;
  for (const std::string& line : lines_with(probe.log, "gadra: tab i=2 "))
    if (field(line, "ax") < w[TABS_TWO].x) tab_x = field(line, "ax") + field(line, "w") / 2, tab_y = field(line, "ay") + 5;
  ASSERT_GT(tab_x, 0u);
  const rect& plain = w[IMAGE_PLAIN];
  const uint64_t left = plain.x + (plain.w - 48) / 2, top = plain.y + (plain.h - 32) / 2;
  const rect& sel = w[IMAGE_SELECT];
  const rect& list = w[DRAG_LIST];
  const uint64_t row0 = list.y + 12, lx = list.x + 30;
  const std::string before = shot_path("views_script_before"), after = shot_path("views_script_after");
  const std::string dump = root + ".windows";
  std::ostringstream script;
  script << "caret steady\nwait 300\nshot " << before << "\n"
         << "click " << at(tab_x, tab_y) << "\nwait 50\n"
         << "press " << at(left + 20, top + 10) << "\nmove " << at(left + 25, top + 13) << "\nmove "
         << at(left + 30, top + 16) << "\nrelease " << at(left + 30, top + 16) << "\nwait 50\n"
         << "press " << at(sel.x + 30, sel.y + 30) << "\nmove " << at(sel.x + 60, sel.y + 60)
         << "\nrelease " << at(sel.x + 60, sel.y + 60) << "\nwait 50\n"
         << "press " << at(lx, row0) << "\nmove " << at(lx, row0 + 40) << "\nwait 50\nmove "
         << at(lx + 30, row0 + 50) << "\nwait 50\nshot " << after << "\ndump-windows " << dump
         << "\nrelease " << at(lx + 30, row0 + 50) << "\nwait 50\nclose 1\nwait 100\n";
  gallery_run r = run("1280x800", 1, script.str(), "views");
  ASSERT_TRUE(r.ok) << r.log;
  EXPECT_NE(r.log.find("gallery: activation widget=0 code=7 value=2"), std::string::npos) << r.log;
  EXPECT_NE(r.log.find("gallery: activation widget=14 code=16 value=0"), std::string::npos);
  EXPECT_NE(r.log.find("gallery: activation widget=13 code=19 value=0"), std::string::npos);

  const host_test::image a = host_test::read_png(before), b = host_test::read_png(after);
  ASSERT_GT(a.width, 0u);
  ASSERT_GT(b.width, 0u);
  // The tab's accent line moved to tab 2.
  EXPECT_NE(a.at(tab_x, w[TABS_ONE].y), role("accent"));
  EXPECT_EQ(b.at(tab_x, w[TABS_ONE].y), role("accent"));
  // Panned by (10, 6): the picture's first pixel moved with it, input-bg where it was.
  EXPECT_LE(channel_gap(a.at(left, top), 0x000040), 8);
  EXPECT_LE(channel_gap(b.at(left + 10, top + 6), 0x000040), 8);
  EXPECT_EQ(b.at(left + 2, top + 2), role("input-bg"));
  // The selection frame in accent, none before.
  EXPECT_EQ(count(a, sel, role("accent")), 0u);
  EXPECT_GT(count(b, sel, role("accent")), 20u);
  // The tooltip followed the pointer: its window at pointer + 14, outlined in accent on
  // menu-bg, with the dragged row's text.
  const std::string table = slurp(dump);
  const uint64_t tx = lx + 30 + 14, ty = row0 + 50 + 14;
  EXPECT_NE(table.find("x=" + std::to_string(tx) + " y=" + std::to_string(ty)), std::string::npos) << table;
  EXPECT_EQ(b.at(tx, ty), role("accent"));
  EXPECT_EQ(b.at(tx + 4, ty + 4), role("menu-bg"));
  EXPECT_GT(count(b, {0, tx + 10, ty + 1, 60, 20}, role("window-text"), 24), 0u);
  std::filesystem::remove(dump);
}

// Bands of other heights (the band follows the screen's width) paint the same page.
TEST_F(GalleryViews, SameWindowPixelsAtTwoScreenWidths) {
  make_views_root("light");
  EXPECT_EQ(differ_at_two_widths("views", 600, 380), 0u);
}

class GalleryMenu : public GalleryViews, public ::testing::WithParamInterface<bool> {};

TEST_P(GalleryMenu, KeysPickAnItemEscapeAndCloseCancel) {
  const bool aa_old = GetParam();
  make_views_root("light", aa_old);
  gallery_run probe = run("1280x800", 1, "wait 300\nclose 2\nwait 50\nclose 1\nwait 100\n", "views menu");
  ASSERT_TRUE(probe.ok) << probe.log;
  unsigned long mx = 0, my = 0, mw = 0, mh = 0;
  for (const std::string& line : lines_with(probe.log, "gallery: menu window "))
    std::sscanf(line.c_str(), "gallery: menu window x=%lu y=%lu w=%lu h=%lu", &mx, &my, &mw, &mh);
  ASSERT_GT(mw, 0u);
  EXPECT_NE(probe.log.find("gallery: menu result=65535"), std::string::npos);
  EXPECT_EQ(probe.log.find("gallery: activation"), std::string::npos);
  const auto role = [&](const char* n) { return probe.roles.at(n); };

  // The pointer hovers item 1; Escape answers cancelled with no activation.
  const uint64_t pitch = 24 + 2;  // the demo theme's row
  const std::string shot = shot_path(std::string("views_menu_") + (aa_old ? "square" : "round"));
  gallery_run hover = run("1280x800", 1,
                          "wait 300\nmove " + at(mx + 40, my + 2 + pitch + pitch / 2) + "\nwait 50\nshot " +
                              shot + "\nkey escape\nwait 50\nclose 1\nwait 100\n",
                          "views menu");
  ASSERT_TRUE(hover.ok) << hover.log;
  EXPECT_NE(hover.log.find("gallery: menu result=65535"), std::string::npos) << hover.log;
  EXPECT_EQ(hover.log.find("gallery: activation"), std::string::npos);
  const host_test::image img = host_test::read_png(shot);
  ASSERT_GT(img.width, 0u);
  EXPECT_EQ(img.at(mx + mw / 2, my + 2 + pitch + pitch / 2 - 6), role("select-bg"));
  EXPECT_EQ(img.at(mx + mw / 2, my + 2 + pitch / 2 - 6), role("menu-bg"));
  EXPECT_EQ(img.at(mx, my + mh / 2), role("accent"));
  EXPECT_EQ(img.at(mx + 1, my + 1), aa_old ? role("menu-bg") : role("accent"));
  EXPECT_GT(count(img, {0, mx + 8, my + 2 + pitch, mw / 2, pitch}, role("select-text"), 40), 0u);

  // Down, down, Enter: the menu bar's code 8 with item 1.
  gallery_run keys = run("1280x800", 1, "wait 300\nkey down\nkey down\nkey enter\nwait 50\nclose 1\nwait 100\n",
                         "views menu");
  ASSERT_TRUE(keys.ok) << keys.log;
  EXPECT_NE(keys.log.find("gallery: activation widget=3 code=8 value=1"), std::string::npos) << keys.log;
  EXPECT_NE(keys.log.find("gallery: menu result=1"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Looks, GalleryMenu, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) {
                           return std::string(i.param ? "Square" : "Round");
                         });

}  // namespace
