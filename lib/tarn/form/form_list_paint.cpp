// The list node's paint hook: background, header, the visible rows with their selection, hover,
// progress cells, icons and texts, the drop-target outline, the scroll thumb and the border, all
// drawn from the list's slot. Only the visible rows are walked, so a long list costs what shows.
#include "tarn/form/form_list_paint.h"

#include <algorithm>
#include <cstring>

#include "base/surface.h"
#include "tarn/form/form_build.h"
#include "tarn/form/form_context.h"
#include "tarn/form/form_draw.h"
#include "tarn/form/form_list.h"
#include "tarn/form/form_list_geometry.h"
#include "tarn/form/form_list_marks.h"
#include "tarn/form/form_nodes.h"
#include "tarn/form/form_popup.h"
#include "tarn/form/form_step.h"
#include "tarn/painter.h"
#include "tarn/scene/scroll_view.h"
#include "tarn/text/font_set.h"
#include "tarn/text/glyph_cache.h"
#include "theme/scenetheme.h"

namespace tarn {
namespace {

using namespace theme;

// Logical units.
constexpr int64_t TEXT_INSET = 10, CELL_TRIM = 12, RIGHT_INSET = 14;
constexpr int64_t ROW_INSET = 4, ICON_INSET = 8, INDENT_STEP = 16;
constexpr int64_t FIRST_LINE_DROP = 20, SECOND_LINE_DROP = 46, TWO_LINE_TRIM = 22;
constexpr int64_t TEXT_SIZE = 15, SECOND_LINE_SIZE = 12;
constexpr int64_t CAPTION_INSET = 12, CAPTION_DROP = 8, CAPTION_SIZE = 13;
constexpr int64_t DROP_OUTLINE = 2;
// Progress bars sit at the foot of their cell; tints fill it inside a margin.
constexpr int64_t BAR_INSET = 10, BAR_RISE = 11, BAR_HEIGHT = 6, BAR_RADIUS = 3;
constexpr int64_t TINT_INSET_X = 4, TINT_INSET_Y = 2, TINT_RADIUS = 4;
// Per mille: a full bar, and the value from which it warns in the danger colour.
constexpr uint64_t PROGRESS_FULL = 1000, PROGRESS_DANGER = 899;
// A tint's alpha grows from TINT_ALPHA_MIN with its strength, by TINT_ALPHA_SPAN at full.
constexpr uint64_t TINT_ALPHA_MIN = 20, TINT_ALPHA_SPAN = 90;
constexpr uint32_t THUMB_ALPHA = 0x99000000;
// Used as it is, without sc, so the border does not grow with the scale.
constexpr double BORDER_WIDTH = 1;

painter& app_painter() { return *frame_painter()->paint; }
form_lists& lists() { return form_ctx().lists; }

uint32_t opaque(uint64_t word) { return form_palette_opaque(word); }
// The raw palette word, for the trace lines and for colours that get their own alpha; opaque
// serves the ordinary fills and texts.
uint32_t palette(uint64_t word) { return frame_theme()->palette[word]; }
// Goes through an unsigned scale, so n must not be negative; a negative offset is written as a
// subtraction of sc(n).
int64_t sc(int64_t n) { return static_cast<int64_t>(form_scale(static_cast<uint64_t>(n))); }
double d(int64_t v) { return static_cast<double>(v); }
// A box narrower than its insets gives a negative length, which a plain cast would turn into a
// huge one; here it becomes 0.
uint64_t u(int64_t v) { return v > 0 ? static_cast<uint64_t>(v) : 0; }

void fill(uint64_t word, int64_t x, int64_t y, int64_t w, int64_t h, double r) {
  painter_fill_rrect(app_painter(), opaque(word), d(x), d(y), d(w), d(h), r);
}

// Size is already in pixels, so callers pass sc(...).
int64_t text_width(const char* text, int64_t size) {
  return glyph_text_width(FAMILY_SANS, u(size), text, std::strlen(text));
}

// The node's box and the slot's words one paint needs.
struct list_view {
  uint64_t slot;
  int64_t x, y, w, h;
  int64_t top;  // of the rows area
  int64_t row_height;
  uint64_t first, rows, visible;
  // Null for a list without row icons, otherwise indexed by row number, not by position on the
  // screen.
  const uint64_t* icons;
};

bool right_aligned(uint64_t slot, uint64_t column) {
  return (lists().right_aligned[slot] >> column & 1) != 0;  // columns stay below 6
}

// Cell (r, c) of a list in the centred-baseline style, cut to the column.
void centred_cell(const list_view& v, uint64_t r, uint64_t c, int64_t cx, int64_t width,
                  int64_t offset, int64_t top, bool selected) {
  const uint32_t colour =
      opaque(selected ? SCENE_SELECTION_TEXT : (c == 0 ? SCENE_TEXT : SCENE_TEXT_SECONDARY));
  // The cut copy lives in a buffer that the next list_fit_text call overwrites, so this text has
  // to be measured and drawn before another cell is fitted.
  const char* text =
      list_fit_text(list_cell_text(v.slot, r, c),
                    u(std::max<int64_t>(1, width - sc(CELL_TRIM) - offset)), u(sc(TEXT_SIZE)));
  int64_t x = cx + sc(TEXT_INSET) + offset, limit = width - sc(CELL_TRIM) - offset;
  const int64_t tw = text_width(text, sc(TEXT_SIZE));
  // A right-aligned text moves only if it fits with its inset; otherwise it stays at the left. At
  // scale 1, a 40 wide text in a 100 wide column passes with 54 < 100, starts at cx + 46 and ends
  // 14 short of the column's edge.
  if (right_aligned(v.slot, c) && tw + sc(RIGHT_INSET) + offset < width) {
    x = cx + width - sc(RIGHT_INSET) - tw;
    limit = tw + sc(RIGHT_INSET);
  }
  form_draw_run(x,
                static_cast<int64_t>(form_text_baseline(u(top), u(v.row_height), u(sc(TEXT_SIZE)))),
                std::max<int64_t>(1, limit), text, u(sc(TEXT_SIZE)), false, colour);
}

void paint_header(const list_view& v) {
  const int64_t hh = static_cast<int64_t>(list_header_height());
  const double radius = std::max(0.0, form_radius_panel() - 1);
  // The band is inset by one pixel to stay inside the border drawn later, and its corner radius is
  // one less for the same reason.
  fill(SCENE_FACE, v.x + 1, v.y + 1, v.w - 2, hh, radius);
  const bool centred = lists().centred_baseline[v.slot];
  const uint64_t font_px = base::surface_font_px();
  int64_t cx = v.x;
  for (uint64_t c = 0; c < lists().columns[v.slot]; c++) {
    const int64_t width = static_cast<int64_t>(list_column_width(v.slot, c, u(v.w)));
    // The first title skips the icon column, so that it starts above the texts of unindented rows.
    const int64_t a =
        c == 0 && v.icons ? static_cast<int64_t>(list_icon_column_width(u(v.row_height))) : 0;
    const int64_t text_w = std::max<int64_t>(1, width - sc(CELL_TRIM) - a);
    // FORM_NONE in place of a row asks for the column's title.
    const char* text = list_cell_text(v.slot, FORM_NONE, c);
    int64_t x = cx + sc(TEXT_INSET) + a, baseline;
    if (centred) {
      const int64_t tw = text_width(text, sc(TEXT_SIZE));
      if (right_aligned(v.slot, c) && tw < width - sc(RIGHT_INSET) - a) {
        x = cx + width - sc(RIGHT_INSET) - tw;
      }
      baseline = static_cast<int64_t>(form_text_baseline(u(v.y), u(hh), u(sc(TEXT_SIZE))));
      form_draw_run(x, baseline, text_w, text, u(sc(TEXT_SIZE)), false,
                    opaque(SCENE_TEXT_SECONDARY));
    } else {
      const int64_t line = sc(FORM_LABEL_HEIGHT);
      form_draw_label_text(d(x), d(v.y + (hh - line) / 2 - sc(1)), d(text_w), text,
                           SCENE_TEXT_SECONDARY);
      // The label drawer is given a box and not a baseline, so this one is worked out for the
      // trace line alone.
      baseline = v.y + (hh - line) / 2 + (glyph_ascent(FAMILY_SANS, font_px) + line) / 2;
    }
    list_dump_cell(u(x), u(baseline), palette(SCENE_TEXT_SECONDARY), palette(SCENE_FACE), font_px,
                   text);
    cx += width;
  }
}

// The two progress columns of the progress list, as bars or tints.
void paint_progress(const list_view& v, uint64_t r, int64_t top, bool selected) {
  const list_progress_cells& p = list_progress();
  // The test for 0 comes first because 0 means that no list shows progress; a slot whose id is 0
  // must not match it.
  if (p.list_id == 0 || p.list_id != lists().ids[v.slot] || r >= LIST_PROGRESS_ROWS) return;
  // The selection is already filled at this point, and a tint would colour over it. Bars are drawn
  // on selected rows too.
  if (selected && !p.bar_mode) return;
  int64_t cx = v.x;
  for (uint64_t c = 0; c < lists().columns[v.slot]; c++) {
    const int64_t width = static_cast<int64_t>(list_column_width(v.slot, c, u(v.w)));
    for (uint64_t which = 0; which < 2; which++) {
      const uint64_t value = p.values[r][which];
      // A value of 0 means the row has no progress in this column, so not even an empty track
      // appears.
      if (p.columns[which] != c || value == 0) continue;
      if (p.bar_mode) {
        // Bars store per mille plus one, which lets 1 mean an empty bar while 0 means none: 501 is
        // half full, and 1001 or more is full. The check above keeps the subtraction from
        // wrapping.
        const uint64_t per_mille = std::min(value - 1, PROGRESS_FULL);
        const int64_t track = width > sc(2 * BAR_INSET) ? width - sc(2 * BAR_INSET) : 0;
        const int64_t bar_y = top + v.row_height - sc(BAR_RISE);
        fill(SCENE_BORDER, cx + sc(BAR_INSET), bar_y, track, sc(BAR_HEIGHT), d(sc(BAR_RADIUS)));
        int64_t length =
            static_cast<int64_t>(per_mille) * track / static_cast<int64_t>(PROGRESS_FULL);
        // A bar that has begun is never shorter than it is high, which leaves room for its round
        // ends. At scale 1, 5 per mille of an 80 wide track comes to 0 and is raised to 6.
        if (per_mille > 0) length = std::max(length, sc(BAR_HEIGHT));
        if (length > 0) {
          // 899 still shows the accent colour; 900 is the first to show danger.
          fill(per_mille > PROGRESS_DANGER ? SCENE_DANGER : SCENE_ACCENT, cx + sc(BAR_INSET), bar_y,
               length, sc(BAR_HEIGHT), d(sc(BAR_RADIUS)));
        }
      } else {
        // Tints take the value as it is, without the bars' offset of one: 500 gives 500 * 90 /
        // 1000 + 20 = 65, and 1000 or more gives 110.
        const uint64_t alpha =
            std::min(value, PROGRESS_FULL) * TINT_ALPHA_SPAN / PROGRESS_FULL + TINT_ALPHA_MIN;
        painter_fill_rrect(
            app_painter(), static_cast<uint32_t>(alpha << 24) | palette(SCENE_ACCENT),
            d(cx + sc(TINT_INSET_X)), d(top + sc(TINT_INSET_Y)), d(width - sc(2 * TINT_INSET_X)),
            d(v.row_height - sc(2 * TINT_INSET_Y)), d(sc(TINT_RADIUS)));
      }
    }
    cx += width;
  }
}

void paint_two_lines(const list_view& v, uint64_t r, int64_t top, int64_t offset, bool selected) {
  // Two-line rows ignore the column widths: cells 0 and 1 stand one above the other, each across
  // the whole list.
  const int64_t x = v.x + sc(TEXT_INSET) + offset, width = v.w - sc(TWO_LINE_TRIM) - offset;
  form_draw_run(x, top + sc(FIRST_LINE_DROP), width, list_cell_text(v.slot, r, 0), u(sc(TEXT_SIZE)),
                true, opaque(selected ? SCENE_SELECTION_TEXT : SCENE_TEXT));
  const uint64_t colour = selected ? SCENE_SELECTION_TEXT : SCENE_TEXT_SECONDARY;
  const char* second = list_cell_text(v.slot, r, 1);
  form_draw_run(x, top + sc(SECOND_LINE_DROP), width, second, u(sc(SECOND_LINE_SIZE)), false,
                opaque(colour));
  list_dump_cell(u(x), u(top + sc(SECOND_LINE_DROP)), palette(colour),
                 palette(selected ? SCENE_SELECTION : SCENE_FIELD), u(sc(SECOND_LINE_SIZE)),
                 second);
}

void paint_one_line(const list_view& v, uint64_t r, int64_t top, int64_t offset, bool selected) {
  // The style holds for the whole list. Only centred cells follow right alignment and show later
  // columns in the secondary colour; label cells start at the left and share one colour.
  const bool centred = lists().centred_baseline[v.slot];
  int64_t cx = v.x;
  for (uint64_t c = 0; c < lists().columns[v.slot]; c++) {
    const int64_t width = static_cast<int64_t>(list_column_width(v.slot, c, u(v.w)));
    // Icon and indent push only the first column's text; the later columns keep their place under
    // the header.
    const int64_t g = c == 0 ? offset : 0;
    if (centred) {
      centred_cell(v, r, c, cx, width, g, top, selected);
    } else {
      // The label node cuts its own text.
      form_draw_label_text(
          d(cx + sc(TEXT_INSET) + g),
          d(top + static_cast<int64_t>(list_label_offset(u(v.row_height))) - sc(1)),
          d(std::max<int64_t>(1, width - sc(CELL_TRIM) - g)), list_cell_text(v.slot, r, c),
          selected ? SCENE_SELECTION_TEXT : SCENE_TEXT);
    }
    cx += width;
  }
}

void paint_row(const list_view& v, uint64_t r, int64_t top, bool marked_mode) {
  const form_lists& l = lists();
  // A separator shows cell 0 as a bold caption and returns early, so it gets no selection, hover,
  // progress or icon. The caption is centred in the part below CAPTION_DROP: at scale 1 a row 30
  // high has its baseline at top + 8 + 15.
  if (list_is_separator(v.slot, r)) {
    form_draw_run(
        v.x + sc(CAPTION_INSET),
        static_cast<int64_t>(scroll_text_baseline(
            u(top + sc(CAPTION_DROP)), u(v.row_height - sc(CAPTION_DROP)), u(sc(CAPTION_SIZE)))),
        v.w - 2 * sc(CAPTION_INSET), list_cell_text(v.slot, r, 0), u(sc(CAPTION_SIZE)), true,
        opaque(SCENE_TEXT_SECONDARY));
    return;
  }
  // Once marks count, they alone decide: the list's selected row is not highlighted unless it is
  // marked too.
  const bool selected = marked_mode ? list_mark_get(v.slot, r) : r == l.selected[v.slot];
  const int64_t row_x = v.x + sc(ROW_INSET), row_w = v.w - 2 * sc(ROW_INSET);
  if (selected) {
    fill(SCENE_SELECTION, row_x, top, row_w, v.row_height, form_radius_button());
    // Hover list and row are stored plus one, so 0 in either matches nothing. A selected row keeps
    // its selection fill under the pointer.
    form_popup_accent_bar(d(row_x), d(top), d(v.row_height));
  } else if (l.hover_list == v.slot + 1 && l.hover_row == r + 1) {
    fill(SCENE_FACE_HOVER, row_x, top, row_w, v.row_height, form_radius_button());
  }
  // Comes after the row's background and before icon and text, which therefore stay readable on
  // top of a tint.
  paint_progress(v, r, top, selected);
  int64_t offset = 0;
  if (v.icons) {
    // The indent map takes effect only in lists with icons. At scale 1, an indent of 2 moves the
    // icon from 8 to 40 and the text by the same 32.
    const int64_t indent = sc(INDENT_STEP) * static_cast<int64_t>(list_indent_of(v.slot, r));
    list_draw_row_icon(v.icons[r], u(v.x + sc(ICON_INSET) + indent), u(top), u(v.row_height),
                       list_cell_text(v.slot, r, 0), selected);
    offset = static_cast<int64_t>(list_icon_column_width(u(v.row_height))) + indent;
  }
  if (l.two_line[v.slot])
    paint_two_lines(v, r, top, offset, selected);
  else
    paint_one_line(v, r, top, offset, selected);
}

void paint_drop_target(const list_view& v) {
  const form_lists& l = lists();
  // Unlike hover_list, this holds the plain slot number.
  if (l.drop_target_list != v.slot) return;
  const uint64_t row = l.drop_target_row;
  // Rows scrolled out of view get no outline; the check also keeps row - v.first below from
  // wrapping.
  if (row < v.first || row >= v.first + v.visible) return;
  painter_stroke_rrect(app_painter(), opaque(SCENE_ACCENT), d(v.x + sc(ROW_INSET)),
                       d(v.top + v.row_height * static_cast<int64_t>(row - v.first)),
                       d(v.w - 2 * sc(ROW_INSET)), d(v.row_height), form_radius_button(),
                       d(sc(DROP_OUTLINE)));
}

void paint_thumb(const list_view& v) {
  // When all the rows fit there is nothing to scroll, so no thumb is drawn.
  if (v.visible == 0 || v.visible >= v.rows) return;
  const form_context& c = form_ctx();
  // The drag is tested as well as the pointer's place, so the thumb stays active when a drag
  // leaves the list.
  const bool active = c.lists.scrollbar_drag_list == v.slot ||
                      list_slot_at(c.keys.pointer_x, c.keys.pointer_y) == v.slot;
  // The track is as high as the whole visible rows, without any remainder of the list's height
  // below them.
  scroll_draw_overlay_thumb(app_painter(), v.rows, v.visible, v.first,
                            THUMB_ALPHA | palette(SCENE_TEXT_SECONDARY), active, d(v.x), d(v.top),
                            d(v.w), d(static_cast<int64_t>(v.visible) * v.row_height), d(sc(1)));
}

// The slot whose node in this build is the painted node.
uint64_t slot_painting(const scene_node* node) {
  // The hook receives only a scene node, so the slot is found by comparing it with each list's
  // node in the current tree. FORM_NONE tells list_paint to draw nothing.
  const form_lists& l = lists();
  for (uint64_t slot = 0; slot < l.count && slot < FORM_MAX_LISTS; slot++) {
    if (!form_is_none(l.nodes[slot]) && scene_node_of(form_tree(), l.nodes[slot]) == node) {
      return slot;
    }
  }
  return FORM_NONE;
}

}  // namespace

void list_paint(uint64_t, scenepaint_ctx*, scene_node* node, const scene_paint_hook_cell*) {
  if (form_node_unplaced(node)) return;
  const uint64_t slot = slot_painting(node);
  if (form_is_none(slot)) return;
  const form_lists& l = lists();
  const uint64_t index = l.nodes[slot];
  list_view v{};
  v.slot = slot;
  v.x = static_cast<int64_t>(form_node_x(index));
  v.y = static_cast<int64_t>(form_node_y(index));
  v.w = static_cast<int64_t>(form_node_w(index));
  v.h = static_cast<int64_t>(form_node_h(index));
  v.row_height = static_cast<int64_t>(l.row_height[slot]);
  v.first = l.first_row[slot];
  v.rows = l.rows[slot];
  v.visible = list_visible_rows(slot, u(v.h));
  v.icons = l.row_icons[slot];

  // Later parts cover earlier ones: the field lies under everything, the outline and thumb go over
  // the rows, and the border comes last so that no row or header fill hides it.
  fill(SCENE_FIELD, v.x, v.y, v.w, v.h, form_radius_input());
  if (l.header[slot]) paint_header(v);
  // Must be set before the rows, the drop target and the thumb, which all place themselves from
  // it.
  v.top = static_cast<int64_t>(list_rows_area_top(slot));
  // A multi-selection list without marks falls back to showing its single selected row.
  const bool marked_mode = l.multi_select[slot] && list_mark_count(slot) > 0;
  for (uint64_t i = 0; i < v.visible; i++) {
    const uint64_t r = v.first + i;
    // A list shorter than its box, or one scrolled near its end, runs out of rows before the
    // visible places do.
    if (r >= v.rows) break;
    paint_row(v, r, v.top + v.row_height * static_cast<int64_t>(i), marked_mode);
  }
  paint_drop_target(v);
  paint_thumb(v);
  painter_stroke_rrect(app_painter(), opaque(SCENE_BORDER), d(v.x), d(v.y), d(v.w), d(v.h),
                       form_radius_input(), BORDER_WIDTH);
}

const scene_paint_hook_cell list_paint_hook{list_paint};

namespace {
// No list shows progress, and neither column is one, until a test says otherwise.
constexpr list_progress_cells NO_PROGRESS{
    .list_id = 0,
    .columns = {LIST_PROGRESS_NO_COLUMN, LIST_PROGRESS_NO_COLUMN},
    .values = {},
    .bar_mode = 0};
// One state for all lists, read again for each row painted, so a change shows at the next paint.
list_progress_cells progress = NO_PROGRESS;
}  // namespace

const list_progress_cells& list_progress() { return progress; }
list_progress_cells& list_progress_for_tests() { return progress; }
// Copies the whole initial state back, so values, columns and mode are reset along with the list
// id.
void list_progress_forget_for_tests() { progress = NO_PROGRESS; }

}  // namespace tarn
