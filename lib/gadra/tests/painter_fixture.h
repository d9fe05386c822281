// Fixtures of the widget painters' tests: the demo root's fonts under the emulated host, colour
// roles set apart from each other so that a pixel tells which role painted it, one window and a
// band the test owns as high as that window.
#pragma once

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bridge_fixture.h"
#include "gadra/focus.h"
#include "gadra/paint.h"
#include "gadra/widgets.h"
#include "host/display.h"
#include "tarn/text/font_set.h"
#include "tarn/text/glyph_cache.h"
#include "theme/metrics.h"
#include "theme/roles.h"

namespace painter_test {

// Greys only for the background and the text, so that no blend of text and ground can take the
// colour of another role.
constexpr uint32_t WINDOW_BG = 0xF0F0F0, WINDOW_TEXT = 0x101010, MUTED = 0x20A040;
constexpr uint32_t FACE = 0xC8C8A0, ACCENT = 0xCC0000, ON_ACCENT = 0xFFFF40, BORDER = 0x8060A0;
constexpr uint32_t SELECT_BG = 0x3366CC, SELECT_TEXT = 0xF0C000, INPUT_BG = 0xFFF8FE;
constexpr uint32_t HOVER = 0xD8D8B0, PRESSED = 0xA8A880;
constexpr uint32_t TRACK = 0xE0E0A0, THUMB = 0x404080, HEADER_BG = 0xDDEEFF, RING = 0x00AA00;

// The ink of a text or glyph in a colour: pixels at most this far from it in every channel (the
// stems of a glyph reach their colour only within the rounding of the coverage).
constexpr int INK_TOLERANCE = 40;

constexpr uint64_t WINDOW_W = 320, WINDOW_H = 200;

inline std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The lines of the trace that start with the prefix.
inline std::vector<std::string> lines_with(const gadra_test::gate_recorder& rec, const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& w : rec.writes())
    if (w.rfind(prefix, 0) == 0) out.push_back(w);
  return out;
}

// The value of " name=" in a trace line; a text (t=) runs to the line's end.
inline std::string field_of(const std::string& line, const std::string& name) {
  const size_t at = line.find(" " + name + "=");
  if (at == std::string::npos) return "";
  const size_t from = at + name.size() + 2;
  return name == "t" ? line.substr(from, line.size() - from - 1)
                     : line.substr(from, line.find(' ', from) - from);
}

class PainterTest : public bridge_test::BridgeHost {
 protected:
  void SetUp() override {
    BridgeHost::SetUp();
    start(1);
  }
  void TearDown() override {
    theme::role_clear_overrides();
    tarn::font_set_forget_for_tests();
    tarn::glyph_forget_for_tests();
    BridgeHost::TearDown();
  }

  // Everything again at another UI scale: the scale is asked once per process start.
  void start(uint64_t scale) {
    bridge_test::forget_all();
    host::display_set_scale(scale);
    tarn::font_set_forget_for_tests();
    tarn::glyph_forget_for_tests();
    for (const char* face : {"/lib/sans.ttf", "/lib/bold.ttf", "/lib/icons.ttf"})
      write_file(face, file_bytes(std::string(SM_BINARY_DIR) + "/demo-root" + face), false);
    ASSERT_TRUE(tarn::font_init());
    const struct {
      uint64_t role;
      uint32_t colour;
    } roles[] = {{theme::ROLE_WINDOW_BG, WINDOW_BG},   {theme::ROLE_WINDOW_TEXT, WINDOW_TEXT},
                 {theme::ROLE_TEXT_MUTED, MUTED},       {theme::ROLE_BUTTON_FACE, FACE},
                 {theme::ROLE_ACCENT, ACCENT},          {theme::ROLE_ON_ACCENT, ON_ACCENT},
                 {theme::ROLE_BORDER, BORDER},          {theme::ROLE_SELECT_BG, SELECT_BG},
                 {theme::ROLE_SELECT_TEXT, SELECT_TEXT}, {theme::ROLE_INPUT_BG, INPUT_BG},
                 {theme::ROLE_SCROLL_TRACK, TRACK},     {theme::ROLE_SCROLL_THUMB, THUMB},
                 {theme::ROLE_HEADER_BG, HEADER_BG},    {theme::ROLE_FOCUS_RING, RING},
                 {theme::ROLE_BUTTON_HOVER, HOVER},     {theme::ROLE_BUTTON_PRESSED, PRESSED}};
    for (const auto& r : roles) theme::role_set_override(r.role, r.colour);
    theme::role_table_rebuild();
    window = gadra::win_take_row();
    gadra::win_set(window, gadra::WIN_HANDLE, 0x1000 + window);
    gadra::win_set(window, gadra::WIN_WIDTH, WINDOW_W);
    gadra::win_set(window, gadra::WIN_HEIGHT, WINDOW_H);
    gadra::win_set(window, gadra::WIN_SCREEN_X, 40);
    gadra::win_set(window, gadra::WIN_SCREEN_Y, 30);
  }

  uint64_t make(uint64_t kind, const char* text, uint64_t x, uint64_t y, uint64_t w, uint64_t h,
                uint64_t flags = 0) {
    gadra::widget_set_next_flags(flags);
    const uint64_t id = gadra::widget_create(kind, text, w, h, false);
    gadra::widget_set(id, gadra::WD_X, x);
    gadra::widget_set(id, gadra::WD_Y, y);
    gadra::widget_set(id, gadra::WD_W, w);
    gadra::widget_set(id, gadra::WD_H, h);
    gadra::widget_set(id, gadra::WD_WINDOW, window);
    return id;
  }

  // The window's background, then each widget, as a band pass paints them.
  void paint(std::initializer_list<uint64_t> ids) {
    picture.fill(bridge_test::WHITE);
    picture.lay_whole();
    gadra::wpaint_window_bg(window, 0, 0, WINDOW_W, WINDOW_H);
    for (uint64_t id : ids) gadra::wpaint_widget(id);
  }

  // The page band by band, each band of at most rows rows, as the window painting lays them.
  void paint_band(const std::vector<uint64_t>& ids, uint64_t rows) {
    picture.fill(bridge_test::WHITE);
    for (uint64_t origin = 0; origin < WINDOW_H; origin += rows) {
      picture.lay_band(origin, std::min(rows, WINDOW_H - origin));
      gadra::wpaint_window_bg(window, 0, 0, WINDOW_W, WINDOW_H);
      for (uint64_t id : ids) gadra::wpaint_widget(id);
    }
  }

  // Every kind here in a state of its own: hovered, accent and focused buttons, a wrapping
  // label, a checked box, a slider, a masked password field, a two-line list and a table.
  std::vector<uint64_t> make_page() {
    using namespace gadra;
    std::vector<uint64_t> ids = {
        make(KIND_BUTTON, "Focused", 10, 10, 90, 28, WF_FOCUSABLE),
        make(KIND_BUTTON, "Hover", 110, 10, 90, 28, WF_HOVERED),
        make(KIND_BUTTON, "Accent", 210, 10, 90, 28, WF_ACCENT),
        make(KIND_LABEL, "A label that wraps onto a second line here", 10, 44, 140, 40, WF_WRAP),
        make(KIND_CHECKBOX, "Checked", 160, 44, 140, 26),
        make(KIND_SLIDER, "Vol", 160, 72, 150, 26),
        make(KIND_TEXT_FIELD, "secret", 10, 90, 140, 26, WF_PASSWORD | WF_MASKED),
        make(KIND_LIST, "First\tsecond line\nSecond\nThird", 10, 122, 140, 72),
        make(KIND_TABLE, "Name\tSize\nalpha\t1\nbeta\t22", 160, 104, 150, 90),
    };
    widget_set(ids[4], WD_VALUE, 1);
    widget_set(ids[5], WD_MAX, 100);
    widget_set(ids[5], WD_VALUE, 60);
    widget_set(ids[6], WD_CARET, 2);
    widget_set(ids[7], WD_LINES, 3);
    widget_set(ids[7], WD_TWO_LINE, 1);
    widget_set(ids[8], WD_LINES, 3);
    widget_set(ids[8], WD_COLUMNS, 2);
    widget_set(ids[8], WD_VALUE, 1);
    widget_set_focus(ids[0]);
    return ids;
  }

  // Pixels of the colour (or, with any_but, of any other colour) in [x0, x1) x [y0, y1).
  uint64_t count(uint32_t colour, uint64_t x0, uint64_t y0, uint64_t x1, uint64_t y1,
                 bool any_but = false) const {
    uint64_t n = 0;
    for (uint64_t y = y0; y < std::min(y1, WINDOW_H); ++y)
      for (uint64_t x = x0; x < std::min(x1, WINDOW_W); ++x)
        n += (picture.rgb(x, y) == colour) != any_but;
    return n;
  }

  // Pixels near the colour in [x0, x1) x [y0, y1).
  uint64_t ink(uint32_t colour, uint64_t x0, uint64_t y0, uint64_t x1, uint64_t y1) const {
    const auto near = [](uint32_t a, uint32_t b) {
      for (int shift : {0, 8, 16}) {
        const int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
        if (d > INK_TOLERANCE || d < -INK_TOLERANCE) return false;
      }
      return true;
    };
    uint64_t n = 0;
    for (uint64_t y = y0; y < std::min(y1, WINDOW_H); ++y)
      for (uint64_t x = x0; x < std::min(x1, WINDOW_W); ++x) n += near(picture.rgb(x, y), colour);
    return n;
  }

  uint64_t window = gadra::WIN_NONE;
  bridge_test::window_picture picture{WINDOW_W, WINDOW_H};
};

}  // namespace painter_test
