// The gallery's second page: the kinds drawn from geometry and parameter arrays rather than from
// text alone, each in the states that tell its parts apart. Rows of dragged list rows show the
// drag tooltip (drag and drop is switched on here, as nothing in the system does); with the menu
// switch a popup menu of the menu bar opens as its own window, as nothing in the system does
// either.
#include <cstdint>

#include "base/syscall.h"
#include "gadra/events.h"
#include "gadra/loop.h"
#include "gadra/paint_chart.h"
#include "gadra/paint_image.h"
#include "gadra/paint_ops.h"
#include "gadra/paint_tabs.h"
#include "gadra/tables.h"
#include "gadra/windows.h"
#include "gallery_page.h"

namespace gallery {
namespace {

using namespace gadra;

// Client pixels at UI scale 1.
enum view : uint64_t {
  TABS_ONE, TABS_TWO, SCROLL, MENU_BAR, DROPDOWN, SEPARATOR, TILE_TOP, TILE_LEFT, TILE_RIGHT,
  TILE_BOTTOM, CARD, CHART, CHART_FLAGS, DRAG_LIST, IMAGE_PLAIN, IMAGE_TURNED, IMAGE_HALF,
  IMAGE_SELECT, IMAGE_PANNED, VIEW_COUNT,
};

const sample VIEWS[VIEW_COUNT] = {
    {KIND_TAB_STRIP, 10, 10, 280, 0, WF_FOCUSABLE, "General\nDisplay\nSound"},
    {KIND_TAB_STRIP, 300, 10, 200, 0, WF_FOCUSABLE, "Alpha\nBeta\nGamma\nDelta\nEpsilon"},
    {KIND_SCROLLBAR, 570, 10, 0, 110, 0, nullptr},
    {KIND_MENU_BAR, 10, 70, 280, 24, 0, "File\nEdit\nView\nHelp"},
    {KIND_DROPDOWN, 300, 66, 150, 28, WF_FOCUSABLE, "Small\nMedium\nLarge"},
    {KIND_SEPARATOR, 460, 76, 100, 8, 0, nullptr},
    {KIND_TILE, 10, 106, 135, 60, 0, nullptr},
    {KIND_TILE, 150, 106, 135, 60, 0, nullptr},
    {KIND_TILE, 290, 106, 135, 60, 0, nullptr},
    {KIND_TILE, 430, 106, 135, 60, 0, nullptr},
    {KIND_CARD, 10, 176, 120, 80, 0, nullptr},
    {KIND_CHART, 140, 176, 200, 80, 0, nullptr},
    {KIND_CHART, 350, 176, 100, 80, 0, nullptr},
    {KIND_LIST, 460, 176, 130, 80, WF_FOCUSABLE, "Report.txt\nPhotos\nMusic"},
    {KIND_IMAGE_VIEW, 10, 266, 110, 104, 0, nullptr},
    {KIND_IMAGE_VIEW, 130, 266, 110, 104, 0, nullptr},
    {KIND_IMAGE_VIEW, 250, 266, 110, 104, 0, nullptr},
    {KIND_IMAGE_VIEW, 370, 266, 110, 104, WF_FOCUSABLE, nullptr},
    {KIND_IMAGE_VIEW, 490, 266, 100, 104, 0, nullptr},
};

// The picture of every image view: red rising to the right, green downwards, a column of
// half-transparent pixels and one of transparent pixels at the right end.
constexpr uint64_t IMAGE_W = 48, IMAGE_H = 32;
constexpr uint64_t HALF_FROM = 36, CLEAR_FROM = 42;
uint32_t image[IMAGE_W * IMAGE_H];

void make_image() {
  for (uint64_t y = 0; y < IMAGE_H; ++y)
    for (uint64_t x = 0; x < IMAGE_W; ++x) {
      const uint32_t alpha = x >= CLEAR_FROM ? 0 : x >= HALF_FROM ? 0x80 : 0xFF;
      const uint32_t red = uint32_t(x * 255 / (IMAGE_W - 1)), green = uint32_t(y * 255 / (IMAGE_H - 1));
      image[y * IMAGE_W + x] = alpha << 24 | red << 16 | green << 8 | 0x40;
    }
}

struct image_setting {
  uint64_t zoom, turns;
  int64_t pan_x, pan_y;
  uint64_t mode;
};
const image_setting IMAGES[] = {
    {100, 0, 0, 0, 0}, {200, 1, 0, 0, 0}, {50, 2, 0, 0, 0}, {200, 0, 0, 0, IMAGE_MODE_SELECT},
    {300, 0, -40, -20, 0},
};

// Tile colours: ground, window fill, title, title line, body, border, bar, -, button, then the
// radii, the shadow, the bar's edge, its mark, the label and the label's own colour.
int64_t tiles[4][TILE_PARAM_COUNT];
const char* const TILE_LABELS[] = {"Top", "Left", "Right", "Low"};
const int64_t TILE_BARS[] = {TILE_BAR_TOP, TILE_BAR_LEFT, TILE_BAR_RIGHT, 0};

void make_tiles() {
  const int64_t colours[] = {0xE6E1D8, 0xFCFCFC, 0x2D5BBE, 0xFFFFFF, 0x3C3C3C,
                             0x8C7A66, 0x2E8B57, 0,        0xC8D4F0};
  for (uint64_t t = 0; t < 4; ++t) {
    for (uint64_t i = 0; i < 9; ++i) tiles[t][i] = colours[i];
    tiles[t][9] = 3;
    tiles[t][10] = 2;
    tiles[t][11] = 25;
    tiles[t][12] = TILE_BARS[t];
    tiles[t][13] = t % 2 == 0;  // top and right centred
    tiles[t][14] = int64_t(reinterpret_cast<uintptr_t>(TILE_LABELS[t]));
    tiles[t][15] = t == 3;
    tiles[t][16] = 0xA03020;
  }
}

// Two series over 30 points, the first a wave, the second a slope; and one read as 0 or 1.
constexpr uint64_t CHART_POINTS_N = 30;
uint64_t wave[CHART_POINTS_N], slope[CHART_POINTS_N], flags[CHART_POINTS_N];
int64_t chart[CHART_PARAM_COUNT], chart_flags[CHART_PARAM_COUNT];

void make_charts() {
  const uint64_t shape[] = {50, 70, 85, 95, 100, 95, 85, 70, 50, 30, 15, 5, 0, 5, 15, 30};
  for (uint64_t i = 0; i < CHART_POINTS_N; ++i) {
    wave[i] = shape[i % 16] + (i > 20 ? 40 : 0);  // past the maximum from point 21 on
    slope[i] = i * 100 / CHART_POINTS_N;
    flags[i] = i % 3 == 0 ? 0 : i % 3 == 1 ? 1 : 7;
  }
  const int64_t words[] = {int64_t(CHART_POINTS_N), int64_t(CHART_POINTS_N - 1),
                           int64_t(reinterpret_cast<uintptr_t>(wave)),
                           int64_t(reinterpret_cast<uintptr_t>(slope)), 100};
  for (uint64_t i = 0; i < CHART_PARAM_COUNT; ++i) chart[i] = words[i];
  chart_flags[CHART_POINTS] = int64_t(CHART_POINTS_N);
  chart_flags[CHART_RANGE] = int64_t(CHART_POINTS_N - 1);
  chart_flags[CHART_SERIES1] = int64_t(reinterpret_cast<uintptr_t>(flags));
}

uint8_t drag_bits[1] = {0b1};

void set_words(uint64_t id, uint64_t v, uint64_t s) {
  switch (v) {
    case TABS_ONE:
    case TABS_TWO:
      widget_set(id, WD_VALUE, v == TABS_ONE ? 1 : 3);
      widget_set(id, WD_H, wpaint_tab_strip_height(id, widget_get(id, WD_W)));
      break;
    case SCROLL:
      widget_set(id, WD_W, wpaint_scrollbar_width());
      widget_set(id, WD_VALUE, 3);
      widget_set(id, WD_FIRST_ROW, 10);
      widget_set(id, WD_LINES, 40);
      break;
    case MENU_BAR: widget_set(id, WD_VALUE, 2); break;
    case DROPDOWN: widget_set(id, WD_VALUE, 1); break;
    case TILE_TOP:
    case TILE_LEFT:
    case TILE_RIGHT:
    case TILE_BOTTOM:
      widget_set(id, WD_PARAMS, reinterpret_cast<uint64_t>(tiles[v - TILE_TOP]));
      widget_set(id, WD_VALUE, v == TILE_LEFT);
      break;
    case CHART: widget_set(id, WD_PARAMS, reinterpret_cast<uint64_t>(chart)); break;
    case CHART_FLAGS: widget_set(id, WD_PARAMS, reinterpret_cast<uint64_t>(chart_flags)); break;
    case DRAG_LIST:
      widget_set(id, WD_LINES, 3);
      widget_set(id, WD_SELECTION, reinterpret_cast<uint64_t>(drag_bits));
      widget_set(id, WD_SELECTION_BITS, 3);
      break;
    default:
      if (v >= IMAGE_PLAIN) {
        const image_setting& m = IMAGES[v - IMAGE_PLAIN];
        const uint64_t words[][2] = {
            {WD_IMAGE_PIXELS, reinterpret_cast<uint64_t>(image)}, {WD_IMAGE_W, IMAGE_W},
            {WD_IMAGE_H, IMAGE_H}, {WD_ZOOM, m.zoom * s}, {WD_ROTATION, m.turns},
            {WD_PAN_X, uint64_t(m.pan_x * int64_t(s))}, {WD_PAN_Y, uint64_t(m.pan_y * int64_t(s))},
            {WD_IMAGE_MODE, m.mode}};
        for (const auto& w : words) widget_set(id, w[0], w[1]);
      }
  }
}

// Three items below the menu bar's second item, as a menu that item opened would stand.
constexpr uint64_t MENU_W = 160, MENU_ITEMS = 3;
const char MENU_TEXT[] = "Undo\nCut\nPaste";

bool open_menu(uint64_t window, uint64_t owner, uint64_t s) {
  const uint64_t h = MENU_ITEMS * (wpaint_row_height() + 2) + 4;
  const uint64_t x = win_get(window, WIN_SCREEN_X) + 60 * s;
  const uint64_t y = win_get(window, WIN_SCREEN_Y) + 94 * s;
  const uint64_t menu = win_create(x, y, MENU_W * s, h, nullptr, WTYPE_MENU);
  if (win_is_none(menu)) return false;
  win_set(menu, WIN_MENU_HOVER, 0);
  win_set(menu, WIN_MENU_ITEMS, reinterpret_cast<uint64_t>(MENU_TEXT));
  win_set(menu, WIN_MENU_COUNT, MENU_ITEMS);
  win_set(menu, WIN_MENU_OWNER, owner);
  wloop_set_context_menu_for_tests(menu);
  print_field("gallery: menu window x=", x);
  print_field(" y=", y);
  print_field(" w=", MENU_W * s);
  print_field(" h=", h);
  base::sys_print_newline();
  return true;
}

}  // namespace

bool build_views(uint64_t window, uint64_t s, bool menu) {
  make_image();
  make_tiles();
  make_charts();
  wevent_set_drag_drop_for_tests(true);
  uint64_t owner = WIDGET_NONE;
  for (uint64_t v = 0; v < VIEW_COUNT; ++v) {
    const uint64_t id = add(VIEWS[v], s);
    if (widget_is_none(id)) return false;
    set_words(id, v, s);
    if (v == MENU_BAR) owner = id;
    report(window, id, v);
  }
  return !menu || open_menu(window, owner, s);
}

}  // namespace gallery
