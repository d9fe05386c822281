// Searching: an English query shows its apps and files as rows, and an Arabic one finds the
// Arabic app and the file of the same name. The Arabic title in its row, and the query in the
// field, are drawn shaped: their ink is where HarfBuzz shaping and FreeType drawing of the same
// text put it, and not where its letters standing apart would.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "journey_fixture.h"

namespace {

using journey::box;

class JourneyQueries : public journey::journey_run {};

// The ink a reference drawing of text puts down at px pixels, relative to its pen start on the
// baseline: shaped whole, or letter by letter in their right-to-left order, each alone.
box reference_ink(const std::string& font_file, const std::string& text, unsigned px, bool whole) {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  if (FT_Init_FreeType(&library) != 0) return {};
  if (FT_New_Face(library, font_file.c_str(), 0, &face) != 0 || FT_Set_Pixel_Sizes(face, 0, px) != 0) {
    FT_Done_FreeType(library);
    return {};
  }
  hb_font_t* font = hb_ft_font_create_referenced(face);
  hb_ft_font_set_load_flags(font, FT_LOAD_NO_HINTING);
  std::vector<std::string> pieces;
  if (whole) {
    pieces.push_back(text);
  } else {
    for (size_t i = 0; i < text.size();) {
      const auto lead = static_cast<uint8_t>(text[i]);
      const size_t len = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
      pieces.insert(pieces.begin(), text.substr(i, len));  // the first letter stands rightmost
      i += len;
    }
  }
  int64_t x0 = INT64_MAX, y0 = INT64_MAX, x1 = INT64_MIN, y1 = INT64_MIN;
  double pen = 0;
  for (const std::string& piece : pieces) {
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf8(buffer, piece.data(), static_cast<int>(piece.size()), 0, -1);
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(font, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
    for (unsigned g = 0; g < count; g++) {
      if (FT_Load_Glyph(face, info[g].codepoint, FT_LOAD_NO_HINTING | FT_LOAD_RENDER) != 0) continue;
      const FT_Bitmap& bm = face->glyph->bitmap;
      const double gx = pen + pos[g].x_offset / 64.0, gy = pos[g].y_offset / 64.0;
      for (unsigned row = 0; row < bm.rows; row++) {
        for (unsigned col = 0; col < bm.width; col++) {
          if (bm.buffer[row * bm.pitch + col] <= 64) continue;
          const int64_t x = static_cast<int64_t>(gx) + face->glyph->bitmap_left + col;
          const int64_t y = -static_cast<int64_t>(gy) - face->glyph->bitmap_top + row;
          x0 = std::min(x0, x);
          x1 = std::max(x1, x);
          y0 = std::min(y0, y);
          y1 = std::max(y1, y);
        }
      }
      pen += pos[g].x_advance / 64.0;
    }
    hb_buffer_destroy(buffer);
  }
  hb_font_destroy(font);
  FT_Done_FreeType(library);
  return x1 < x0 ? box{} : box{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

TEST_F(JourneyQueries, EnglishQueryShowsItsAppsAndFilesAsRows) {
  const std::string results = shot("fi");
  const journey::run_result r =
      run("wait 300\ntype fi\nwait 300\nshot " + results + "\n" + test::CLOSE_AND_END, "");
  ASSERT_TRUE(exited(r, 0)) << r.log;
  // The search, its hits, then the rows the list draws: app rows first, then the files'
  // folders under their names.
  EXPECT_TRUE(in_order(r, {"launcher: suche [fi] treffer=5 apps=3   dateien=2 ",
                           "launcher: datei i=3 name=[/users/anna/.profile]",
                           "launcher: datei i=4 name=[/users/anna/config]",
                           "launcher: treffer i=0 name=[Files] exec=[/apps/files.kpa/start]",
                           "launcher: treffer i=1 name=[Start menu] exec=[/apps/launcher.kpa/start]",
                           "launcher: treffer i=2 name=[Store] exec=[/apps/store.kpa/start]",
                           "gadra: text2 win=0 kind=5 x=76 base=148 fg=988970 bg=13622522 ",
                           "gadra: text2 win=0 kind=5 x=76 base=200 ", "gadra: text2 win=0 kind=5 x=76 base=252 ",
                           "gadra: text2 win=0 kind=5 x=76 base=304 ", "gadra: text2 win=0 kind=5 x=76 base=356 ",
                           "launcher: rect id=2 kind=5 x=20 y=100 w=600 h=456 ", "launcher: q7 home=0 "}));
  const char* const second_lines[] = {"Browse and organise your files", "Start apps, find files and switch off",
                                      "Find and install new apps", "/users/anna", "/users/anna"};
  size_t at = r.find("launcher: suche [fi]");
  for (const char* text : second_lines) {
    at = r.find("gadra: text2 ", at);
    ASSERT_NE(at, std::string::npos) << text << "\n" << r.log;
    EXPECT_NE(r.lines[at].find(std::string(" t=") + text), std::string::npos) << r.lines[at];
    at++;
  }

  // Each of the five rows, 52 high, has ink on its own background; below them the list is empty.
  const box list = journey::rect_of(r, 2), win = journey::window_of(r);
  const host_test::image img = picture(results);
  ASSERT_EQ(img.width, 1920u);
  const uint32_t selected = static_cast<uint32_t>(r.number("gadra: text2 ", " bg="));
  const auto plain = static_cast<uint32_t>(r.number("gadra: text2 win=0 kind=5 x=76 base=200 ", " bg="));
  EXPECT_EQ(img.at(uint64_t(list.right() - 40), uint64_t(win.y + 148 - 30)), selected);
  for (int64_t row = 0; row < 5; row++) {
    const box text{win.x + 76, win.y + 100 + 52 * row + 4, 300, 44};
    EXPECT_GT(journey::differing(img, text, row == 0 ? selected : plain), 100u) << "row " << row;
  }
  const box below{list.x + 4, list.y + 4 + 5 * 52 + 4, list.w - 24, list.h - 5 * 52 - 16};
  EXPECT_EQ(journey::differing(img, below, plain), 0u);
  journey::gallery_keep(results, "query-english", "The query \"fi\": three apps, then two files with their folders");
}

TEST_F(JourneyQueries, ArabicQueryFindsTheAppAndTheFileDrawnShaped) {
  const std::string results = shot("arabic"), tree = output("a11y.txt");
  // Tab takes the focus to the list, so that no caret stands beside the field's text.
  const journey::run_result r = run("consumer on\nwait 300\ntype " + journey::ARABIC_TITLE +
                                        "\nwait 300\nkey tab\nwait 200\nshot " + results + "\ndump-a11y " + tree +
                                        "\n" + test::CLOSE_AND_END,
                                    "");
  ASSERT_TRUE(exited(r, 0)) << r.log;
  EXPECT_TRUE(in_order(r, {"launcher: apps=18", "launcher: suche [" + journey::ARABIC_TITLE + "] treffer=2 apps=1   dateien=1 ",
                           "launcher: datei i=1 name=[" + journey::ARABIC_FILE + "]",
                           "launcher: treffer i=0 name=[" + journey::ARABIC_TITLE + "] exec=[/apps/notes.kpa/start]",
                           "gadra: text2 win=0 kind=5 x=76 base=148 fg=988970 bg=13622522 tw=123 ax=8 ay=388 px=12 "
                           "t=Short notes and lists",
                           "gadra: text2 win=0 kind=5 x=76 base=200 ", "launcher: q7 home=0 "}));
  EXPECT_NE(r.lines[r.find("gadra: text2 win=0 kind=5 x=76 base=200 ")].find("t=/users/anna/Documents"),
            std::string::npos);
  const std::string upload = test::slurp(tree);
  EXPECT_NE(upload.find("  text id=0x8001 flags=enabled,focusable box=20,20,600,40 value=0 name=[" +
                        journey::ARABIC_TITLE + "]"),
            std::string::npos)
      << upload;
  EXPECT_NE(upload.find("  table id=0x8006 flags=enabled,focusable,focused box=20,100,600,456 value=0 "),
            std::string::npos)
      << upload;

  const box win = journey::window_of(r), field = journey::rect_of(r, 1);
  const host_test::image img = picture(results);
  ASSERT_EQ(img.width, 1920u);
  const std::string fonts = root + "/lib/";
  // The row's title: bold, 15 pixels, on a baseline 26 above its second line's.
  const int64_t text_x = win.x + 76, baseline = win.y + 148 - 26;
  const uint32_t selected = static_cast<uint32_t>(r.number("gadra: text2 ", " bg="));
  // The field's text: regular, in the theme's text size of 14 pixels, somewhere in its box.
  const uint32_t field_face = img.at(uint64_t(field.right() - 20), uint64_t(field.y + field.h / 2));
  const struct {
    const char* what;
    std::string font;
    unsigned px;
    box area;
    uint32_t background;
    bool placed;  // its pen start and baseline are known
  } cases[] = {
      {"row title", fonts + "bold.ttf", 15, {text_x - 6, baseline - 18, 300, 27}, selected, true},
      {"field", fonts + "sans.ttf", 14, {field.x + 3, field.y + 3, field.w - 6, field.h - 6}, field_face, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const box drawn = journey::ink_of(img, c.area, c.background);
    const box shaped = reference_ink(c.font, journey::ARABIC_TITLE, c.px, true);
    const box apart = reference_ink(c.font, journey::ARABIC_TITLE, c.px, false);
    ASSERT_FALSE(drawn.empty());
    ASSERT_FALSE(shaped.empty());
    ASSERT_GT(std::abs(apart.w - shaped.w), 2) << "the letters apart must be told from them joined";
    EXPECT_NEAR(drawn.w, shaped.w, 2);
    EXPECT_NEAR(drawn.h, shaped.h, 2);
    EXPECT_GT(std::abs(drawn.w - apart.w), 2);
    if (c.placed) {
      EXPECT_NEAR(drawn.x - text_x, shaped.x, 2);
      EXPECT_NEAR(drawn.y - baseline, shaped.y, 2);
    }
  }
  journey::gallery_keep(results, "query-arabic",
                        "An Arabic query finds the Arabic app and the file of that name, both drawn joined");
}

}  // namespace
