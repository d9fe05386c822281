// The list painter over a real frame: a screenshot of a two-line list with icons, a selection and
// the scroll thumb at scales 1 and 2 checked at chosen pixels; the row states' fills, the thumb,
// the row icons, the cell trace lines and the ellipsis cutter (FreeType is its width oracle).
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/symbol_image.h"
#include "gadra/caret.h"
#include "gadra/icons.h"
#include "gadra/trace.h"
#include "host/display.h"
#include "shot_fixture.h"
#include "tarn/form/form_colour.h"
#include "tarn/form/form_list.h"
#include "tarn/form/form_list_geometry.h"
#include "tarn/form/form_list_paint.h"
#include "tarn/text/font_set.h"
#include "tarn/text/glyph_cache.h"

#if SM_HAVE_FREETYPE
#include <ft2build.h>
#include FT_FREETYPE_H
#endif

namespace {

using form_test::on_screen;
using form_test::ShotHost;
using namespace tarn;
using namespace theme;

constexpr uint64_t W = 300, H = 220;
constexpr uint64_t LIST = 2;
constexpr uint64_t TILE_BLUE = 0x3366CC, TILE_GREEN = 0x22AA44;
constexpr uint64_t GLYPH = uint64_t{1} << 63, OWN_COLOUR = uint64_t{1} << 56;
constexpr uint64_t ICON_POWER = 0xE0AC;  // a glyph of the demo root's icon font
// A glyph in its own colour: 0xCC in bits 32..39, 0x22 in bits 40..47.
constexpr uint64_t OWN_GLYPH = GLYPH | OWN_COLOUR | uint64_t{0xCC} << 32 | uint64_t{0x22} << 40 |
                               ICON_POWER;

constexpr char SIX_ROWS[] =
    "Files\tBrowse the disk\n"
    "Mail\tRead your mail\n"
    "Notes\tWrite things down\n"
    "Clock\tAlarms and timers\n"
    "Paint\tDraw pictures\n"
    "Music\tPlay songs\n";

uint32_t as_seen(uint32_t word) {
  return (word & 0xFF00) | (word & 0xFF) << 16 | (word >> 16 & 0xFF);
}

class ListPaint : public ShotHost {
 protected:
  void SetUp() override {
    ShotHost::SetUp();
    list_progress_forget_for_tests();
    build.fn = [this] {
      node = text ? list_add_text_list(form_content_root(), LIST, w, h, columns, text)
                  : list_add(form_content_root(), LIST, w, h, columns, header, rows, cells);
      list_set_two_line(LIST, two_line);
      list_set_row_icons(LIST, icons);
    };
  }
  void TearDown() override {
    gadra::wconf_set_trace(false);
    list_progress_forget_for_tests();
    ShotHost::TearDown();
  }

  void start(uint64_t scale = 1) {
    host::display_set_scale(scale);
    open_app(W * scale, H * scale);
    step_frame();
  }
  // A one-line text list of that width showing that many rows, nothing selected.
  void start_one_line(const char* rows_text, uint64_t width, uint64_t shown) {
    two_line = false;
    text = rows_text;
    w = width;
    h = shown * 28;
    start();
    lists().selected[slot()] = FORM_NONE;
  }
  static form_lists& lists() { return form_ctx().lists; }
  static uint64_t slot() { return list_slot_of_id(LIST); }
  uint64_t x() const { return form_node_x(node); }
  uint64_t y() const { return form_node_y(node); }
  uint64_t nw() const { return form_node_w(node); }
  // The back buffer's pixel, colour bits only.
  static uint32_t at(uint64_t px, uint64_t py) {
    return back()[py * frame_width() + px] & FRAME_COLOUR_MASK;
  }
  static uint32_t seen(uint64_t word) { return on_screen(word); }
  // The bounds (ends exclusive; x1 0 when none) of the back buffer's pixels in the box for which
  // keep holds.
  struct ink {
    uint64_t x0 = ~uint64_t{0}, y0 = ~uint64_t{0}, x1 = 0, y1 = 0;
  };
  template <class Keep>
  static ink ink_in(uint64_t x, uint64_t y, uint64_t w, uint64_t h, Keep keep) {
    ink k;
    for (uint64_t py = y; py < y + h; py++) {
      for (uint64_t qx = x; qx < x + w; qx++) {
        if (!keep(at(qx, py))) continue;
        k.x0 = std::min(k.x0, qx);
        k.y0 = std::min(k.y0, py);
        k.x1 = std::max(k.x1, qx + 1);
        k.y1 = std::max(k.y1, py + 1);
      }
    }
    return k;
  }
  // Pixels that are not the list's background.
  static bool inked(uint32_t p) { return p != on_screen(SCENE_FIELD); }
  // The caret stops blinking with tracing on: the text dump then writes.
  static void trace_on() {
    gadra::wconf_set_trace(true);
    gadra::wconf_caret_setup();
  }
  // What one frame paint writes on standard output.
  static std::string painted_lines() {
    ::testing::internal::CaptureStdout();
    form_paint_frame();
    return ::testing::internal::GetCapturedStdout();
  }

  const char* text = SIX_ROWS;
  uint64_t w = 260, h = 3 * 52, columns = 2, rows = 6;
  bool header = false, two_line = true;
  const list_cell_hook* cells = &list_empty_cell;
  const uint64_t* icons = nullptr;
  uint64_t node = FORM_NONE;
};

TEST_F(ListPaint, TwoLineRowsWithIconsSelectionAndThumbAtBothScales) {
  static const uint64_t row_icons[6] = {TILE_BLUE, GLYPH | ICON_POWER, OWN_GLYPH,
                                        TILE_GREEN, TILE_BLUE, TILE_GREEN};
  for (const uint64_t s : {1u, 2u}) {
    SCOPED_TRACE(s);
    TearDown();
    SetUp();
    icons = row_icons;
    w = 260;
    h = 3 * 52;
    start(s);
    list_select(LIST, 1);
    form_paint_frame();
    img = host_test::read_png(shot("scale" + std::to_string(s) + ".png"));
    expect_window_shows_back(img, "scale " + std::to_string(s));

    const uint64_t top = list_rows_area_top(slot()), r = 52 * s;
    ASSERT_EQ(list_visible_rows(slot(), form_node_h(node)), 3u);
    // Row 0: the list's background right of its texts, the tile in its colour.
    EXPECT_EQ(px(x() + nw() / 2, top + 3 * s), seen(SCENE_FIELD));
    EXPECT_EQ(px(x() + 8 * s + 1 + 2 * s, top + 10 * s + 16 * s), TILE_BLUE);
    // Row 1 selected: its fill and the accent bar at its left.
    EXPECT_EQ(px(x() + nw() / 2, top + r + 3 * s), seen(SCENE_SELECTION));
    EXPECT_EQ(px(x() + 4 * s + s + s, top + r + r / 2), seen(SCENE_ACCENT));
    // Row 2's glyph in its own colour somewhere inside its box.
    const uint32_t own = as_seen(form_icon_word_colour(OWN_GLYPH));
    const uint64_t inked = count_where(x() + 8 * s, top + 2 * r + 10 * s, 34 * s, 32 * s,
                                       [own](uint32_t p) { return p == own; });
    EXPECT_GT(inked, 10u * s * s);
    // The thumb at the top of the track, half of it long (3 of 6 rows), and the border.
    const uint64_t thumb_x = x() + nw() - 4 * s;
    EXPECT_NE(px(thumb_x, top + 10 * s), seen(SCENE_FIELD));
    EXPECT_EQ(px(thumb_x, top + 3 * r - 10 * s), seen(SCENE_FIELD));
    EXPECT_NE(px(x() + nw() / 2, y()), seen(SCENE_FIELD));
  }
}

TEST_F(ListPaint, TwoLinesSitOnTheirBaselinesRightOfTheIcons) {
  static const uint64_t row_icons[6] = {TILE_BLUE, TILE_BLUE, TILE_BLUE,
                                        TILE_BLUE, TILE_BLUE, TILE_BLUE};
  struct line_case {
    const char* what;
    const uint64_t* icons;
    uint64_t text_x;  // from the node's left edge
  };
  for (const line_case& k : {line_case{"with icons", row_icons, 10 + 46},
                             line_case{"without", nullptr, 10}}) {
    SCOPED_TRACE(k.what);
    TearDown();
    SetUp();
    text = "Hill\tHall\n";  // no descenders: the ink ends on the baseline
    icons = k.icons;
    start();
    lists().selected[slot()] = FORM_NONE;
    form_paint_frame();
    const uint64_t top = list_rows_area_top(slot());
    // Ink of the row's two lines right of the icon box.
    const uint64_t from = x() + k.text_x - 4, width = nw() - k.text_x - 16;
    const ink first = ink_in(from, top, width, 27, inked);
    const ink second = ink_in(from, top + 27, width, 25, inked);
    EXPECT_GE(first.x0, x() + k.text_x);
    EXPECT_LE(first.x0, x() + k.text_x + 3);
    // The last inked row touches the baseline; smoothing may spill one row onto it.
    EXPECT_NEAR(static_cast<double>(first.y1 - 1), static_cast<double>(top + 20), 1.0);
    EXPECT_NEAR(static_cast<double>(second.y1 - 1), static_cast<double>(top + 46), 1.0);
  }
}

TEST_F(ListPaint, CentredStyleRightAlignsItsMarkedColumns) {
  start_one_line("Hill\tHill\n", 242, 2);  // two columns of 120
  lists().centred_baseline[slot()] = 1;
  lists().right_aligned[slot()] = 0x2;
  form_paint_frame();
  const uint64_t top = list_rows_area_top(slot());
  const ink left = ink_in(x() + 2, top, 118, 28, inked);
  EXPECT_GE(left.x0, x() + 10);
  EXPECT_LE(left.x0, x() + 12);
  // The right-aligned text ends 14 pixels before its column's right edge.
  const ink right = ink_in(x() + 120, top, 116, 28, inked);
  EXPECT_GE(right.x1, x() + 240 - 14 - 2);
  EXPECT_LE(right.x1, x() + 240 - 14);
}

TEST_F(ListPaint, RowStatesChooseTheirFill) {
  two_line = false;
  text = "a\nb\nc\nd\n";
  h = 4 * 28;
  start();
  static const uint8_t separators[4] = {0, 0, 0, 1};
  struct state_case {
    const char* what;
    void (*set)(form_lists& l, uint64_t slot);
    uint64_t row;
    uint64_t want;  // palette word of the row's fill
  };
  for (const state_case& k : {
           state_case{"plain", [](form_lists&, uint64_t) {}, 1, SCENE_FIELD},
           state_case{"selected", [](form_lists& l, uint64_t s) { l.selected[s] = 1; }, 1,
                      SCENE_SELECTION},
           state_case{"hovered",
                      [](form_lists& l, uint64_t s) {
                        l.hover_list = s + 1;
                        l.hover_row = 2;
                      },
                      1, SCENE_FACE_HOVER},
           state_case{"selected beats hovered",
                      [](form_lists& l, uint64_t s) {
                        l.hover_list = s + 1;
                        l.hover_row = 1;
                      },
                      0, SCENE_SELECTION},
           state_case{"marked rows replace the selection",
                      [](form_lists& l, uint64_t s) {
                        l.multi_select[s] = 1;
                        l.marks[s][0] = 0x4;
                      },
                      2, SCENE_SELECTION},
           state_case{"unmarked selection under marks",
                      [](form_lists& l, uint64_t s) {
                        l.multi_select[s] = 1;
                        l.marks[s][0] = 0x4;
                      },
                      0, SCENE_FIELD},
           state_case{"a separator has no fill",
                      [](form_lists& l, uint64_t s) {
                        l.separator_maps[s] = separators;
                        l.selected[s] = 3;
                      },
                      3, SCENE_FIELD},
       }) {
    SCOPED_TRACE(k.what);
    form_lists& l = lists();
    l.selected[slot()] = 0;
    l.hover_list = l.hover_row = 0;
    l.multi_select[slot()] = 0;
    l.marks[slot()][0] = 0;
    l.separator_maps[slot()] = nullptr;
    k.set(l, slot());
    form_paint_frame();
    EXPECT_EQ(at(x() + nw() - 30, list_rows_area_top(slot()) + k.row * 28 + 3), seen(k.want));
  }
}

TEST_F(ListPaint, SelectionBarOnlyWhenAccentAndSelectionDiffer) {
  start();
  const uint64_t bar_x = x() + 6, mid = list_rows_area_top(slot()) + 26;
  form_paint_frame();
  EXPECT_EQ(at(bar_x, mid), seen(SCENE_ACCENT));
  uint32_t* palette = frame_theme()->palette;
  const uint32_t accent = palette[SCENE_ACCENT];
  palette[SCENE_ACCENT] = palette[SCENE_SELECTION];
  form_paint_frame();
  EXPECT_EQ(at(bar_x, mid), seen(SCENE_SELECTION));
  palette[SCENE_ACCENT] = accent;
}

TEST_F(ListPaint, ThumbOnlyWhileRowsAreOutOfSight) {
  two_line = false;
  text = nullptr;
  cells = &list_empty_cell;
  struct thumb_case {
    uint64_t rows, shown;
    bool thumb;
  };
  for (const thumb_case& k : {thumb_case{10, 4, true}, thumb_case{4, 4, false},
                              thumb_case{3, 4, false}}) {
    SCOPED_TRACE(std::to_string(k.rows) + " of " + std::to_string(k.shown));
    TearDown();
    SetUp();
    text = nullptr;
    two_line = false;
    rows = k.rows;
    h = k.shown * 28;
    start();
    lists().selected[slot()] = FORM_NONE;
    form_paint_frame();
    const uint64_t top = list_rows_area_top(slot());
    EXPECT_EQ(at(x() + nw() - 4, top + 5) != seen(SCENE_FIELD), k.thumb);
  }
}

TEST_F(ListPaint, NodeLowerThanItsHeaderShowsNoRows) {
  text = nullptr;
  header = true;
  two_line = false;
  h = 20;
  start();
  ASSERT_EQ(list_visible_rows(slot(), form_node_h(node)), 0u);
  form_paint_frame();
  // Row 0 is selected, but nothing below the node shows it.
  EXPECT_EQ(at(x() + nw() / 2, y() + 28 + 2 + 10), seen(SCENE_WINDOW));
  EXPECT_EQ(at(x() + nw() / 2, y() + 10), seen(SCENE_FACE));
}

TEST_F(ListPaint, DropTargetOutlinesItsRowWhileVisible) {
  start_one_line("a\nb\nc\nd\ne\nf\n", 260, 4);
  const uint64_t top = list_rows_area_top(slot());
  struct target_case {
    uint64_t first, row;
    bool outlined;
  };
  for (const target_case& k : {target_case{0, 2, true}, target_case{3, 2, false},
                               target_case{1, 4, true}, target_case{0, 4, false}}) {
    SCOPED_TRACE(std::to_string(k.first) + " " + std::to_string(k.row));
    lists().first_row[slot()] = k.first;
    lists().drop_target_list = slot();
    lists().drop_target_row = k.row;
    form_paint_frame();
    const uint64_t row_top = top + (k.row - std::min(k.row, k.first)) * 28;
    // The outline's left side, two pixels wide, half way down the row.
    const uint32_t p = at(x() + 4 + 1, row_top + 14);
    EXPECT_EQ(p == seen(SCENE_ACCENT), k.outlined);
  }
}

TEST_F(ListPaint, ProgressCellsShowAsBarsOrTints) {
  start_one_line("a\tb\nc\td\n", 242, 4);  // two columns of 120
  list_progress_cells& p = list_progress_for_tests();
  p.list_id = LIST;
  p.columns[0] = 1;
  p.bar_mode = 1;
  p.values[0][0] = 501;   // half
  p.values[1][0] = 1000;  // past the danger mark
  form_paint_frame();
  // A track of 100 under the column, the fill half of it.
  const uint64_t top = list_rows_area_top(slot()), col = x() + 120;
  const uint64_t bar_y = top + 28 - 11 + 3;
  EXPECT_EQ(at(col + 10 + 20, bar_y), seen(SCENE_ACCENT));
  EXPECT_EQ(at(col + 10 + 80, bar_y), seen(SCENE_BORDER));
  EXPECT_EQ(at(col + 10 + 80, bar_y + 28), seen(SCENE_DANGER));
  p.bar_mode = 0;
  form_paint_frame();
  EXPECT_NE(at(col + 60, top + 4), seen(SCENE_FIELD));
  EXPECT_EQ(at(x() + 60, top + 4), seen(SCENE_FIELD));  // column 0 shows none
}

TEST_F(ListPaint, RowIconsDrawInTheirBox) {
  start();
  struct icon_case {
    const char* what;
    uint64_t icon, row_height;
    uint32_t colour;       // at the probe, 0xRRGGBB
    uint64_t probe_dx, probe_dy;  // from the box's left edge and the row's top
  };
  for (const icon_case& k : {
           // 22-pixel box in a 28-pixel row, 3 below its top; 32 in a 52-pixel row, 10 below.
           icon_case{"tile, short row", TILE_BLUE, 28, TILE_BLUE, 1 + 2, 3 + 11},
           icon_case{"tile, tall row", TILE_GREEN, 52, TILE_GREEN, 1 + 2, 10 + 16},
           icon_case{"tile below its box", TILE_GREEN, 52, 0, 1 + 2, 10 + 33},
           icon_case{"box no taller than the row", TILE_BLUE, 16, TILE_BLUE, 1 + 2, 15},
       }) {
    SCOPED_TRACE(k.what);
    frame_clear();
    list_draw_row_icon(k.icon, 40, 100, k.row_height, nullptr, false);
    const uint32_t want = k.colour ? k.colour : seen(SCENE_WINDOW);
    EXPECT_EQ(at(40 + k.probe_dx, 100 + k.probe_dy), want);
  }
  frame_clear();
  const std::vector<uint32_t> clear(back(), back() + W * H);
  list_draw_row_icon(0, 40, 100, 52, "x", false);
  EXPECT_TRUE(std::equal(clear.begin(), clear.end(), back()));
}

// A symbol record of one colour in bytes of its own, registered as icon bytes.
struct one_colour_record {
  std::vector<uint8_t> bytes;
  one_colour_record(uint32_t w, uint32_t h, uint32_t rgb)
      : bytes(base::SYMBOL_IMAGE_HEADER_BYTES + uint64_t{4} * w * h) {
    std::memcpy(bytes.data(), base::SYMBOL_IMAGE_MAGIC, base::SYMBOL_IMAGE_MAGIC_BYTES);
    std::memcpy(bytes.data() + base::SYMBOL_IMAGE_WIDTH_OFFSET, &w, 4);
    std::memcpy(bytes.data() + base::SYMBOL_IMAGE_HEIGHT_OFFSET, &h, 4);
    for (uint64_t i = base::SYMBOL_IMAGE_HEADER_BYTES; i < bytes.size(); i += 4) {
      const uint8_t rgba[4] = {static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                               static_cast<uint8_t>(rgb), 0xFF};
      std::memcpy(bytes.data() + i, rgba, 4);
    }
    EXPECT_TRUE(gadra::icon_register_range(bytes.data(), bytes.size()));
  }
  uint64_t word() const { return reinterpret_cast<uint64_t>(bytes.data()); }
};

TEST_F(ListPaint, RecordsFillTheBoxOrScaleByWholeFactors) {
  start();
  constexpr uint32_t GREEN = 0x00FF00;
  constexpr uint64_t LEFT = 40, TOP = 100, NONE = 0;
  struct record_case {
    uint32_t w, h;
    uint64_t x0, y0, x1, y1;  // the green box from the column's edge and the row's top; 0: none
  };
  // A 52-pixel row at scale 1: a box of 32 from 10 below the row's top, a pixel in.
  for (const record_case& k : {
           record_case{48, 48, 5, 10, 37, 42},  // full size: drawn 32 x 32, 4 further in
           record_case{16, 16, 1, 10, 33, 42},  // doubled
           record_case{48, 20, 1, 16, 49, 36},  // factor 1, centred down only
           record_case{65, 65, NONE, NONE, NONE, NONE},
       }) {
    SCOPED_TRACE(std::to_string(k.w) + " x " + std::to_string(k.h));
    const one_colour_record r(k.w, k.h, GREEN);
    frame_clear();
    list_draw_row_icon(r.word(), LEFT, TOP, 52, "label", false);
    const ink g = ink_in(0, 0, W, H, [](uint32_t p) { return p == GREEN; });
    if (k.x1 == NONE) {
      EXPECT_EQ(g.x1, 0u);
      continue;
    }
    EXPECT_EQ(g.x0, LEFT + k.x0);
    EXPECT_EQ(g.y0, TOP + k.y0);
    EXPECT_EQ(g.x1, LEFT + k.x1);
    EXPECT_EQ(g.y1, TOP + k.y1);
  }
}

TEST_F(ListPaint, TileLetterIsTheWholeFirstCharacterUpperCased) {
  start();
  // The tile drawn with a label, as the pixels of its box.
  const auto tile = [](const char* label) {
    frame_clear();
    list_draw_row_icon(TILE_BLUE, 40, 100, 52, label, false);
    std::vector<uint32_t> box;
    for (uint64_t py = 100; py < 152; py++)
      for (uint64_t qx = 40; qx < 80; qx++) box.push_back(at(qx, py));
    return box;
  };
  const std::vector<uint32_t> bare = tile(nullptr);
  EXPECT_EQ(bare, tile(""));
  EXPECT_NE(tile("m"), bare);
  EXPECT_EQ(tile("mail"), tile("M"));
  EXPECT_EQ(tile("\xC3\xA9t\xC3\xA9"), tile("\xC3\xA9"));  // é is left as it is
  EXPECT_EQ(tile("\xD8\xB9\xD8\xB1\xD8\xA8"), tile("\xD8\xB9"));  // an Arabic-led label
  EXPECT_NE(tile("\xD8\xB9"), tile("\xD8"));  // a lone lead byte would show another mark
}

TEST_F(ListPaint, SecondLinesAndHeadersWriteTraceLines) {
  static const uint64_t row_icons[6] = {TILE_BLUE, TILE_BLUE, TILE_BLUE,
                                        TILE_BLUE, TILE_BLUE, TILE_BLUE};
  icons = row_icons;
  start();
  EXPECT_EQ(painted_lines(), "");  // tracing is off
  trace_on();
  list_select(LIST, 1);
  const std::string out = painted_lines();
  const uint64_t top = list_rows_area_top(slot());
  const char* seconds[3] = {"Browse the disk", "Read your mail", "Write things down"};
  std::string want;
  for (uint64_t r = 0; r < 3; r++) {
    const uint32_t fg =
        frame_theme()->palette[r == 1 ? SCENE_SELECTION_TEXT : SCENE_TEXT_SECONDARY];
    const uint32_t bg = frame_theme()->palette[r == 1 ? SCENE_SELECTION : SCENE_FIELD];
    const int64_t tw = glyph_text_width(FAMILY_SANS, 12, seconds[r], std::strlen(seconds[r]));
    // The text starts 46 pixels right of a list without icons; the second line 46 below the top.
    want += "gadra: text2 win=" + std::to_string(frame_window()) + " kind=5 x=" +
            std::to_string(x() + 10 + 46) + " base=" + std::to_string(top + 52 * r + 46) +
            " fg=" + std::to_string(as_seen(fg)) + " bg=" + std::to_string(as_seen(bg)) +
            " tw=" + std::to_string(tw) + " ax=10 ay=10 px=12 t=" + seconds[r] + "\n";
  }
  EXPECT_EQ(out, want);
}

TEST_F(ListPaint, HeaderTraceLineSitsOnTheLabelBaseline) {
  text = nullptr;
  header = true;
  two_line = false;
  columns = 1;
  static const list_cell_hook named{[](uint64_t row, uint64_t, const list_cell_hook*) {
    return row == FORM_NONE ? "Name" : "";
  }};
  cells = &named;
  h = 4 * 28;
  start();
  trace_on();
  const std::string out = painted_lines();
  const int64_t ascent = glyph_ascent(FAMILY_SANS, 15);
  const uint64_t base = y() + 2 + static_cast<uint64_t>(ascent + 24) / 2;
  EXPECT_NE(out.find(" kind=5 x=" + std::to_string(x() + 10) + " base=" + std::to_string(base) +
                     " fg="),
            std::string::npos)
      << out;
  EXPECT_NE(out.find(" px=15 t=Name\n"), std::string::npos) << out;
}

TEST_F(ListPaint, TraceLineBlanksControlBytesAndStaysInItsBuffer) {
  start();
  trace_on();
  struct line_case {
    const char* what;
    std::string text, want_tail;
  };
  const std::string long_text(400, 'q');
  for (const line_case& k : {line_case{"tab and newline", "a\tb\nc", " t=a b c\n"},
                             line_case{"empty", "", ""}}) {
    SCOPED_TRACE(k.what);
    ::testing::internal::CaptureStdout();
    list_dump_cell(1, 2, 0, 0, 12, k.text.c_str());
    const std::string out = ::testing::internal::GetCapturedStdout();
    if (k.want_tail.empty()) {
      EXPECT_EQ(out, "");
    } else {
      ASSERT_GE(out.size(), k.want_tail.size());
      EXPECT_EQ(out.substr(out.size() - k.want_tail.size()), k.want_tail);
    }
  }
  ::testing::internal::CaptureStdout();
  list_dump_cell(1, 2, 0, 0, 12, long_text.c_str());
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.size(), 317u);  // 316 bytes and the LF
  EXPECT_EQ(out.back(), '\n');
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1);
}

TEST(ListBaseline, CentresTheLineByPerMille) {
  struct baseline_case {
    uint64_t top, height, size, want;
  };
  // top + (height * 500 + size * 318 + 500) / 1000
  for (const baseline_case& k : {baseline_case{0, 28, 15, 19}, baseline_case{100, 44, 13, 126},
                                 baseline_case{0, 0, 0, 0}, baseline_case{10, 1, 1, 11}}) {
    EXPECT_EQ(scroll_text_baseline(k.top, k.height, k.size), k.want)
        << k.top << " " << k.height << " " << k.size;
  }
}

#if SM_HAVE_FREETYPE
// The width of the text in DejaVu Sans at px pixels by FreeType's unhinted advances and kerning.
double freetype_width(const std::string& text, uint64_t px) {
  const std::string path = std::string(SM_BINARY_DIR) + "/demo-root/lib/sans.ttf";
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  double w = 0;
  if (FT_Init_FreeType(&library) == 0 && FT_New_Face(library, path.c_str(), 0, &face) == 0 &&
      FT_Set_Pixel_Sizes(face, 0, FT_UInt(px)) == 0) {
    FT_UInt previous = 0;
    for (unsigned char ch : text) {  // ASCII texts only
      const FT_UInt glyph = FT_Get_Char_Index(face, ch);
      if (previous && FT_HAS_KERNING(face)) {
        FT_Vector k;
        FT_Get_Kerning(face, previous, glyph, FT_KERNING_UNFITTED, &k);
        w += k.x / 64.0;
      }
      if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_HINTING) == 0) {
        w += face->glyph->linearHoriAdvance / 65536.0;
      }
      previous = glyph;
    }
  }
  if (face) FT_Done_Face(face);
  if (library) FT_Done_FreeType(library);
  return w;
}
#endif

class ListFit : public ShotHost {
 protected:
  void SetUp() override {
    ShotHost::SetUp();
    open_app(W, H);
  }
};

TEST_F(ListFit, CutsAtACharacterWithAnEllipsisThatFits) {
  struct fit_case {
    const char* what;
    std::string text;
    uint64_t width, size;
    bool cut;
  };
  const std::string long_text(256, 'a'), just_short(255, 'a');
  for (const fit_case& k : {
           fit_case{"nine letters in 40", "Wonderful", 40, 15, true},
           fit_case{"width below 24", "Wonderful", 23, 15, false},
           fit_case{"256 bytes", long_text, 100, 15, false},
           fit_case{"255 bytes", just_short, 100, 15, true},
           fit_case{"fits", "Mail", 100, 15, false},
           fit_case{"empty", "", 100, 15, false},
           fit_case{"not even the ellipsis", "Wonderful", 30, 40, false},
           fit_case{"two-byte letters", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 40, 15,
                    true},
           fit_case{"Arabic", "\xD8\xB9\xD8\xB1\xD8\xA8\xD9\x8A\xD8\xA9\xD8\xB9\xD8\xB1", 30, 15,
                    true},
       }) {
    SCOPED_TRACE(k.what);
    const char* out = list_fit_text(k.text.c_str(), k.width, k.size);
    if (!k.cut) {
      EXPECT_EQ(out, k.text.c_str());
      continue;
    }
    const std::string fitted = out;
    ASSERT_GE(fitted.size(), 3u);
    const std::string kept = fitted.substr(0, fitted.size() - 3);
    EXPECT_EQ(fitted.substr(kept.size()), "...");
    EXPECT_EQ(k.text.compare(0, kept.size(), kept), 0);
    // Never inside a character: the next byte of the text starts one.
    EXPECT_NE(static_cast<uint8_t>(k.text[kept.size()]) & 0xC0, 0x80);
    EXPECT_LE(glyph_text_width(FAMILY_SANS, k.size, out, fitted.size()),
              static_cast<int64_t>(k.width));
  }
}

#if SM_HAVE_FREETYPE
TEST_F(ListFit, NineLettersFitByFreeTypeAdvances) {
  const std::string fitted = list_fit_text("Wonderful", 40, 15);
  ASSERT_EQ(fitted.substr(fitted.size() - 3), "...");
  // Half a pixel for rounding the pen positions.
  EXPECT_LE(freetype_width(fitted, 15), 40.5) << fitted;
  // The longest such prefix: one letter more would not fit.
  const std::string longer = std::string("Wonderful").substr(0, fitted.size() - 2) + "...";
  EXPECT_GT(freetype_width(longer, 15), 39.5) << longer;
}
#endif

}  // namespace
