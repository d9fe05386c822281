// The switch row: its builder, the label wrapper of narrow rows and its paint hook (a track with
// a knob at the row's right end, the label to its left).
#include <algorithm>
#include <cstring>

#include "base/utf8.h"
#include "tarn/form/form_build.h"
#include "tarn/form/form_colour.h"
#include "tarn/form/form_context.h"
#include "tarn/form/form_nodes.h"
#include "tarn/form/form_values.h"
#include "tarn/text/font_set.h"
#include "tarn/text/glyph_cache.h"

namespace tarn {
namespace {

// Logical sizes of the row's parts.
constexpr int64_t LABEL_SIZE = 13;
constexpr int64_t TRACK_W = 36, TRACK_H = 18, TRACK_RIGHT = 4;  // track's gap to the row's end
constexpr int64_t KNOB_INSET = 4;
constexpr int64_t LABEL_X = 4, LABEL_ROOM = 52;  // the label's room leaves the track free
constexpr int64_t BASELINE_DROP = 5, LINE_STEP = 14, HALF_LINE = 7;
constexpr uint64_t WHITE = 0xFFFFFF;
constexpr uint64_t WRAP_ARGUMENT = 1;  // the hook's argument that wraps the label

// A cut at n moved back to the start of the code point it falls in.
uint64_t on_boundary(const char* text, uint64_t n) {
  while (n > 0 && base::utf8_is_cont(static_cast<uint8_t>(text[n]))) n--;
  return n;
}

// In pixels at the label's scaled size. A negative measure becomes 0; cast as it is, it would read
// as a huge width that never fits.
uint64_t piece_width(const char* text, uint64_t from, uint64_t to) {
  const int64_t w = glyph_text_width(FAMILY_SANS, form_scale(LABEL_SIZE), text + from, to - from);
  return w > 0 ? static_cast<uint64_t>(w) : 0;
}

// Where the line from start ends: after the last word that fits, else after the first word.
uint64_t line_end(const char* text, uint64_t length, uint64_t start, uint64_t width) {
  uint64_t end = FORM_NONE;
  for (uint64_t k = start; k < length; k++)
    if (text[k] == ' ' && piece_width(text, start, k) <= width) end = k;
  if (!form_is_none(end)) return end;
  // Not even the first word fits: it gets a line of its own, too wide, and without a space the
  // whole rest does.
  const char* space = static_cast<const char*>(std::memchr(text + start, ' ', length - start));
  return space ? static_cast<uint64_t>(space - text) : length;
}

}  // namespace

// Fills out, which needs FORM_WRAP_LINES rows, and returns the number used; null or empty text
// gives 0. With room for "Dark mode" but no more, "Dark mode on" breaks at the space at index 9
// and the next line starts at 10.
uint64_t form_wrap_label(const char* text, uint64_t width, char out[][FORM_WRAP_LINE_BYTES]) {
  char work[FORM_WRAP_TEXT_BYTES + 10] = {};
  uint64_t length = 0;
  if (text != nullptr) {
    while (length < FORM_WRAP_TEXT_BYTES && text[length] != 0) length++;
    // A byte other than NUL here means the loop stopped at the cap, so the cut may fall inside a
    // code point.
    if (text[length] != 0) length = on_boundary(text, length);
    std::memcpy(work, text, length);
  }
  uint64_t start = 0, lines = 0;
  while (start < length && lines < FORM_WRAP_LINES) {
    uint64_t end = length;
    // The last allowed line is not broken: it takes all the remaining text, whatever its width.
    if (lines + 1 < FORM_WRAP_LINES && piece_width(work, start, length) > width)
      end = line_end(work, length, start, width);
    uint64_t n = std::min<uint64_t>(end - start, FORM_WRAP_LINE_BYTES - 1);
    if (n < end - start) n = on_boundary(work + start, n);
    std::memcpy(out[lines], work + start, n);
    out[lines][n] = 0;
    lines++;
    // Each round moves start on: end equals start only at a space, and that space is skipped.
    // Bytes cut off by the line buffer are not carried to the next line.
    start = end < length && work[end] == ' ' ? end + 1 : end;
  }
  return lines;
}

// The row starts as a button node made with the label and key, then becomes a switch through its
// control kind and paint hook. The same key binds its value.
uint64_t fnode_add_switch(uint64_t parent, uint64_t key, const char* text, uint64_t w, uint64_t h,
                          bool wrap, int64_t initial) {
  scene_tree* tree = form_tree();
  const uint64_t node = form_add_button(parent, text, key);
  if (form_is_none(node)) return FORM_NONE;
  scene_set_control_kind(tree, node, NODE_SWITCH);
  form_node_set_size(node, w, h);
  scene_set_paint_hook(tree, node, wrap ? WRAP_ARGUMENT : 0, &fnode_switch_hook);
  fnode_bind_value(key, node, initial);
  return node;
}

void fnode_paint_switch(uint64_t argument, scenepaint_ctx*, scene_node* node,
                        const scene_paint_hook_cell*) {
  if (form_node_unplaced(node)) return;
  const auto [x, y, w, h] = fnode_box_of(node);
  const bool on = node_value(node) != 0;
  form_fill_rect(x, y, w, h, FORM_COLOUR_PANEL);

  const int64_t tw = fnode_scaled(TRACK_W), th = fnode_scaled(TRACK_H),
                r = fnode_scaled(TRACK_H / 2);
  // A row too narrow for the track keeps it at the left edge instead of starting it outside. At
  // scale 1, w = 200 puts it from x + 160 to x + 196.
  const int64_t tx = x + std::max<int64_t>(0, w - fnode_scaled(TRACK_W + TRACK_RIGHT));
  const int64_t ty = y + (h - th) / 2;
  if (on) {
    form_fill_rounded(tx, ty, tw, th, r, FORM_COLOUR_ACCENT);
  } else {
    form_fill_rounded(tx, ty, tw, th, r, FORM_COLOUR_BORDER);
    form_fill_rounded(tx + 1, ty + 1, tw - 2, th - 2, r, FORM_COLOUR_PANEL);
  }
  // The knob is 18 - 2 * 4 = 10 units across. At scale 1 it sits at tx + 22 when on and tx + 4
  // when off.
  const int64_t k = fnode_scaled(TRACK_H - 2 * KNOB_INSET), ky = ty + fnode_scaled(KNOB_INSET);
  if (on) {
    form_fill_rounded_rgb(tx + tw - fnode_scaled(KNOB_INSET) - k, ky, k, k, k / 2, WHITE);
  } else {
    form_fill_rounded(tx + fnode_scaled(KNOB_INSET), ky, k, k, k / 2, FORM_COLOUR_MUTED);
  }
  if (node_is_focused(node))
    form_stroke_rounded(tx - 2, ty - 2, tw + 4, th + 4, (th + 4) / 2, FORM_COLOUR_ACCENT);

  const int64_t room = std::max<int64_t>(0, w - fnode_scaled(LABEL_ROOM));
  const uint64_t size = form_scale(LABEL_SIZE);
  const int64_t middle = y + h / 2 + fnode_scaled(BASELINE_DROP);
  if (argument != WRAP_ARGUMENT) {
    form_draw_text(x + fnode_scaled(LABEL_X), middle, room, node_text(node), size, false,
                   FORM_COLOUR_TEXT);
    return;
  }
  char lines[FORM_WRAP_LINES][FORM_WRAP_LINE_BYTES];
  const uint64_t n = form_wrap_label(node_text(node), static_cast<uint64_t>(room), lines);
  // Centres the block on the single-line baseline: each extra line lifts the start by half a step,
  // so at scale 1 two lines lie at -7 and +7, three at -14, 0 and +14. n is cast first because an
  // unsigned n - 1 would wrap for an empty label.
  int64_t baseline = middle - fnode_scaled(HALF_LINE) * (static_cast<int64_t>(n) - 1);
  for (uint64_t i = 0; i < n; i++, baseline += fnode_scaled(LINE_STEP)) {
    form_draw_text(x + fnode_scaled(LABEL_X), baseline, room, lines[i], size, false,
                   FORM_COLOUR_TEXT);
  }
}

const scene_paint_hook_cell fnode_switch_hook{fnode_paint_switch};

}  // namespace tarn
