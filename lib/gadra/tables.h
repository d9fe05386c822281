// The widget library's three tables of machine words: the widget table `wd`, the window table and
// the layout-container table, with the bounds-checked accessors every other module goes through,
// and the counts of rows taken so far. An object is named by its row; the table size (or, for the
// current container, the all-ones word) stands for none.
//
// Rows are never freed or reused: the counts only grow, a full table refuses every later
// creation, and a row's words stay 0 from load time until something writes them. Reads out of
// range give 0 and writes out of range are ignored, without a report; a word past the end of its
// row is out of range too (it never reaches into the next row).
#pragma once

#include <cstdint>

namespace gadra {

// ---- the widget table ----

constexpr uint64_t MAXWD = 224;
constexpr uint64_t D_FIELDS = 30;
// The words of the widget table `wd`; the start checks that every row fits.
constexpr uint64_t WD_TABLE_WORDS = MAXWD * D_FIELDS;
constexpr uint64_t WIDGET_NONE = MAXWD;
inline bool widget_is_none(uint64_t id) { return id >= MAXWD; }

// The words of a `widget_record`. Their layout is the interface: painters, handlers and the form
// layer read them by number, so several kinds share a word under different names.
enum widget_word : uint64_t {
  WD_KIND = 0,
  WD_X = 1,  // in the window's client area
  WD_Y = 2,
  WD_W = 3,
  WD_H = 4,
  WD_FLAGS = 5,
  WD_TEXT = 6,  // NUL-terminated UTF-8 of the creator's; the canvas: its 32-bit pixels
  WD_VALUE = 7,
  WD_WINDOW = 8,
  WD_LINES = 9,  // list and table: text lines
  WD_CANVAS_W = 9,
  WD_STEP = 9,    // slider
  WD_PARAMS = 9,  // tile and chart: their parameter words
  WD_FIRST_ROW = 10,  // list and table
  WD_CARET = 10,      // text field: a byte offset
  WD_CANVAS_H = 10,
  WD_ANCHOR = 11,   // text field: the selection anchor
  WD_COLUMNS = 11,  // table
  WD_CANVAS_STRIDE = 11,  // in pixels
  WD_CAPACITY = 12,       // text field: buffer bytes
  WD_ROW_IMAGES = 12,     // list
  WD_COLUMN_WIDTHS = 12,  // table (100 each when absent)
  WD_PREF_W = 13,  // 0 = none
  WD_PREF_H = 14,
  WD_CONTAINER = 15,  // above CONTAINER_LAST = none
  WD_ROW_ICONS = 16,  // list and table
  WD_MIN = 17,        // slider
  WD_MAX = 18,
  WD_IMAGE_PIXELS = 17,  // image view
  WD_IMAGE_W = 18,
  WD_IMAGE_H = 19,
  WD_ZOOM = 20,  // per cent
  WD_PAN_X = 21,
  WD_PAN_Y = 22,
  WD_ROTATION = 23,    // quarter turns 0..3
  WD_IMAGE_MODE = 24,  // 1: a drag selects a rectangle
  WD_SELECTION = 25,   // list and table: the selection bit set
  WD_SELECTION_BITS = 26,
  WD_RANGE_ANCHOR = 27,
  WD_ICON = 28,      // button: an icon code point
  WD_TWO_LINE = 29,  // list: two-line rows when non-zero
  WD_LAST = 29,
};
static_assert(WD_LAST + 1 == D_FIELDS);

enum widget_kind : uint64_t {
  KIND_LABEL = 1,
  KIND_BUTTON = 2,
  KIND_CHECKBOX = 3,
  KIND_TEXT_FIELD = 4,
  KIND_LIST = 5,
  KIND_TABLE = 6,
  KIND_TAB_STRIP = 7,
  KIND_MENU_BAR = 8,
  KIND_DROPDOWN = 9,
  KIND_SEPARATOR = 10,
  KIND_SCROLLBAR = 11,
  KIND_TILE = 12,
  KIND_CARD = 13,
  KIND_CHART = 14,
  KIND_CANVAS = 15,
  KIND_IMAGE_VIEW = 16,
  KIND_SLIDER = 17,
  KIND_EDITOR = 20,
};

enum widget_flag : uint64_t {
  WF_FOCUSABLE = 0x1,
  WF_PRESSED = 0x2,
  WF_HOVERED = 0x4,
  WF_DISABLED = 0x8,
  WF_REMOVED = 0x10,
  WF_SINGLE_CLICK = 0x20,  // a single click on a list or table row activates it
  WF_MASKED = 0x40,        // text field shown as bullets
  WF_WRAP = 0x80,          // label on two lines
  WF_PASSWORD = 0x100,
  WF_ACCENT = 0x200,
  // Hit testing, Tab traversal and the accessibility export treat both alike.
  WF_INERT = WF_DISABLED | WF_REMOVED,
};

// ---- the window table ----

// The system opens one window, with a tooltip and a popup menu at most beside it.
constexpr uint64_t WIN_MAX = 6;
constexpr uint64_t WIN_NONE = WIN_MAX;
constexpr uint64_t WIN_WORDS = 14;
inline bool win_is_none(uint64_t window) { return window >= WIN_MAX; }

// The words of a `win_record`.
enum win_word : uint64_t {
  WIN_HANDLE = 0,  // the host's handle; 0 = closed
  WIN_WIDTH = 1,   // client area
  WIN_HEIGHT = 2,
  WIN_LIB_TYPE = 3,     // win_lib_type
  WIN_MENU_HOVER = 4,   // popup menu: hovered item + 1
  WIN_MENU_ITEMS = 5,   // popup menu: "\n"-separated item text
  WIN_MENU_COUNT = 6,   // popup menu: items
  WIN_DAMAGE_COUNT = 7,  // damage rectangles in use
  WIN_BUFFER = 8,        // own shared pixel buffer, 0 = none
  WIN_BUFFER_BYTES = 9,
  WIN_SPARE = 10,        // no module uses it
  WIN_MENU_OWNER = 11,   // popup menu: the widget its item activates
  WIN_SCREEN_X = 12,
  WIN_SCREEN_Y = 13,
  WIN_LAST = 13,
};
static_assert(WIN_LAST + 1 == WIN_WORDS);

// The library's own window types; the background painter treats 4 as 3.
enum win_lib_type : uint64_t { WTYPE_NORMAL = 0, WTYPE_MENU = 1, WTYPE_DIALOG = 2, WTYPE_TOOLTIP = 3 };

// ---- the layout-container table ----

constexpr uint64_t CONTAINER_MAX = 24;
constexpr uint64_t CONTAINER_LAST = CONTAINER_MAX - 1;
// What a creation on a full table answers.
constexpr uint64_t CONTAINER_NONE = CONTAINER_MAX;
// The current container when there is none: a widget created then is never placed.
constexpr uint64_t CONTAINER_NONE_WORD = ~uint64_t{0};
constexpr uint64_t CONTAINER_WORDS = 13;
inline bool container_is_none(uint64_t index) { return index > CONTAINER_LAST; }

// The words of a `widget_container`.
enum container_word : uint64_t {
  CT_KIND = 0,  // container_kind
  CT_X = 1,     // both stored rounded up to a multiple of 4
  CT_Y = 2,
  CT_W = 3,  // 0: the window's width, taken at the next relayout
  CT_H = 4,
  CT_PADDING = 5,
  CT_GAP = 6,
  CT_COLUMNS = 7,  // grid
  CT_CURSOR_X = 8,
  CT_CURSOR_Y = 9,
  CT_COUNTER = 10,  // grid: widgets in the current row
  CT_ROW_H = 11,    // grid: height of the current row
  CT_WINDOW = 12,
  CT_LAST = 12,
};
static_assert(CT_LAST + 1 == CONTAINER_WORDS);

// Any kind but these two lays out a grid.
enum container_kind : uint64_t { CONTAINER_COLUMN = 1, CONTAINER_ROW = 2, CONTAINER_GRID = 3 };

// ---- accessors ----

uint64_t widget_get(uint64_t id, uint64_t word);
void widget_set(uint64_t id, uint64_t word, uint64_t value);
uint64_t win_get(uint64_t window, uint64_t word);
void win_set(uint64_t window, uint64_t word, uint64_t value);
uint64_t widget_container_get(uint64_t index, uint64_t word);
void widget_container_set(uint64_t index, uint64_t word, uint64_t value);

// Rows taken so far.
uint64_t widget_count();
uint64_t win_count();
uint64_t widget_container_count();

// The next free row, counted as taken; the table's none when it is full.
uint64_t widget_take_row();
uint64_t win_take_row();
uint64_t widget_container_take_row();
// The window count lowered by one when `window` is the last row taken: the one exception to
// counts that only grow, for the library's short-lived popup windows.
void win_give_back_last_row(uint64_t window);

// ---- small operations on words ----

// a - b, or 0 when b is larger.
constexpr uint64_t sat_sub(uint64_t a, uint64_t b) { return b > a ? 0 : a - b; }
constexpr uint64_t round_down4(uint64_t v) { return v & ~uint64_t{3}; }
constexpr uint64_t round_up4(uint64_t v) { return round_down4(v + 3); }
// The bytes before the NUL; 0 for a null text.
uint64_t text_len(const char* text);

// Tests only: every table and count back to its load-time zeros.
void tables_forget_for_tests();

}  // namespace gadra
