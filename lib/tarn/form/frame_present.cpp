// The app frame's painting: the back/front word comparison and the one damaged rectangle it
// gives, the clear, and the keep-opaque marks.
#include <algorithm>
#include <cstring>

#include "gadra/bridge.h"
#include "gadra/conf.h"
#include "gadra/damage.h"
#include "gadra/paint.h"
#include "tarn/canvas.h"
#include "tarn/form/frame.h"
#include "tarn/form/frame_module.h"

namespace tarn {
namespace {

constexpr uint64_t WORD_BYTES = 8;
constexpr uint64_t TAIL_BYTES = 4;
// Runs of words compared at once before a run that differs is compared word by word: an
// unchanged frame then costs about a memcmp of the buffers.
constexpr uint64_t RUN_BYTES = 512;
// The 5 x 5 square a differing pixel marks reaches this far on each side.
constexpr uint64_t TEXT_HALO = 2;

uint64_t load_word(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Whole-canvas damage, painted now.
void present_whole(uint64_t canvas) {
  gadra::damage_widget(canvas);
  gadra::wpaint_repaint_all();
}

// One end of the damaged rectangle on one axis, in units: ends past the limit are cut to it, and
// an empty range becomes the whole axis.
struct span {
  uint64_t lo, hi;
};
span clamp_span(span s, uint64_t limit) {
  if (s.hi > limit) {
    s.hi = limit;
    if (s.lo >= limit) s.lo = 0;
  } else if (s.lo >= s.hi) {
    s = {0, limit};
  }
  return s;
}

// The box cut to the canvas; empty for a zero size or a corner outside it.
struct box {
  uint64_t x0, y0, x1, y1;
};
bool canvas_box(uint64_t x, uint64_t y, uint64_t w, uint64_t h, box* out) {
  const frame_state& s = frame_get().state;
  if (!s.bound || w == 0 || h == 0 || x >= s.width || y >= s.height) return false;
  *out = {x, y, x + std::min(w, s.width - x), y + std::min(h, s.height - y)};
  return true;
}

}  // namespace

uint64_t frame_diff_words(uint32_t* front, const uint32_t* back, uint64_t n) {
  frame_module& m = frame_get();
  const uint64_t row = m.state.width ? frame_bytes(m.state.width, 1) : n;
  frame_diff_stats d{n, 0, row, 0};
  auto* to = reinterpret_cast<uint8_t*>(front);
  const auto* from = reinterpret_cast<const uint8_t*>(back);
  uint64_t changed = 0;
  const uint64_t words_end = n - n % WORD_BYTES;
  for (uint64_t run = 0; run < words_end; run += RUN_BYTES) {
    const uint64_t run_end = std::min(run + RUN_BYTES, words_end);
    if (std::memcmp(to + run, from + run, run_end - run) == 0) continue;
    for (uint64_t i = run; i < run_end; i += WORD_BYTES) {
      const uint64_t word = load_word(from + i);
      if (word == load_word(to + i)) continue;
      std::memcpy(to + i, &word, sizeof word);
      changed++;
      d.first = std::min(d.first, i);
      d.end = i + WORD_BYTES;
      const uint64_t column = i % row;
      if (column + WORD_BYTES > row) {
        // An odd width: the word's second pixel is the next row's first, which its start column
        // does not name, so the change counts across the whole row.
        d.min_column = 0;
        d.max_column_end = row;
      } else {
        d.min_column = std::min(d.min_column, column);
        d.max_column_end = std::max(d.max_column_end, column + WORD_BYTES);
      }
    }
  }
  if (n - words_end >= TAIL_BYTES) {
    const uint64_t i = words_end;
    if (std::memcmp(to + i, from + i, TAIL_BYTES) != 0) {
      std::memcpy(to + i, from + i, TAIL_BYTES);
      changed++;
      d.first = std::min(d.first, i);
      d.end = n;
      d.min_column = 0;
      d.max_column_end = row;
    }
  }
  m.diff = d;
  return changed;
}

frame_diff_stats frame_last_diff() { return frame_get().diff; }
uint64_t frame_changed_words() { return frame_get().changed_words; }

void frame_present() {
  frame_module& m = frame_get();
  frame_state& s = m.state;
  if (!s.bound) return;
  if (!s.front) {
    present_whole(s.canvas);
    return;
  }
  const uint64_t n = frame_bytes(s.width, s.height);
  const uint64_t changed = frame_diff_words(s.front, s.pixels, n);
  m.changed_words = changed;
  if (s.resized) {
    // The window's new buffer has never been shown whole.
    s.resized = 0;
    if (changed == 0) m.changed_words = 1;
    present_whole(s.canvas);
    return;
  }
  if (changed == 0) return;
  const frame_diff_stats& d = m.diff;
  if (s.width == 0 || d.end <= d.first || gadra::wconf_fulldamage()) {
    present_whole(s.canvas);
    return;
  }
  const uint64_t row = frame_bytes(s.width, 1);
  const span rows = clamp_span({d.first / row, (d.end - 1) / row + 1}, s.height);
  const span columns = clamp_span(
      {d.min_column / sizeof(uint32_t), (d.max_column_end + sizeof(uint32_t) - 1) / sizeof(uint32_t)},
      s.width);
  gadra::damage_widget_part(s.canvas, columns.lo, rows.lo, columns.hi, rows.hi);
  gadra::wpaint_all();
}

void frame_clear() {
  const frame_state& s = frame_get().state;
  if (!s.bound) return;
  canvas* c = gadra::bridge_app_canvas();
  c->clip_depth = 0;
  c->clip_x0[0] = 0;
  c->clip_y0[0] = 0;
  c->clip_x1[0] = static_cast<double>(s.width);
  c->clip_y1[0] = static_cast<double>(s.height);
  const uint32_t background = gadra::bridge_theme()->palette[theme::SCENE_WINDOW];
  canvas_fill_rect(*c, 0xFF000000 | background, 0, 0, static_cast<double>(s.width),
                   static_cast<double>(s.height));
}

void frame_mark_opaque_rect(uint64_t x, uint64_t y, uint64_t w, uint64_t h) {
  box b;
  if (!canvas_box(x, y, w, h, &b)) return;
  const frame_state& s = frame_get().state;
  for (uint64_t py = b.y0; py < b.y1; py++) {
    uint32_t* line = s.pixels + py * s.width;
    for (uint64_t px = b.x0; px < b.x1; px++) {
      line[px] = (line[px] & FRAME_COLOUR_MASK) | FRAME_OPAQUE_MARK;
    }
  }
}

void frame_mark_opaque_text(uint64_t x, uint64_t y, uint64_t w, uint64_t h) {
  box b;
  if (!canvas_box(x, y, w, h, &b)) return;
  const frame_state& s = frame_get().state;
  // Marking changes top bytes only, so the colours compared stay those of the frame.
  const uint32_t background = s.pixels[y * s.width + x] & FRAME_COLOUR_MASK;
  for (uint64_t py = b.y0; py < b.y1; py++) {
    for (uint64_t px = b.x0; px < b.x1; px++) {
      if ((s.pixels[py * s.width + px] & FRAME_COLOUR_MASK) == background) continue;
      const uint64_t x0 = px > TEXT_HALO ? px - TEXT_HALO : 0;
      const uint64_t y0 = py > TEXT_HALO ? py - TEXT_HALO : 0;
      const uint64_t x1 = std::min(px + TEXT_HALO + 1, s.width);
      const uint64_t y1 = std::min(py + TEXT_HALO + 1, s.height);
      for (uint64_t my = y0; my < y1; my++) {
        for (uint64_t mx = x0; mx < x1; mx++) {
          uint32_t& p = s.pixels[my * s.width + mx];
          p = (p & FRAME_COLOUR_MASK) | FRAME_OPAQUE_MARK;
        }
      }
    }
  }
}

}  // namespace tarn
