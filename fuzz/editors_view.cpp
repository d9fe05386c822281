// Both editor copies over one input: loads, keys of the table with Shift and Ctrl, pointer
// presses, drags and bar presses, box sizes, and view words written as an owner might write them,
// applied to the classic editor and the form layer's copy alike. After every step both editors
// are sound (lines within the table, the cursor and anchor inside the text, P <= C <= 16); a
// paint of each then stays inside its box, the classic one in a band, the form one in a canvas.
//
// Input: one byte names each operation, the bytes after it are its arguments.
#include <sys/mman.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/syscall.h"
#include "fuzz_band.h"
#include "fuzz_box_glyphs.h"
#include "fuzz_input.h"
#include "gadra/bridge.h"
#include "gadra/editor_keys.h"
#include "gadra/editor_model.h"
#include "gadra/editor_paint.h"
#include "gadra/editor_store.h"
#include "gadra/editor_view.h"
#include "gadra/keys.h"
#include "gadra/tables.h"
#include "gadra/widgets.h"
#include "tarn/form/form_editor.h"
#include "tarn/form/form_editor_view.h"
#include "tarn/text/glyph_cache.h"

#define FUZZ_TARGET_NAME "editors_view"

using namespace gadra;

namespace {

constexpr uint64_t NR_MMAP = 9, NR_MUNMAP = 11;
constexpr uint64_t AREA_W = 200, AREA_H = 120;
constexpr uint32_t GROUND = 0xAB000000;  // no painter writes a top byte of this
const uint64_t KEYS[] = {KEY_CTRL_A, KEY_CTRL_C, KEY_BACKSPACE, KEY_TAB,   KEY_ENTER,
                         KEY_CTRL_V, KEY_CTRL_X, KEY_CTRL_Y,    KEY_CTRL_Z, KEY_DELETE_BACK,
                         KEY_UP,     KEY_DOWN,   KEY_LEFT,      KEY_RIGHT,  KEY_HOME,
                         KEY_END,    KEY_PAGE_UP, KEY_PAGE_DOWN, KEY_DELETE, KEY_SHIFT_DELETE};

int64_t memory_host(uint64_t nr, uint64_t a0, uint64_t a1, uint64_t a2, uint64_t a3, uint64_t a4,
                    uint64_t a5) {
  if (nr == NR_MMAP) {
    void* p = ::mmap(nullptr, a1, static_cast<int>(a2), static_cast<int>(a3),
                     static_cast<int>(a4), static_cast<off_t>(a5));
    return p == MAP_FAILED ? -errno : reinterpret_cast<int64_t>(p);
  }
  if (nr == NR_MUNMAP) return ::munmap(reinterpret_cast<void*>(a0), a1) == 0 ? 0 : -errno;
  return base::ENOSYS_RESULT;
}

// Boxes whose advance does not follow the pixel size.
uint64_t advance_of(uint64_t, uint64_t cp) { return (cp % 5 + 6) * 64; }

void check_sound(const editor_set& s) {
  const uint64_t count = editor_state_get(s, 0, ED_LINE_COUNT);
  check(count < EDITOR_MAX_LINES);
  check(editor_state_get(s, 0, ED_UNDO_POSITION) <= editor_state_get(s, 0, ED_SNAPSHOTS));
  check(editor_state_get(s, 0, ED_SNAPSHOTS) <= EDITOR_MAX_SNAPSHOTS);
  if (count == 0) return;
  for (uint64_t which : {ED_CURSOR_LINE, ED_ANCHOR_LINE}) {
    const uint64_t line = editor_state_get(s, 0, which);
    check(line < count);
    check(editor_state_get(s, 0, which + 1) <= editor_line_get(s, 0, line, EL_LENGTH));
  }
}

struct box {
  uint64_t x, y, w, h;
};

// Row by row against untouched ground, so that the check costs little beside the paint.
bool untouched_outside(const std::vector<uint32_t>& px, const box& b) {
  static const std::vector<uint32_t> ground(AREA_W, GROUND);
  const auto same = [&](uint64_t y, uint64_t from, uint64_t to) {
    return from >= to ||
           std::memcmp(&px[y * AREA_W + from], ground.data(), (to - from) * sizeof(uint32_t)) == 0;
  };
  for (uint64_t y = 0; y < AREA_H; y++) {
    const bool rows = y >= b.y && y < b.y + b.h;
    if (!(rows ? same(y, 0, b.x) && same(y, b.x + b.w, AREA_W) : same(y, 0, AREA_W))) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool installed = (base::sys_install_host_entry(memory_host), true);
  (void)installed;
  fuzz::input_reader in{data, size};
  tables_forget_for_tests();
  widgets_forget_for_tests();
  editor_forget_for_tests();
  tarn::editor2_forget_for_tests();
  tarn::glyph_forget_for_tests();
  fuzz::use_box_glyphs<advance_of>();
  std::vector<uint32_t> band(AREA_W * AREA_H, GROUND), canvas(AREA_W * AREA_H, GROUND);
  fuzz_lay_band(band.data(), AREA_W, AREA_H);

  const uint64_t window = win_take_row();
  win_set(window, WIN_HANDLE, 1);
  win_set(window, WIN_WIDTH, AREA_W);
  win_set(window, WIN_HEIGHT, AREA_H);
  const uint64_t id = widget_take_row();
  box classic{10, 10, 120, 80}, form{10, 10, 120, 80};
  const auto place = [&] {
    const uint64_t words[][2] = {{WD_KIND, KIND_EDITOR}, {WD_X, classic.x}, {WD_Y, classic.y},
                                 {WD_W, classic.w},      {WD_H, classic.h}, {WD_VALUE, 0},
                                 {WD_WINDOW, window}};
    for (const auto& w : words) widget_set(id, w[0], w[1]);
    tarn::editor2_layout(0, form.w, form.h);
  };
  place();
  editor_widget_set(0, id);
  editor_use_widget_view();
  const editor_set* sets[] = {&editor_classic(), &tarn::editor2_set()};

  while (in.more()) {
    const uint8_t op = in.byte();
    switch (op % 8) {
      case 0: {
        uint64_t n = 0;
        const uint8_t* text = in.take(in.byte() * 4u, &n);
        for (const editor_set* s : sets) editor_load(*s, 0, text, n);
        break;
      }
      case 1: {
        const uint8_t k = in.byte(), mods = in.byte();
        const uint64_t key = k < 2 * std::size(KEYS) ? KEYS[k % std::size(KEYS)] : k;
        const bool shift = mods & 1, ctrl = mods & 2;
        editor_key(editor_classic(), 0, {key, shift, ctrl, editor_visible_lines(id)});
        editor_key(tarn::editor2_set(), 0, {key, shift, ctrl, tarn::editor2_visible_lines(0)});
        break;
      }
      case 2: {
        const uint64_t px = in.byte(), py = in.byte();
        editor_pointer(id, px, py);
        if (op & 0x80) editor_collapse_selection(editor_classic(), 0);
        break;
      }
      case 3: {
        const uint64_t px = in.byte(), py = in.byte();
        if (!tarn::editor2_scrollbar(0, form.x, form.y, form.w, form.h, px, py)) {
          if (op & 0x40)
            tarn::editor2_drag(0, form.x, form.y, px, py);
          else
            tarn::editor2_click(0, form.x, form.y, px, py, op & 0x80);
        }
        break;
      }
      case 4:
        classic = {in.byte() % AREA_W, in.byte() % AREA_H, in.byte(), in.byte()};
        form = {in.byte() % AREA_W, in.byte() % AREA_H, in.byte(), in.byte()};
        classic.w = std::min(classic.w, AREA_W - classic.x);
        classic.h = std::min(classic.h, AREA_H - classic.y);
        form.w = std::min(form.w, AREA_W - form.x);
        form.h = std::min(form.h, AREA_H - form.y);
        place();
        break;
      case 5: {
        // View words as an owner may write them, far past the text too.
        const uint64_t first_line = in.byte() * 40u, first_column = in.byte() * 3u;
        for (const editor_set* s : sets) {
          editor_state_set(*s, 0, ED_FIRST_LINE, first_line);
          editor_state_set(*s, 0, ED_FIRST_COLUMN, first_column);
        }
        break;
      }
      case 6: {
        const uint64_t syntax = in.byte() % 4, tab = in.byte() % 12;
        for (const editor_set* s : sets) {
          editor_state_set(*s, 0, ED_SYNTAX, syntax == 3 ? 255 : syntax);
          editor_state_set(*s, 0, ED_TAB_WIDTH, tab);
          editor_state_set(*s, 0, ED_READ_ONLY, op >> 7);
        }
        break;
      }
      default: {
        std::fill(band.begin(), band.end(), GROUND);
        editor_paint(id);
        check(untouched_outside(band, classic));
        std::fill(canvas.begin(), canvas.end(), GROUND);
        if (bridge_bind_app_pixels(canvas.data(), AREA_W, AREA_H)) {
          tarn::editor2_paint(0, form.x, form.y, form.w, form.h, op & 0x80, true);
          check(untouched_outside(canvas, form));
        }
        break;
      }
    }
    for (const editor_set* s : sets) check_sound(*s);
  }
  return 0;
}
