// The widget painters drawn into a band the test owns: what each kind shows in its states, read
// back from pixels of the roles that painted them and from the text trace.
#include <cstring>
#include <string>
#include <vector>

#include "gadra/focus.h"
#include "gadra/paint_controls.h"
#include "gadra/paint_field.h"
#include "gadra/paint_list.h"
#include "gadra/paint_ops.h"
#include "gadra/paint_slider.h"
#include "gadra/paint_text.h"
#include "painter_fixture.h"
#include "theme/palette.h"

namespace {

using namespace gadra;
using namespace painter_test;

uint64_t px() { return base::surface_font_px(); }
uint64_t width_of(const char* text, uint64_t n) {
  return uint64_t(tarn::glyph_text_width(tarn::FAMILY_SANS, px(), text, n));
}
bool continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

using Painters = PainterTest;

TEST_F(Painters, LinesAndFieldsOfAText) {
  EXPECT_EQ(wpaint_line_at("a\nb\n", 2), nullptr);
  const char* empty_line = wpaint_line_at("a\n\nb", 1);
  ASSERT_NE(empty_line, nullptr);
  EXPECT_EQ(wpaint_line_len(empty_line), 0u);
  const char row[] = "one\ttwo\t\tfour\nnext";
  const uint64_t n = wpaint_line_len(row);
  struct field_case {
    uint64_t n;
    const char* starts;
    uint64_t length;
  };
  for (const field_case& c : {field_case{0, "one", 3}, field_case{1, "two", 3},
                              field_case{2, "\tfour", 0}, field_case{3, "four", 4}}) {
    SCOPED_TRACE(c.n);
    const char* f = wpaint_field_at(row, n, c.n);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(std::strncmp(f, c.starts, std::strlen(c.starts)), 0);
    EXPECT_EQ(wpaint_field_len(f, n - uint64_t(f - row)), c.length);
  }
  EXPECT_EQ(wpaint_field_at(row, n, 4), nullptr);  // the TAB search stops at the line's end
  EXPECT_EQ(wpaint_field_at(nullptr, 0, 0), nullptr);
}

TEST_F(Painters, FitAndEllipsisNeverEndInsideACharacter) {
  // One character each of 1, 2, 3 and 4 bytes, over and over.
  std::string text;
  for (int i = 0; i < 12; ++i) text += "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
  for (uint64_t w = 0; w < width_of(text.data(), text.size()); w += 3) {
    const uint64_t n = wpaint_fit_prefix(tarn::FAMILY_SANS, px(), text.data(), text.size(), w);
    EXPECT_FALSE(n < text.size() && continuation(text[n])) << w;
    EXPECT_LE(width_of(text.data(), n), w);
  }
  const std::string long_text(300, 'x');
  EXPECT_EQ(wpaint_ellipsis(tarn::FAMILY_SANS, px(), long_text.data(), 300,
                            width_of(long_text.data(), 300)),
            0u);  // it fits
  const uint64_t wide = width_of(long_text.data(), 250);
  const uint64_t kept = wpaint_ellipsis(tarn::FAMILY_SANS, px(), long_text.data(), 300, wide);
  EXPECT_EQ(kept, ELLIPSIS_KEEP_BYTES + 3);
  EXPECT_EQ(std::string(wpaint_ellipsis_text()), std::string(188, 'x') + "...");

  // The keep limit falls on the second byte of an "é": the dots must still be drawn.
  const std::string accented = std::string(187, 'a') + "\xC3\xA9" + std::string(200, 'b');
  const uint64_t room = width_of(accented.data(), 300);
  const uint64_t n = wpaint_ellipsis(tarn::FAMILY_SANS, px(), accented.data(), accented.size(), room);
  EXPECT_EQ(n, 187u + 3);
  const std::string shown(wpaint_ellipsis_text(), n);
  EXPECT_EQ(shown.substr(shown.size() - 3), "...");
  picture.lay_whole();
  const int64_t end = tarn::glyph_draw_text(tarn::FAMILY_SANS, px(), 0, 20, shown.data(), n, 0);
  EXPECT_EQ(end, int64_t(width_of(shown.data(), n)));
}

TEST_F(Painters, TextAlignsInItsWidthButNeverLeftOfX) {
  const char* t = "Save";
  const uint64_t w = width_of(t, 4);
  struct align_case {
    uint64_t align, width, start;
  };
  for (const align_case& c : {align_case{ALIGN_LEFT, 100, 10}, align_case{ALIGN_CENTRE, 100, 10 + (100 - w) / 2},
                              align_case{ALIGN_RIGHT, 100, 10 + 100 - w}, align_case{ALIGN_CENTRE, 2, 10},
                              align_case{ALIGN_RIGHT, 2, 10}}) {
    SCOPED_TRACE(c.align);
    paint({});
    wpaint_text(tarn::FAMILY_SANS, px(), 10, 30, c.width, t, 4, WINDOW_TEXT, c.align);
    EXPECT_EQ(wpaint_last_text_x(), c.start);
  }
  EXPECT_EQ(wpaint_text(tarn::FAMILY_SANS, px(), 17, 30, 50, "", 0, WINDOW_TEXT, ALIGN_RIGHT), 17);
  EXPECT_EQ(wpaint_text(tarn::FAMILY_SANS, px(), 17, 30, 50, nullptr, 3, WINDOW_TEXT, ALIGN_LEFT), 17);
}

TEST_F(Painters, ScrollbarThumbStaysOnItsTrack) {
  struct bar_case {
    uint64_t h, position, visible, total;
    uint64_t thumb_top, thumb_h;
  };
  // Row 20: the bar is 14 wide, the thumb 10.
  const bar_case cases[] = {
      {100, 0, 1, 1000, 0, 12},   // a thumb of 1/1000 is held to 12
      {8, 0, 1, 1000, 0, 8},      // on a shorter track it is the track
      {100, 999, 1, 1000, 88, 12},
      {100, 5000, 1, 1000, 88, 12},  // past the end: at the end
      {100, 30, 50, 100, 30, 50},
  };
  for (const bar_case& c : cases) {
    SCOPED_TRACE(c.position);
    paint({});
    wpaint_scrollbar(20, 40, c.h, c.position, c.visible, c.total);
    const uint64_t mid = 22 + 5;  // the thumb's middle column
    EXPECT_EQ(picture.rgb(mid, 40 + c.thumb_top + c.thumb_h / 2), THUMB);
    if (c.thumb_top > 0) {
      EXPECT_EQ(picture.rgb(mid, 40 + c.thumb_top - 1), TRACK);
    }
    EXPECT_EQ(picture.rgb(mid, 40 + c.h), WINDOW_BG);  // nothing below the track
    EXPECT_EQ(count(THUMB, 20, 40 + c.thumb_top + c.thumb_h, 40, 40 + c.h), 0u);
  }
  paint({});
  wpaint_scrollbar(20, 40, 100, 0, 100, 100);  // all visible: no thumb
  EXPECT_EQ(count(THUMB, 0, 0, WINDOW_W, WINDOW_H), 0u);
  EXPECT_EQ(picture.rgb(27, 90), TRACK);
}

TEST_F(Painters, ButtonTextColourAndContent) {
  gadra_test::gate_recorder rec;
  wconf_set_trace(true);
  struct button_case {
    uint64_t flags, icon;
    uint32_t fg;
  };
  const button_case cases[] = {
      {0, 0, WINDOW_TEXT},
      {WF_ACCENT, 0, ON_ACCENT},
      {WF_ACCENT | WF_DISABLED, 0, MUTED},  // disabled wins over the accent
      {0, 0xE0AC, WINDOW_TEXT},
  };
  for (const button_case& c : cases) {
    SCOPED_TRACE(c.flags);
    rec.clear();
    const uint64_t b = make(KIND_BUTTON, "Go", 20, 20, 80, 30, c.flags);
    widget_set(b, WD_ICON, c.icon);
    paint({b});
    const auto text = lines_with(rec, "gadra: text ");
    ASSERT_EQ(text.size(), 1u);
    EXPECT_EQ(field_of(text[0], "fg"), std::to_string(c.fg));
    EXPECT_EQ(field_of(text[0], "t"), "Go");
    ASSERT_EQ(lines_with(rec, "gadra: knopf").size(), 1u);
    EXPECT_GT(ink(c.fg, 20, 20, 100, 50), 0u);
  }
  // The icon button drew a glyph in place of the text: an em box in the middle.
  const uint64_t s = base::surface_icon_px();
  EXPECT_GT(ink(WINDOW_TEXT, 20 + (80 - s) / 2, 20 + (30 - s) / 2, 20 + (80 + s) / 2, 20 + (30 + s) / 2), 0u);
  wconf_set_trace(false);
}

TEST_F(Painters, WrappingLabelBreaksAtABlankOrInsideTheWord) {
  gadra_test::gate_recorder rec;
  wconf_set_trace(true);
  const std::string word = "Supercalifragilistic";
  const std::string blanks = "one two three four five six";
  struct wrap_case {
    std::string text;
    uint64_t w;
    std::string line1, line2;
  };
  const uint64_t fit_word = wpaint_fit_prefix(tarn::FAMILY_SANS, px(), word.data(), word.size(),
                                              width_of(word.data(), 9) + 1);
  const wrap_case cases[] = {
      {word, width_of(word.data(), 9) + 1, word.substr(0, fit_word), word.substr(fit_word)},
      {blanks, width_of(blanks.data(), 10), "one two", "three four five six"},
      {word, 1, word, ""},  // nothing fits: all of it on line 1, as it is
  };
  for (const wrap_case& c : cases) {
    SCOPED_TRACE(c.text + " " + std::to_string(c.w));
    rec.clear();
    const uint64_t l = make(KIND_LABEL, c.text.c_str(), 10, 10, c.w, 40, WF_WRAP);
    paint({l});
    const auto text = lines_with(rec, "gadra: text ");
    ASSERT_EQ(text.size(), c.line2.empty() ? 1u : 2u);
    EXPECT_EQ(field_of(text[0], "t"), c.line1);
    EXPECT_EQ(field_of(text[0], "nv"), std::to_string(c.text.size()));  // line 1 stands for all
    if (c.line2.empty()) continue;
    // Line 2 is shortened to the width: what it shows starts like the rest.
    const std::string shown = field_of(text[1], "t");
    const std::string visible = shown.substr(0, std::stoul(field_of(text[1], "nq")));
    EXPECT_EQ(c.line2.rfind(visible, 0), 0u) << shown;
    EXPECT_EQ(field_of(text[1], "nv"), std::to_string(c.line2.size()));
  }
  const uint64_t l = make(KIND_LABEL, "Hello world", 0, 0, 10, 10);
  EXPECT_EQ(wpaint_label_height(l, 1000), wpaint_line_height());
  EXPECT_EQ(wpaint_label_height(l, 20), 2 * wpaint_line_height());
  EXPECT_EQ(wpaint_label_height(l, 0), wpaint_line_height());
  wconf_set_trace(false);
}

TEST_F(Painters, SliderValueTextAndTooShortTrack) {
  struct slider_case {
    const char* label;
    int64_t min, max, value;
    const char* value_text;  // null: no track, no value
  };
  const slider_case cases[] = {
      {"", 0, 100, 40, "40%"},
      {"", 0, 200, 40, "40"},
      {"", -50, 50, -20, "-20"},
      {"A rather long label", 0, 100, 40, nullptr},
  };
  for (const slider_case& c : cases) {
    SCOPED_TRACE(c.value);
    const uint64_t s = make(KIND_SLIDER, c.label, 10, 40, 180, 30);
    widget_set(s, WD_MIN, uint64_t(c.min));
    widget_set(s, WD_MAX, uint64_t(c.max));
    widget_set(s, WD_VALUE, uint64_t(c.value));
    widget_set(s, WD_W, c.value_text ? 180 : width_of(c.label, std::strlen(c.label)) + 8 + 42 + 7);
    paint({s});
    const uint64_t right = 10 + widget_get(s, WD_W);
    const uint64_t column = right - 34;
    if (!c.value_text) {
      EXPECT_EQ(count(TRACK, 0, 0, WINDOW_W, WINDOW_H), 0u);
      EXPECT_EQ(count(THUMB, 0, 0, WINDOW_W, WINDOW_H), 0u);
      continue;
    }
    EXPECT_GT(count(TRACK, 10, 40, right, 70), 0u);
    // The value column holds just the value text: its ink ends where the text does.
    uint64_t last = 0;
    for (uint64_t x = column; x < right + 10; ++x)
      if (count(WINDOW_BG, x, 40, x + 1, 70, true) > 0) last = x;
    const uint64_t tw = width_of(c.value_text, std::strlen(c.value_text));
    EXPECT_LE(last, column + tw + 1);
    EXPECT_GE(last + 3, column + tw);
  }
}

TEST_F(Painters, CheckTickIsTheSamePixelsAtEveryScale) {
  for (uint64_t scale : {1, 2}) {
    SCOPED_TRACE(scale);
    start(scale);
    const uint64_t c = make(KIND_CHECKBOX, "Check", 20, 20, 120, 30 * scale);
    widget_set(c, WD_VALUE, 1);
    paint({c});
    const uint64_t b = wpaint_check_size();
    const uint64_t by = 20 + (30 * scale - b) / 2;
    EXPECT_EQ(count(ACCENT, 0, 0, WINDOW_W, WINDOW_H), 20u);
    for (uint64_t i = 0; i < 4; ++i) EXPECT_EQ(picture.rgb(20 + 3 + i, by + 7 + i), ACCENT);
    for (uint64_t i = 0; i < 6; ++i) EXPECT_EQ(picture.rgb(20 + 7 + i, by + 9 - i), ACCENT);
    widget_set(c, WD_VALUE, 0);
    paint({c});
    EXPECT_EQ(count(ACCENT, 0, 0, WINDOW_W, WINDOW_H), 0u);
  }
}

TEST_F(Painters, FieldSelectionCaretAndMask) {
  const uint64_t f = make(KIND_TEXT_FIELD, "hello world", 10, 10, 200, 26, WF_FOCUSABLE);
  widget_set_focus(f);
  widget_set(f, WD_CARET, 2);
  widget_set(f, WD_ANCHOR, 7);
  paint({f});
  const std::vector<uint32_t> forward = picture.pixels();
  EXPECT_GT(count(SELECT_BG, 0, 0, WINDOW_W, WINDOW_H), 0u);
  widget_set(f, WD_CARET, 7);
  widget_set(f, WD_ANCHOR, 2);
  paint({f});
  // The same band; only the caret moved from one end of it to the other.
  const uint64_t xa = wpaint_field_caret_x(f, 2), xb = wpaint_field_caret_x(f, 7);
  uint64_t differ_outside = 0;
  for (uint64_t y = 0; y < WINDOW_H; ++y)
    for (uint64_t x = 0; x < WINDOW_W; ++x)
      if ((x + 2 < xa || x > xa + 3) && (x + 2 < xb || x > xb + 3))
        differ_outside += (forward[y * WINDOW_W + x] & 0xFFFFFF) != picture.rgb(x, y);
  EXPECT_EQ(differ_outside, 0u);
  EXPECT_EQ(picture.rgb(xb, 20), ACCENT);

  const std::string secret(200, 's');
  const uint64_t m = make(KIND_TEXT_FIELD, secret.c_str(), 10, 50, 300, 26, WF_MASKED | WF_FOCUSABLE);
  EXPECT_EQ(text_len(wpaint_field_shown_text(m)), 128u * 3);
  EXPECT_EQ(wpaint_field_caret_x(m, 150), wpaint_field_caret_x(m, 200));
  EXPECT_LT(wpaint_field_caret_x(m, 100), wpaint_field_caret_x(m, 150));
}

TEST_F(Painters, NothingOfTheFieldsTextPassesItsEndOrTheEye) {
  const std::string long_text(80, 'W');
  for (uint64_t flags : {uint64_t{0}, uint64_t{WF_PASSWORD}}) {
    SCOPED_TRACE(flags);
    const uint64_t f = make(KIND_TEXT_FIELD, long_text.c_str(), 10, 10, 150, 24, flags | WF_FOCUSABLE);
    widget_set_focus(f);
    widget_set(f, WD_CARET, 80);
    widget_set(f, WD_ANCHOR, 0);
    paint({f});
    const uint64_t eye = wpaint_eye_width(f);
    EXPECT_EQ(eye, flags ? 24u : 0u);
    EXPECT_EQ(wpaint_eye_hit(f, 10 + 150 - 24), flags != 0);
    EXPECT_FALSE(wpaint_eye_hit(f, 10 + 150 - 25));
    EXPECT_EQ(count(SELECT_BG, 10 + 150 - eye, 0, WINDOW_W, WINDOW_H), 0u);
    EXPECT_EQ(count(ACCENT, 10 + 150 - eye, 0, WINDOW_W, WINDOW_H), 0u);
    EXPECT_EQ(count(uint32_t(theme::role_select_text_colour()), 10 + 150 - eye, 0, WINDOW_W, WINDOW_H), 0u);
    EXPECT_GT(count(SELECT_BG, 10, 10, 160, 34), 0u);
    // Right of the field only the background (and a ring no wider than the focus metric).
    EXPECT_EQ(count(WINDOW_BG, 10 + 150 + 1, 0, WINDOW_W, WINDOW_H, true), 0u);
  }
}

TEST_F(Painters, ListAvatarsIconsAndImagesAtEachScale) {
  for (uint64_t scale : {1, 2}) {
    SCOPED_TRACE(scale);
    start(scale);
    const uint64_t green = 0x208020;
    const uint64_t images[] = {green, green, green};
    const uint64_t icons[] = {0, 0, ROW_ICON_FLAG | 0xE0AC};
    const uint64_t l = make(KIND_LIST, "Anna\n\xC3\x89mile\nIcon", 10, 10, 200, 180);
    widget_set(l, WD_LINES, 3);
    widget_set(l, WD_VALUE, 99);
    widget_set(l, WD_ROW_IMAGES, reinterpret_cast<uint64_t>(images));
    widget_set(l, WD_ROW_ICONS, reinterpret_cast<uint64_t>(icons));
    paint({l});
    const uint64_t d = wpaint_list_row_height(l);
    const uint64_t on = theme::colour_text_on(green) & 0xFFFFFF;
    // Where the square fills its row, the one above reaches 3 pixels into it.
    const auto row = [&](uint64_t i, uint32_t colour) {
      return count(colour, 15, 10 + d * i + 2 + 3, 15 + wpaint_check_size(), 10 + d * (i + 1) + 2);
    };
    EXPECT_GT(row(0, green), 0u);
    EXPECT_GT(row(0, on), 0u);  // the initial A
    EXPECT_GT(row(1, green), 0u);
    EXPECT_EQ(row(1, on), 0u);  // no initial for a character of two bytes
    EXPECT_EQ(row(2, green), 0u);  // an icon and no picture
    EXPECT_GT(ink(WINDOW_TEXT, 10, 10 + d * 2 + 2, 10 + 30 * scale, 10 + d * 3 + 2), 0u);
    // The initial stays on its square at every scale.
    const uint64_t b = wpaint_check_size();
    const uint64_t ay = 10 + 2 + wpaint_row_centre_offset(d, b);
    EXPECT_EQ(count(on, 10, 10, 15, 10 + d), 0u);
    EXPECT_EQ(count(on, 15, 10, 15 + b, ay), 0u);
  }
}

TEST_F(Painters, TableRowsHeaderAndClip) {
  uint8_t bits[1] = {0b10};
  struct table_case {
    const char* text;
    uint64_t lines, w, h;
    bool rows;
  };
  const table_case cases[] = {
      {"Name\tSize", 1, 200, 120, false},                // only the header
      {"Name\tSize\nalpha\t1\nbeta\t2", 3, 200, 20, false},  // too low for a row
      {"Name\tSize\nalpha\t1\nbeta\t2", 3, 200, 120, true},
  };
  for (const table_case& c : cases) {
    SCOPED_TRACE(c.text);
    const uint64_t t = make(KIND_TABLE, c.text, 10, 10, c.w, c.h);
    widget_set(t, WD_LINES, c.lines);
    widget_set(t, WD_COLUMNS, 2);
    widget_set(t, WD_SELECTION, reinterpret_cast<uint64_t>(bits));
    widget_set(t, WD_SELECTION_BITS, 8);
    paint({t});
    EXPECT_GT(count(HEADER_BG, 10, 10, 10 + c.w, 10 + c.h), 0u);
    EXPECT_EQ(count(THUMB, 0, 0, WINDOW_W, WINDOW_H), 0u);
    EXPECT_EQ(count(SELECT_BG, 0, 0, WINDOW_W, WINDOW_H) > 0, c.rows);
    if (!c.rows) continue;
    // Row 1 is selected through the bit set only: its second column is muted on the band.
    const uint64_t c0 = wpaint_row_height();
    const uint64_t ry = 10 + c0 * 2 + 5;
    EXPECT_GT(count(SELECT_BG, 12, ry, 100, ry + c0), 0u);
    EXPECT_GT(ink(MUTED, 10 + 6 + 100, ry, 10 + 1 + 200 - 16, ry + c0), 0u);
    const uint32_t selected = uint32_t(theme::role_select_text_colour());
    EXPECT_EQ(ink(selected, 10 + 6 + 100, ry, 10 + 1 + 200 - 16, ry + c0), 0u);
    EXPECT_GT(ink(selected, 10, ry, 10 + 6 + 100, ry + c0), 0u);  // column 0 is not muted
  }
  // Columns of 100 each in a table 150 wide: nothing of it right of its edge.
  const uint64_t t = make(KIND_TABLE, "Name\tSize\tKind\nalpha\t1\tfile", 10, 10, 150, 100);
  widget_set(t, WD_LINES, 2);
  widget_set(t, WD_COLUMNS, 3);
  paint({t});
  EXPECT_EQ(count(WINDOW_BG, 160, 0, WINDOW_W, WINDOW_H, true), 0u);
}

// Every kind here in its states on one page, for a person to look at.
TEST_F(Painters, PageOfEveryKind) {
  const std::vector<uint64_t> ids = make_page();
  paint_band(ids, WINDOW_H);
  bridge_test::write_gallery(picture, "painters_page.png");
  EXPECT_GT(ink(RING, 0, 0, 110, 48), 0u);
}

// Bands of other heights meet at other rows: no shape or glyph may show where they did.
TEST_F(Painters, SamePixelsWhateverTheBandHeight) {
  const std::vector<uint64_t> ids = make_page();
  paint_band(ids, WINDOW_H);
  const std::vector<uint32_t> whole = picture.pixels();
  for (uint64_t rows : {7, 13, 64}) {
    SCOPED_TRACE(rows);
    paint_band(ids, rows);
    uint64_t differ = 0;
    for (uint64_t i = 0; i < whole.size(); ++i) differ += (whole[i] & 0xFFFFFF) != (picture.pixels()[i] & 0xFFFFFF);
    EXPECT_EQ(differ, 0u);
  }
}

}  // namespace
