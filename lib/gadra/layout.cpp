// Containers and placement. A container's words are read into a record, the widget's box is
// worked out by the container's kind, and the moved cursor is written back.
#include "gadra/layout.h"

#include <algorithm>

#include "gadra/paint_tabs.h"
#include "gadra/tables.h"
#include "gadra/wrect.h"

namespace gadra {
namespace {

// The height of a widget that asks for none.
constexpr uint64_t DEFAULT_HEIGHT = 24;
// The cell width of a grid without columns, each of whose widgets then starts a row.
constexpr uint64_t GRID_EMPTY_CELL = 40;

// Placement state shared by the calls below. Creating a container sets the first two, while the
// spacing waits for the next widget placed in a container.
struct layout_state {
  uint64_t current_window;
  uint64_t current_container;
  uint64_t pending_spacing;
};

// Only the container needs a value here: the other two start at 0, but container 0 may be a real
// one.
constexpr layout_state START{.current_container = CONTAINER_NONE_WORD};
layout_state s = START;

// A working copy of one table row. Moving the cursor in it changes nothing in the table until
// store_cursor runs.
struct container {
  uint64_t kind, x, y, w, h, padding, gap, columns;
  uint64_t cursor_x, cursor_y, counter, row_h;
};

// The words must stand in the order of the struct's members: all have the same type, so a swapped
// pair would still compile.
container load(uint64_t index) {
  auto word = [index](uint64_t w) { return widget_container_get(index, w); };
  return {word(CT_KIND),     word(CT_X),        word(CT_Y),        word(CT_W),
          word(CT_H),        word(CT_PADDING),  word(CT_GAP),      word(CT_COLUMNS),
          word(CT_CURSOR_X), word(CT_CURSOR_Y), word(CT_COUNTER),  word(CT_ROW_H)};
}

// Writes only the four words that placement moves; position, size and padding stay as the table
// has them.
void store_cursor(uint64_t index, const container& c) {
  widget_container_set(index, CT_CURSOR_X, c.cursor_x);
  widget_container_set(index, CT_CURSOR_Y, c.cursor_y);
  widget_container_set(index, CT_COUNTER, c.counter);
  widget_container_set(index, CT_ROW_H, c.row_h);
}

// Padding counts on both sides: a width of 200 with padding 8 leaves 184.
uint64_t inner_width(const container& c) { return sat_sub(c.w, 2 * c.padding); }
uint64_t inner_height(const container& c) { return sat_sub(c.h, 2 * c.padding); }

// Sizes snapped to the 4-pixel grid, or taken as they are for a widget of exact size.
struct snap {
  bool exact;
  uint64_t down(uint64_t v) const { return exact ? v : round_down4(v); }
  uint64_t up(uint64_t v) const { return exact ? v : round_up4(v); }
};

struct wanted {
  uint64_t w, h;  // preferred size, 0 = none
  snap grid;
  uint64_t height() const { return h ? grid.up(h) : DEFAULT_HEIGHT; }
};

// A tab strip takes the height its rows need at the width here. A wrapping label will take the
// height its painter gives for the width; until that painter exists it is as high as any other
// widget.
wrect place_in_column(container& c, const wanted& p, uint64_t id) {
  // The widget fills the column unless it prefers less: with 203 inside, the width is 200, a
  // preferred 90 gives 92, and a preferred 300 still gives 200.
  uint64_t w = p.grid.down(inner_width(c));
  if (p.w && p.grid.up(p.w) < w) w = p.grid.up(p.w);
  uint64_t h = p.height();
  // Needs the final width, so it comes after the narrowing above, and it overrides any preferred
  // height.
  if (widget_get(id, WD_KIND) == KIND_TAB_STRIP) h = round_up4(wpaint_tab_strip_height(id, w));
  const wrect r = wrect_box(c.cursor_x, c.cursor_y, w, h);
  c.cursor_y = r.y1 + c.gap;
  return r;
}

wrect place_in_row(container& c, const wanted& p) {
  // Room from the cursor to the inner right edge: x 0, width 300, padding 8 and cursor 200 leave
  // 92.
  const uint64_t rest = sat_sub(sat_sub(c.x + c.w, c.padding), c.cursor_x);
  uint64_t w = p.grid.up(p.w);
  // Without a preferred width the widget takes all the room left, and a wider wish is cut to it. A
  // row does not wrap.
  if (!p.w || p.grid.down(rest) < w) w = p.grid.down(rest);
  uint64_t h = p.height();
  // The default height remains only in a row with no inner height.
  if (!p.h && inner_height(c) != 0) h = p.grid.down(inner_height(c));
  const wrect r = wrect_box(c.cursor_x, c.cursor_y, w, h);
  c.cursor_x = r.x1 + c.gap;
  return r;
}

// Solves columns * cell + (columns - 1) * gap = inner width. For 200 inside, gap 8 and 3 columns:
// 208 / 3 = 69, less 8 is 61, snapped to 60. A gap as large as the cell is not taken off, since
// nothing would be left or the subtraction would wrap.
uint64_t grid_cell(const container& c) {
  if (c.columns == 0) return GRID_EMPTY_CELL;
  uint64_t cell = (inner_width(c) + c.gap) / c.columns;
  if (c.gap < cell) cell -= c.gap;
  return round_down4(cell);
}

// The preferred width is ignored; only the height comes from the widget.
wrect place_in_grid(container& c, const wanted& p) {
  const uint64_t cell = grid_cell(c);
  const wrect r = wrect_box(c.cursor_x, c.cursor_y, cell, p.height());
  c.row_h = std::max(c.row_h, p.height());
  c.counter++;
  // With 0 columns this is false at once, so each widget ends its row.
  if (c.counter < c.columns) {
    c.cursor_x = r.x1 + c.gap;
  } else {
    c.counter = 0;
    c.cursor_x = c.x + c.padding;
    // The tallest widget of the row decides where the next one starts, so row_h is cleared only
    // afterwards.
    c.cursor_y += c.row_h + c.gap;
    c.row_h = 0;
  }
  return r;
}

}  // namespace

uint64_t widget_container_create(uint64_t window, uint64_t kind, uint64_t x, uint64_t y,
                                 uint64_t w, uint64_t h, uint64_t padding, uint64_t gap,
                                 uint64_t columns) {
  const uint64_t index = widget_container_take_row();
  if (container_is_none(index)) return CONTAINER_NONE;
  widget_container_set(index, CT_KIND, kind);
  widget_container_set(index, CT_X, round_up4(x));
  widget_container_set(index, CT_Y, round_up4(y));
  widget_container_set(index, CT_W, w);
  widget_container_set(index, CT_H, h);
  widget_container_set(index, CT_PADDING, padding);
  widget_container_set(index, CT_GAP, gap);
  widget_container_set(index, CT_COLUMNS, columns);
  widget_container_set(index, CT_WINDOW, window);
  // Reads the position and padding back from the table, so it must follow the writes above.
  widget_container_rewind(index);
  s.current_container = index;
  s.current_window = window;
  return index;
}

uint64_t widget_begin_column(uint64_t window, uint64_t x, uint64_t y, uint64_t w, uint64_t h,
                             uint64_t padding, uint64_t gap) {
  // The column count of 1 is not read when a column places its widgets.
  return widget_container_create(window, CONTAINER_COLUMN, x, y, w, h, padding, gap, 1);
}

void widget_container_rewind(uint64_t index) {
  if (index >= widget_container_count()) return;
  container c = load(index);
  c.cursor_x = c.x + c.padding;
  c.cursor_y = c.y + c.padding;
  c.counter = 0;
  c.row_h = 0;
  store_cursor(index, c);
}

void widget_end_container() { s.current_container = CONTAINER_NONE_WORD; }

void widget_move_container(uint64_t index, uint64_t x, uint64_t y, uint64_t w, uint64_t h) {
  if (index >= widget_container_count()) return;
  widget_container_set(index, CT_X, round_up4(x));
  widget_container_set(index, CT_Y, round_up4(y));
  widget_container_set(index, CT_W, w);
  widget_container_set(index, CT_H, h);
  // The cursor holds window coordinates, not offsets, so it would otherwise still point into the
  // old place.
  widget_container_rewind(index);
}

// Each call moves the cursor on, so placing a widget again without a rewind puts it further along,
// not back in its old spot.
void widget_place(uint64_t id) {
  const uint64_t index = widget_get(id, WD_CONTAINER);
  if (container_is_none(index)) return;
  container c = load(index);
  const uint64_t pw = widget_get(id, WD_PREF_W);
  const uint64_t ph = widget_get(id, WD_PREF_H);
  const snap grid{widget_get(id, WD_KIND) == KIND_CANVAS};
  wrect r{};
  switch (c.kind) {
    case CONTAINER_COLUMN: r = place_in_column(c, {pw, ph, grid}, id); break;
    case CONTAINER_ROW: r = place_in_row(c, {pw, ph, grid}); break;
    // A grid's cells keep to the grid whatever they hold.
    default: r = place_in_grid(c, {pw, ph, {false}}); break;
  }
  // Added on top of the gap and used once. A widget without a container returned earlier and
  // leaves it pending.
  if (s.pending_spacing) {
    (c.kind == CONTAINER_ROW ? c.cursor_x : c.cursor_y) += s.pending_spacing;
    s.pending_spacing = 0;
  }
  store_cursor(index, c);
  widget_set(id, WD_X, r.x0);
  widget_set(id, WD_Y, r.y0);
  widget_set(id, WD_W, r.x1 - r.x0);
  widget_set(id, WD_H, r.y1 - r.y0);
}

void widget_relayout() {
  // All containers are rewound before any widget is placed, because widgets find their spot only
  // by the cursor their predecessors left.
  for (uint64_t i = 0; i < widget_container_count(); i++) {
    if (widget_container_get(i, CT_W) == 0) {
      widget_container_set(i, CT_W, win_get(widget_container_get(i, CT_WINDOW), WIN_WIDTH));
    }
    widget_container_rewind(i);
  }
  for (uint64_t id = 0; id < widget_count(); id++) {
    // A removed widget moves no cursor, so those after it close up.
    if (!(widget_get(id, WD_FLAGS) & WF_REMOVED)) widget_place(id);
  }
}

uint64_t widget_current_window() { return s.current_window; }
void widget_set_current_window(uint64_t window) { s.current_window = window; }
uint64_t widget_current_container() { return s.current_container; }

void widget_set_next_spacing(uint64_t pixels) { s.pending_spacing = pixels; }

void layout_forget_for_tests() { s = START; }

}  // namespace gadra
