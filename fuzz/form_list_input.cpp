// Plays presses, held and free moves, releases, keys and scroll-track drags on one list of any
// size, switches and column count, checking after every operation that the first row and the
// selection stay within the rows, that the answers are the list's id, FORM_ITEM_DRAG or 0, that
// resizing keeps the columns' total, and that the hover and the drop target name real rows.
//
// Input: two bytes of row count (up to 4999), a byte of switches, the column count, the node's
// width and height, the selection and first row seeds; then operations of four bytes: kind, x,
// y, and flags or key.
#include <cstdint>

#include "fuzz_input.h"
#include "gadra/keys.h"
#include "host/gate.h"
#include "tarn/form/form_context.h"
#include "tarn/form/form_list.h"
#include "tarn/form/form_list_geometry.h"
#include "tarn/form/form_list_input.h"
#include "tarn/form/form_list_marks.h"
#include "tarn/form/form_nodes.h"
#include "tarn/form/form_step.h"
#include "tarn/scene/scene_node.h"

#define FUZZ_TARGET_NAME "form_list_input"

using namespace tarn;

namespace {

constexpr uint64_t LIST_ID = 2;
constexpr uint64_t MAX_ROWS = 5000;
// The node sits here; pointer coordinates reach a little past it on every side.
constexpr uint64_t NODE_X = 16, NODE_Y = 16;
constexpr uint64_t KEYS[] = {gadra::KEY_ENTER, gadra::KEY_UP,      gadra::KEY_DOWN,
                             gadra::KEY_HOME,  gadra::KEY_END,     gadra::KEY_PAGE_UP,
                             gadra::KEY_PAGE_DOWN, 'a'};

const char* any_cell(uint64_t, uint64_t, const list_cell_hook*) { return "cell"; }
constexpr list_cell_hook cells{any_cell};

struct even_rows : list_drop_hook {
  even_rows() : list_drop_hook{accepts} {}
  static bool accepts(uint64_t row, const list_drop_hook*) { return row % 2 == 0; }
};
const even_rows drop_hook;

enum switch_bit : uint8_t {
  HEADER = 1, TWO_LINE = 2, CLICK_ACTIVATES = 4, MULTI = 8, ITEM_DRAG = 16, HOVER = 32,
  RESIZE = 64, SEPARATORS = 128,
};

uint8_t separator_map[LIST_MARKED_ROWS];

void check_in_range(uint64_t slot, uint64_t selected_seed) {
  const form_lists& l = form_ctx().lists;
  const uint64_t rows = l.rows[slot];
  const uint64_t visible = list_visible_rows(slot, form_node_h(l.nodes[slot]));
  const uint64_t last_first = rows > visible ? rows - visible : 0;
  check(l.first_row[slot] <= last_first);
  check(l.selected[slot] < rows || l.selected[slot] == selected_seed);
  check(list_mark_count(slot) <= rows);
  if (l.hover_row != 0) check(l.hover_list == slot + 1 && l.hover_row <= rows);
  if (!form_is_none(l.drop_target_list)) {
    check(l.drop_target_list == slot && l.drop_target_row < rows && l.drop_target_row % 2 == 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    host::install();  // the scene tree's node pages come from the host
    form_defaults();
    for (uint64_t r = 0; r < LIST_MARKED_ROWS; r += 7) separator_map[r] = 1;
    return true;
  }();
  (void)ready;
  fuzz::input_reader in{data, size};
  uint64_t rows = in.byte();
  rows = (rows | uint64_t{in.byte()} << 8) % MAX_ROWS;
  const uint8_t switches = in.byte();
  const uint64_t columns = in.byte() % 8;
  const uint64_t w = 4 * uint64_t{in.byte()}, h = 2 * uint64_t{in.byte()};
  const uint64_t selection_seed = in.byte(), first_seed = in.byte();

  // A fresh window's list words (the tree keeps its pages), then the list built as a build
  // would make it.
  form_ctx().lists = form_lists{};
  form_defaults();
  list_column_resize_forget_for_tests();
  scene_reset(form_tree());
  const uint64_t root = scene_create(form_tree(), SCENE_NONE, TREE_CONTAINER);
  check(!scene_is_none(root));
  const uint64_t node = list_add(root, LIST_ID, w, h, columns, switches & HEADER, rows, &cells);
  check(!scene_is_none(node));
  node_set_rect(scene_node_of(form_tree(), node), NODE_X, NODE_Y, static_cast<double>(w),
                static_cast<double>(h));
  const uint64_t slot = list_slot_of_id(LIST_ID);
  check(slot < FORM_MAX_LISTS);
  list_set_two_line(LIST_ID, switches & TWO_LINE);
  list_set_activate_flags(LIST_ID, switches & CLICK_ACTIVATES);
  form_lists& l = form_ctx().lists;
  l.multi_select[slot] = (switches & MULTI) != 0;
  l.item_drag[slot] = (switches & ITEM_DRAG) != 0;
  l.hover_enabled[slot] = (switches & HOVER) != 0;
  l.drop_filter[slot] = 1;
  l.drop_cells[slot] = &drop_hook;
  if (switches & SEPARATORS) l.separator_maps[slot] = separator_map;
  list_set_column_resize_for_tests(slot, switches & RESIZE);
  const uint64_t selected = selection_seed == 0xFF ? FORM_NONE : selection_seed;
  list_select(LIST_ID, selected < rows ? selected : FORM_NONE);
  const uint64_t selected_seed = l.selected[slot];
  const uint64_t visible = list_visible_rows(slot, form_node_h(node));
  l.first_row[slot] = rows > visible ? first_seed % (rows - visible + 1) : 0;
  check_in_range(slot, selected_seed);

  while (in.more()) {
    const uint8_t kind = in.byte();
    const uint64_t x = 4 * uint64_t{in.byte()}, y = 2 * uint64_t{in.byte()};
    const uint8_t arg = in.byte();
    const uint64_t flags = arg & (FORM_FLAG_PRIMARY | FORM_FLAG_SHIFT | FORM_FLAG_CTRL);
    uint64_t answer = 0;
    uint64_t widths = 0;
    for (const uint64_t c : l.column_widths[slot]) widths += c;
    switch (kind % 6) {
      case 0: {
        const uint64_t list = list_slot_at(x, y);
        if (!form_is_none(list)) answer = list_click(list, x, y, flags);
        check(answer == 0 || answer == LIST_ID);
        break;
      }
      case 1:
        answer = list_pointer_move(x, y, flags);
        check(answer == 0 || answer == FORM_ITEM_DRAG);
        if (l.item_dragging) {
          list_drop_target_track(x, y);
        } else {
          list_hover_track(x, y);
        }
        list_column_border_at(x, y);
        break;
      case 2:
        l.press_list = FORM_NONE;
        l.item_dragging = 0;
        l.scrollbar_drag_list = FORM_NONE;
        list_column_resize_end();
        break;
      case 3:
        answer = list_key(slot, KEYS[arg % (sizeof KEYS / sizeof KEYS[0])]);
        check(answer == 0 || answer == LIST_ID);
        break;
      case 4: list_scrollbar_to(slot, y); break;
      default:
      {
        list_column_resize_step(x);
        uint64_t after = 0;
        for (const uint64_t c : l.column_widths[slot]) after += c;
        check(after == widths);
        break;
      }
    }
    check_in_range(slot, selected_seed);
  }
  list_column_resize_end();
  return 0;
}
