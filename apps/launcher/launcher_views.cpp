/*
 * Builds the launcher window's form from the state and writes its laid-out boxes to the trace. The
 * hook leads to launcher_build, which picks the tile or the list style; the tile style then puts
 * the home view or the result list between the search field and the bottom bar. The builders only
 * read the state, so the rows, icons and entry arrays must be filled before a build runs. The
 * trace functions find most nodes again by the ids given at build time, and need a finished layout
 * for their boxes.
 */
#include "launcher/launcher_views.h"

#include "launcher/appdir.h"
#include "launcher/launcher_home.h"
#include "launcher/launcher_paint.h"
#include "launcher/launcher_state.h"
#include "launcher/launcher_trace.h"
#include "launcher/locale.h"
#include "tarn/form/form_build.h"
#include "tarn/form/form_canvas_nodes.h"
#include "tarn/form/form_dump.h"
#include "tarn/form/form_fields.h"
#include "tarn/form/form_list.h"
#include "tarn/form/form_list_geometry.h"
#include "tarn/form/form_nodes.h"

namespace launcher {

namespace {

// The tile window's content, in logical units: everything is 600 wide inside a padding of 20.
constexpr uint64_t TILE_PADDING = 20;
// Six tiles of 100 and two recommended entries of 300 each add up to exactly this width, which
// works because their rows have no gap. A change to one of these widths has to be matched in the
// others.
constexpr uint64_t TILE_CONTENT_WIDTH = 600;
constexpr uint64_t FIELD_HEIGHT = 40;
constexpr uint64_t GAP_HEIGHT = 8;
constexpr uint64_t CAPTION_WIDTH = 400, CAPTION_HEIGHT = 32;
constexpr uint64_t ALL_APPS_WIDTH = 110, BACK_WIDTH = 90, CAPTION_BUTTON_HEIGHT = 28;
constexpr uint64_t TILES_PER_ROW = 6, TILE_WIDTH = 100, TILE_HEIGHT = 88;
constexpr uint64_t RECOMMENDED_PER_ROW = 2, RECOMMENDED_WIDTH = 300, RECOMMENDED_HEIGHT = 52;
constexpr uint64_t GROUP_GAP_HEIGHT = 4;
// The list's header strip, which the home view has no counterpart of.
constexpr uint64_t LIST_EXTRA_HEIGHT = 36;
constexpr uint64_t USER_ROW_WIDTH = 500, USER_ROW_HEIGHT = 56;
constexpr uint64_t POWER_SIDE = 44;
constexpr uint64_t POWER_GLYPH = 0xE0AC;

constexpr uint64_t KIND_BUTTON = 2, KIND_PROMPT = 1, KIND_FIELD = 4, KIND_LIST = 5;
constexpr uint64_t DRAWN_NODE = 0;
constexpr uint64_t LABEL_ROW_OFFSET = 12;

// The list view's prompt has no user id to find it by: the build keeps its node for the layout
// trace, which reports its laid-out box like the other rectangles, in pixels at any scale.
uint64_t prompt_node = tarn::FORM_NONE;

uint64_t add_flat_row(uint64_t parent) {
  const uint64_t row = tarn::form_add_row(parent);
  if (!tarn::form_is_none(row)) tarn::form_node_set_gap(row, 0);
  return row;
}

// An empty row that grows takes up the width left in its parent, which pushes whatever is added
// after it to the right end.
void add_grow_spacer(uint64_t parent) {
  const uint64_t spacer = tarn::form_add_row(parent);
  if (!tarn::form_is_none(spacer)) tarn::form_node_set_grow(spacer, 1);
}

void add_sized_button(uint64_t parent, const char* key, uint64_t id, uint64_t w) {
  const uint64_t button = tarn::form_add_button(parent, locale_translate(key), id);
  if (!tarn::form_is_none(button)) tarn::form_node_set_size(button, w, CAPTION_BUTTON_HEIGHT);
}

// Both styles use the same list id, so launcher_search can select a row without knowing which
// style is built. The list has to be added first, since the calls after it address it by that id.
void add_result_list(uint64_t parent, uint64_t w, uint64_t h) {
  launcher_state& s = state();
  tarn::list_add_text_list(parent, LAUNCHER_ID_LIST, w, h, LAUNCHER_LIST_COLUMNS, s.rows_text);
  tarn::list_set_two_line(LAUNCHER_ID_LIST, true);
  tarn::list_set_row_icons(LAUNCHER_ID_LIST, s.row_icons);
  tarn::list_set_activate_flags(LAUNCHER_ID_LIST, true);
}

// Slots past the count are spacers of the entry's size, so the grid never shifts.
void add_entry_rows(uint64_t parent, uint64_t rows, uint64_t per_row, uint64_t count,
                    uint64_t first_id, uint64_t first_value, const uint64_t* apps, uint64_t w,
                    uint64_t h, bool tiles) {
  for (uint64_t r = 0; r < rows; r++) {
    const uint64_t row = add_flat_row(parent);
    for (uint64_t c = 0; c < per_row; c++) {
      // Slots count row by row: at six per row, r=1 and c=2 is slot 8. With 7 pinned apps in three
      // rows, slots 7 to 17 become spacers and apps[k] is not read for them.
      const uint64_t k = r * per_row + c;
      if (k >= count) {
        tarn::form_add_box(row, w, h);
      } else if (tiles) {
        // launcher_trace_tiles looks the entry up again by first_id + k. Pinned and recommended
        // entries share one paint cell and differ in the starting value they pass to it.
        tarn::form_add_tile(row, first_id + k, appdir_title(apps[k]), w, h, first_value + k,
                            &launcher_paint_entry_cell);
      } else {
        tarn::form_add_canvas_widget(row, first_id + k, appdir_title(apps[k]), w, h,
                                     first_value + k, &launcher_paint_entry_cell);
      }
    }
  }
}

// The caption, and at the row's right end the view's button unless key is null.
void add_caption_row(uint64_t root, const tarn::fnode_draw_cell* caption, const char* key,
                     uint64_t id, uint64_t w) {
  const uint64_t row = add_flat_row(root);
  tarn::fnode_add_canvas(row, DRAWN_NODE, CAPTION_WIDTH, CAPTION_HEIGHT, caption);
  add_grow_spacer(row);
  if (key) add_sized_button(row, key, id, w);
}

void add_home_view(uint64_t root) {
  const launcher_state& s = state();
  add_caption_row(root, &launcher_pinned_header_cell, "launcher.all", LAUNCHER_ID_ALL_APPS,
                  ALL_APPS_WIDTH);
  add_entry_rows(root, s.pinned_rows, TILES_PER_ROW, s.pinned_count, LAUNCHER_ID_PINNED, 0,
                 s.pinned, TILE_WIDTH, TILE_HEIGHT, true);
  tarn::form_add_box(root, TILE_CONTENT_WIDTH, GROUP_GAP_HEIGHT);
  tarn::fnode_add_canvas(root, DRAWN_NODE, TILE_CONTENT_WIDTH, CAPTION_HEIGHT,
                         &launcher_recommend_header_cell);
  // One canvas as tall as the rows it replaces, 52 * 3 = 156 for three, keeps the bottom bar where
  // it is with entries.
  if (s.recommended_count == 0) {
    tarn::fnode_add_canvas(root, DRAWN_NODE, TILE_CONTENT_WIDTH,
                           RECOMMENDED_HEIGHT * s.recommended_rows, &launcher_no_recommend_cell);
    return;
  }
  add_entry_rows(root, s.recommended_rows, RECOMMENDED_PER_ROW, s.recommended_count,
                 LAUNCHER_ID_RECOMMENDED, LAUNCHER_RECOMMENDED_VALUE, s.recommended,
                 RECOMMENDED_WIDTH, RECOMMENDED_HEIGHT, false);
}

// The Back button belongs to the all-apps view; other results pass a null key and get none. The
// list's height comes from the same two row counts as the home grid, plus the header strip.
void add_results_view(uint64_t root) {
  const launcher_state& s = state();
  add_caption_row(root, &launcher_results_header_cell, s.all_apps_view ? "launcher.back" : nullptr,
                  LAUNCHER_ID_BACK, BACK_WIDTH);
  add_result_list(root, TILE_CONTENT_WIDTH,
                  launcher_grid_height(s.pinned_rows, s.recommended_rows) + LIST_EXTRA_HEIGHT);
}

void add_bottom_bar(uint64_t root) {
  tarn::form_add_box(root, TILE_CONTENT_WIDTH, GAP_HEIGHT);
  tarn::form_add_separator(root);
  const uint64_t bar = add_flat_row(root);
  tarn::fnode_add_canvas(bar, DRAWN_NODE, USER_ROW_WIDTH, USER_ROW_HEIGHT,
                         &launcher_user_row_cell);
  // Of the 600 units the user row takes 500 and the power button 44, so the spacer gets 56.
  add_grow_spacer(bar);
  const uint64_t power =
      tarn::form_add_icon_button(bar, POWER_GLYPH, locale_translate("power.item"), LAUNCHER_ID_POWER);
  if (!tarn::form_is_none(power)) tarn::form_node_set_size(power, POWER_SIDE, POWER_SIDE);
}

void trace_dimension(const char* label, uint64_t n) {
  launcher_trace_field(label, static_cast<int64_t>(n));
}

}  // namespace

// With the root's gap at 0, vertical distances are boxes added by hand. The field is filled from
// the query on each build, so a rebuild keeps the text held there.
void launcher_build_tiles() {
  const launcher_state& s = state();
  const uint64_t root = tarn::form_content_root();
  tarn::form_node_set_padding(root, TILE_PADDING);
  tarn::form_node_set_gap(root, 0);
  const uint64_t field =
      tarn::form_add_field(root, LAUNCHER_ID_FIELD, TILE_CONTENT_WIDTH, s.query);
  if (!tarn::form_is_none(field)) tarn::form_node_set_size(field, TILE_CONTENT_WIDTH, FIELD_HEIGHT);
  tarn::form_field_set_placeholder(LAUNCHER_ID_FIELD, locale_translate("launcher.hint"));
  tarn::form_add_box(root, TILE_CONTENT_WIDTH, GAP_HEIGHT);
  if (s.home_view) {
    add_home_view(root);
  } else {
    add_results_view(root);
  }
  add_bottom_bar(root);
}

// Leaves the root's padding and gap as the form has them, unlike the tile style. The spacer keeps
// the power button at the left end and the run button at the right.
void launcher_build_list() {
  const launcher_state& s = state();
  const uint64_t root = tarn::form_content_root();
  prompt_node = tarn::form_add_label(root, locale_translate("launcher.prompt"));
  tarn::form_add_field(root, LAUNCHER_ID_FIELD, LAUNCHER_LIST_WIDTH, s.query);
  add_result_list(root, LAUNCHER_LIST_WIDTH, LAUNCHER_LIST_HEIGHT);
  const uint64_t bar = tarn::form_add_row(root);
  tarn::form_add_button(bar, locale_translate("power.item"), LAUNCHER_ID_POWER);
  add_grow_spacer(bar);
  tarn::form_add_checked_button(bar, locale_translate("launcher.run"), LAUNCHER_ID_RUN);
}

// The style is read on each build, so a change of style_tiles shows with the next rebuild. The
// hook argument goes unused because everything needed is in the state.
void launcher_build(const tarn::form_build_hook*) {
  if (state().style_tiles) {
    launcher_build_tiles();
  } else {
    launcher_build_list();
  }
}

const tarn::form_build_hook launcher_build_cell = {launcher_build};

void launcher_trace_rect(uint64_t id, uint64_t kind, uint64_t x, uint64_t y, uint64_t w,
                         uint64_t h) {
  launcher_trace("launcher: rect ");
  trace_dimension("id=", id);
  trace_dimension("kind=", kind);
  trace_dimension("x=", x);
  trace_dimension("y=", y);
  trace_dimension("w=", w);
  trace_dimension("h=", h);
  launcher_trace_end();
}

// An id without a node writes no line, so callers may name widgets the current form lacks. An id
// other than the field's or the list's is reported as a button.
void launcher_trace_rect_of(uint64_t id) {
  const uint64_t node = tarn::form_find_node(id);
  if (tarn::form_is_none(node)) return;
  const uint64_t kind = id == LAUNCHER_ID_FIELD ? KIND_FIELD
                        : id == LAUNCHER_ID_LIST ? KIND_LIST
                                                 : KIND_BUTTON;
  launcher_trace_rect(id, kind, tarn::form_node_x(node), tarn::form_node_y(node),
                      tarn::form_node_w(node), tarn::form_node_h(node));
}

void launcher_trace_layout() {
  if (state().style_tiles) {
    launcher_trace_tiles();
    return;
  }
  // launcher_build_list alone sets prompt_node, so until a list has been built there is no prompt
  // line. The line carries id 0 because the prompt has no id of its own.
  if (!tarn::form_is_none(prompt_node)) {
    launcher_trace_rect(0, KIND_PROMPT, tarn::form_node_x(prompt_node), tarn::form_node_y(prompt_node),
                        tarn::form_node_w(prompt_node), tarn::form_node_h(prompt_node));
  }
  const uint64_t traced[] = {LAUNCHER_ID_FIELD, LAUNCHER_ID_LIST, LAUNCHER_ID_RUN, LAUNCHER_ID_POWER};
  for (uint64_t id : traced) launcher_trace_rect_of(id);
  // Vertical positions are those of row 0. lx repeats ix, and lb is iy plus 12, so iy=100 gives
  // lb=112.
  launcher_trace("launcher: rows ");
  trace_dimension("x=", tarn::list_text_x(LAUNCHER_ID_LIST));
  trace_dimension("base=", tarn::list_row_baseline(LAUNCHER_ID_LIST, 0));
  trace_dimension("zh=", tarn::list_row_height(LAUNCHER_ID_LIST));
  trace_dimension("fg=", tarn::form_theme_colour(1));
  trace_dimension("bg=", tarn::form_theme_colour(0));
  trace_dimension("sel=", tarn::form_theme_colour(3));
  trace_dimension("selfg=", tarn::form_theme_colour(4));
  trace_dimension("ix=", tarn::list_icon_x(LAUNCHER_ID_LIST));
  trace_dimension("iy=", tarn::list_icon_y(LAUNCHER_ID_LIST, 0));
  trace_dimension("lx=", tarn::list_icon_x(LAUNCHER_ID_LIST));
  trace_dimension("lb=", tarn::list_icon_y(LAUNCHER_ID_LIST, 0) + LABEL_ROW_OFFSET);
  launcher_trace_end();
  tarn::form_dump_texts();
}

// The view flags are read again here, so they must still be the ones the form was built with;
// otherwise look-ups miss and those lines are left out.
void launcher_trace_tiles() {
  const launcher_state& s = state();
  launcher_trace_rect_of(LAUNCHER_ID_FIELD);
  launcher_trace_rect_of(LAUNCHER_ID_POWER);
  if (s.home_view) {
    launcher_trace_rect_of(LAUNCHER_ID_ALL_APPS);
  } else {
    launcher_trace_rect_of(LAUNCHER_ID_LIST);
    if (s.all_apps_view) launcher_trace_rect_of(LAUNCHER_ID_BACK);
  }
  if (s.home_view) {
    auto trace_entry = [](uint64_t id, uint64_t app) {
      const uint64_t node = tarn::form_find_node(id);
      // Entries past the rows that were built have no node: with 2 pinned rows of six, slots 12 to
      // 17 are skipped.
      if (tarn::form_is_none(node)) return;
      launcher_trace("launcher: tile ");
      trace_dimension("i=", id);
      trace_dimension("x=", tarn::form_node_x(node));
      trace_dimension("y=", tarn::form_node_y(node));
      trace_dimension("w=", tarn::form_node_w(node));
      trace_dimension("h=", tarn::form_node_h(node));
      launcher_trace(" name=[");
      launcher_trace(appdir_title(app));
      launcher_trace("]");
      launcher_trace_end();
    };
    for (uint64_t k = 0; k < s.pinned_count && k < LAUNCHER_PINNED_SLOTS; k++) {
      trace_entry(LAUNCHER_ID_PINNED + k, s.pinned[k]);
    }
    for (uint64_t k = 0; k < s.recommended_count && k < LAUNCHER_RECOMMENDED_SLOTS; k++) {
      trace_entry(LAUNCHER_ID_RECOMMENDED + k, s.recommended[k]);
    }
    // Written from the state alone, by slot and without a node look-up, so an entry the form lacks
    // still gets its line here.
    for (uint64_t k = 0; k < s.recommended_count && k < LAUNCHER_RECOMMENDED_SLOTS; k++) {
      launcher_trace("launcher: rec k=");
      launcher_trace_number(static_cast<int64_t>(k));
      launcher_trace(" name=[");
      launcher_trace(appdir_title(s.recommended[k]));
      launcher_trace("]");
      launcher_trace_end();
    }
  }
  launcher_trace("launcher: q7 ");
  trace_dimension("home=", s.home_view);
  // trace_dimension ends with a blank and these labels begin with one, so two blanks separate the
  // fields.
  trace_dimension(" pin=", s.pinned_count);
  trace_dimension(" rec=", s.recommended_count);
  launcher_trace_end();
  tarn::form_dump_texts();
}

}  // namespace launcher
