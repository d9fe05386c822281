// The widget painters over arbitrary texts: LF, TAB and broken UTF-8 in every kind painted here,
// with caret, anchor, sizes, flags, values and the UI scale from the input, on a small band. Tiles
// and charts take parameter arrays, and image views a picture with its zoom, turns, pan and
// selection, made from the input too. Text fields, tables and the kinds that could reach past
// their right edge (tab strips, menu bars, tiles, charts, image views) never draw right of their
// rectangles; nothing else is asked of the pixels but that the painting stays inside the band's
// memory.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/surface.h"
#include "fuzz_band.h"
#include "fuzz_box_glyphs.h"
#include "gadra/damage.h"
#include "gadra/paint.h"
#include "gadra/paint_chart.h"
#include "gadra/pointer_cells.h"
#include "gadra/tables.h"
#include "gadra/widgets.h"
#include "tarn/text/glyph_cache.h"
#include "theme/metrics.h"

namespace {

constexpr uint64_t BAND_W = 160, BAND_H = 96;
constexpr uint32_t GROUND = 0xAB000000;  // no painter writes a top byte
// Input: kind, flags (2 bytes), x, y, w, h, scale, caret, anchor, value, minimum, maximum, first
// row, then the text.
constexpr uint64_t PREFIX = 13;
constexpr uint64_t KINDS[] = {gadra::KIND_LABEL,     gadra::KIND_BUTTON,     gadra::KIND_CHECKBOX,
                              gadra::KIND_TEXT_FIELD, gadra::KIND_LIST,       gadra::KIND_TABLE,
                              gadra::KIND_SCROLLBAR,  gadra::KIND_SLIDER,     gadra::KIND_TAB_STRIP,
                              gadra::KIND_MENU_BAR,   gadra::KIND_DROPDOWN,   gadra::KIND_SEPARATOR,
                              gadra::KIND_TILE,       gadra::KIND_CARD,       gadra::KIND_CHART,
                              gadra::KIND_IMAGE_VIEW};
// The kinds held inside their rectangles on the right.
constexpr uint64_t CONTAINED[] = {gadra::KIND_TEXT_FIELD, gadra::KIND_TABLE, gadra::KIND_TAB_STRIP,
                                  gadra::KIND_MENU_BAR,   gadra::KIND_TILE,  gadra::KIND_CHART,
                                  gadra::KIND_IMAGE_VIEW};
constexpr uint64_t ROWS = 16;
// Chart series hold this many points; a picture is at most this many pixels a side.
constexpr uint64_t POINTS = 64, PICTURE_SIDE = 8;

uint64_t fuzz_scale = 1;
uint64_t scale_source() { return fuzz_scale; }

uint64_t advance_of(uint64_t size, uint64_t cp) { return (cp % 9 + 1) * size * 8; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < PREFIX) return 0;
  gadra::tables_forget_for_tests();
  gadra::widgets_forget_for_tests();
  gadra::damage_forget_for_tests();
  tarn::glyph_forget_for_tests();
  fuzz::use_box_glyphs<advance_of>();
  fuzz_scale = data[7] % 3 + 1;
  base::surface_get().ui_scale = fuzz_scale;
  theme::theme_set_ui_scale_source(scale_source);

  const std::vector<char> text = [&] {
    std::vector<char> t(data + PREFIX, data + size);
    t.push_back(0);
    return t;
  }();
  uint64_t lines = 1;
  for (char c : text) lines += c == '\n';
  uint64_t images[ROWS], icons[ROWS], widths[ROWS];
  uint8_t bits[ROWS / 8] = {data[2], data[1]};
  for (uint64_t i = 0; i < ROWS; ++i) {
    images[i] = data[i % PREFIX] * 0x10101u;
    icons[i] = (data[(i + 3) % PREFIX] & 1) ? (uint64_t{1} << 63) | 0xE0AC : 0;
    widths[i] = data[(i + 5) % PREFIX];
  }

  const uint64_t window = gadra::win_take_row();
  gadra::win_set(window, gadra::WIN_HANDLE, 1);
  gadra::win_set(window, gadra::WIN_WIDTH, BAND_W);
  gadra::win_set(window, gadra::WIN_HEIGHT, BAND_H);
  const uint64_t id = gadra::widget_take_row();
  const uint64_t kind = KINDS[data[0] % std::size(KINDS)];
  const uint64_t flags = (uint64_t(data[1]) | uint64_t(data[2]) << 8) & ~uint64_t{gadra::WF_REMOVED};
  const uint64_t x = data[3] % 64, y = data[4] % 48, w = data[5] % 96, h = data[6] % 48;
  const uint64_t words[][2] = {
      {gadra::WD_KIND, kind},          {gadra::WD_X, x},          {gadra::WD_Y, y},
      {gadra::WD_W, w},                {gadra::WD_H, h},          {gadra::WD_FLAGS, flags},
      {gadra::WD_TEXT, uint64_t(reinterpret_cast<uintptr_t>(text.data()))},
      {gadra::WD_WINDOW, window},      {gadra::WD_CARET, data[8]}, {gadra::WD_ANCHOR, data[9]},
      {gadra::WD_VALUE, uint64_t(int64_t(int8_t(data[10])))},
      {gadra::WD_MIN, uint64_t(int64_t(int8_t(data[11])))},
      {gadra::WD_MAX, uint64_t(int64_t(int8_t(data[11])) + data[12])},
  };
  for (const auto& word : words) gadra::widget_set(id, word[0], word[1]);
  if (kind == gadra::KIND_LIST || kind == gadra::KIND_TABLE) {
    const uint64_t rows = lines < ROWS ? lines : ROWS;
    gadra::widget_set(id, gadra::WD_LINES, rows);
    gadra::widget_set(id, gadra::WD_FIRST_ROW, data[12] % 4);
    gadra::widget_set(id, gadra::WD_COLUMNS, data[9] % 4);
    gadra::widget_set(id, gadra::WD_ROW_IMAGES,
                      uint64_t(reinterpret_cast<uintptr_t>(kind == gadra::KIND_LIST ? images : widths)));
    gadra::widget_set(id, gadra::WD_ROW_ICONS, uint64_t(reinterpret_cast<uintptr_t>(icons)));
    gadra::widget_set(id, gadra::WD_SELECTION, uint64_t(reinterpret_cast<uintptr_t>(bits)));
    gadra::widget_set(id, gadra::WD_SELECTION_BITS, ROWS);
    gadra::widget_set(id, gadra::WD_TWO_LINE, data[10] & 1);
  }

  // Parameters: chart points and range, series of the input's bytes scaled, a maximum; tile
  // colours, radii, bar and mark from the bytes, its label the text.
  const auto byte = [&](uint64_t i) { return data[i % size]; };
  uint64_t series1[POINTS], series2[POINTS];
  for (uint64_t i = 0; i < POINTS; ++i) {
    series1[i] = uint64_t(byte(i + 13)) * byte(i + 5);
    series2[i] = byte(i + 7);
  }
  int64_t params[gadra::TILE_PARAM_COUNT];
  for (uint64_t i = 0; i < gadra::TILE_PARAM_COUNT; ++i) params[i] = int64_t(int8_t(byte(i + 3))) * 0x10101;
  if (kind == gadra::KIND_CHART) {
    params[gadra::CHART_POINTS] = byte(3) % (POINTS + 1);
    params[gadra::CHART_RANGE] = int8_t(byte(4));
    params[gadra::CHART_SERIES1] = byte(5) & 1 ? int64_t(reinterpret_cast<uintptr_t>(series1)) : 0;
    params[gadra::CHART_SERIES2] = byte(6) & 1 ? int64_t(reinterpret_cast<uintptr_t>(series2)) : 0;
    params[gadra::CHART_MAX] = int64_t(int8_t(byte(8))) * byte(9);
  } else {
    params[9] = byte(9) % 16;
    params[10] = byte(10) % 16;
    params[12] = byte(12) % 5;
    params[13] = byte(11) % 3;
    params[14] = int64_t(reinterpret_cast<uintptr_t>(text.data()));
  }
  // The parameter word is the list's line count of other kinds.
  if (kind == gadra::KIND_CHART || kind == gadra::KIND_TILE)
    gadra::widget_set(id, gadra::WD_PARAMS, uint64_t(reinterpret_cast<uintptr_t>(params)));
  uint32_t picture[PICTURE_SIDE * PICTURE_SIDE];
  for (uint64_t i = 0; i < std::size(picture); ++i)
    picture[i] = uint32_t(byte(i)) << 24 | uint32_t(byte(i + 1)) * 0x10101u;
  if (kind == gadra::KIND_IMAGE_VIEW) {
    const uint64_t image[][2] = {
        {gadra::WD_IMAGE_PIXELS, byte(5) % 8 ? uint64_t(reinterpret_cast<uintptr_t>(picture)) : 0},
        {gadra::WD_IMAGE_W, byte(8) % (PICTURE_SIDE + 1)},
        {gadra::WD_IMAGE_H, byte(9) % (PICTURE_SIDE + 1)},
        {gadra::WD_ZOOM, uint64_t(byte(10)) * byte(11) % 2000},
        {gadra::WD_PAN_X, uint64_t(int64_t(int8_t(byte(12))))},
        {gadra::WD_PAN_Y, uint64_t(int64_t(int8_t(byte(13))))},
        {gadra::WD_ROTATION, uint64_t(byte(14))},
        {gadra::WD_IMAGE_MODE, uint64_t(byte(15) & 1)},
    };
    for (const auto& word : image) gadra::widget_set(id, word[0], word[1]);
    gadra::pointer_cells& cells = gadra::pointer();
    cells.selecting = byte(16) & 1;
    cells.sel_anchor_x = byte(17) % 12;
    cells.sel_anchor_y = byte(18) % 12;
    cells.sel_x = byte(19) % 12;
    cells.sel_y = byte(20) % 12;
  }

  std::vector<uint32_t> band(BAND_W * BAND_H, GROUND);
  fuzz_lay_band(band.data(), BAND_W, BAND_H);
  gadra::wpaint_widget(id);
  if (std::find(std::begin(CONTAINED), std::end(CONTAINED), kind) != std::end(CONTAINED)) {
    for (uint64_t row = 0; row < BAND_H; ++row)
      for (uint64_t col = x + w; col < BAND_W; ++col)
        if (band[row * BAND_W + col] != GROUND) abort();
  }
  return 0;
}
