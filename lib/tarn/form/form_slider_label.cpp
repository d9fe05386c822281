// Sliders bound to value keys and the value labels drawn beside them over the scene. The label
// table is the program's, beside the form context: a label names its slider by key, which finds
// the slider in whichever build is current.
#include <charconv>
#include <cstring>

#include "tarn/form/form_build.h"
#include "tarn/form/form_context.h"
#include "tarn/form/form_draw.h"
#include "tarn/form/form_nodes.h"
#include "tarn/form/form_values.h"
#include "theme/scenetheme.h"

namespace tarn {
namespace {

// Logical sizes: the slider's height, the label's gap after it, the font and the label's slack.
constexpr uint64_t SLIDER_H = 24, LABEL_GAP = 12, FONT = 15, LABEL_SLACK = 8;
// Room for a signed 64-bit number in decimal, " %" and a NUL.
constexpr uint64_t LABEL_TEXT_BYTES = 32;

struct slider_label {
  uint64_t key;
  int64_t minimum, maximum;
  uint64_t percent;
};

struct slider_labels {
  slider_label entries[FORM_MAX_SLIDER_LABELS];
  uint64_t count;
  char text[LABEL_TEXT_BYTES];
};
slider_labels labels{};

void draw_label(const slider_label& e, uint64_t i) {
  const uint64_t node = form_find_node(e.key);
  if (form_is_none(node) || form_node_w(node) == 0 || form_node_x(node) == FORM_UNPLACED ||
      form_node_y(node) == FORM_UNPLACED)
    return;
  const char* text = fnode_slider_label_text(i);
  const uint64_t f = form_scale(FONT);
  const uint64_t b = form_text_width(text, f);
  const uint64_t lh = f + f / 4 + 2;
  const uint64_t row = form_scale(FORM_LABEL_HEIGHT);
  const uint64_t x = form_node_x(node) + form_node_w(node) + form_scale(LABEL_GAP);
  const uint64_t nh = form_node_h(node);
  uint64_t y = form_node_y(node);
  if (nh > row) y += (nh - row) / 2;
  else if (y >= (row - nh) / 2) y -= (row - nh) / 2;
  form_draw_label_text(static_cast<double>(x), static_cast<double>(y),
                       static_cast<double>(b + form_scale(LABEL_SLACK)), text,
                       theme::SCENE_TEXT_SECONDARY);
  // Marked once drawn: the mark keeps the pixels that differ from the label's background.
  frame_mark_opaque_text(x, lh < row ? y + (row - lh) / 2 : y, b, lh);
}

}  // namespace

uint64_t fnode_add_slider(uint64_t parent, uint64_t key, uint64_t w, int64_t initial) {
  scene_tree* tree = form_tree();
  const uint64_t node = form_add_button(parent, nullptr, key);
  if (form_is_none(node)) return FORM_NONE;
  scene_set_control_kind(tree, node, NODE_SLIDER);
  form_node_set_size(node, w, SLIDER_H);
  fnode_bind_value(key, node, initial);
  return node;
}

bool fnode_add_slider_label(uint64_t key, int64_t minimum, int64_t maximum, bool percent) {
  if (labels.count >= FORM_MAX_SLIDER_LABELS) return false;
  labels.entries[labels.count++] = {key, minimum, maximum, percent ? 1u : 0u};
  return true;
}

const char* fnode_slider_label_text(uint64_t i) {
  labels.text[0] = 0;
  if (i >= labels.count) return labels.text;
  const slider_label& e = labels.entries[i];
  int64_t v = fnode_value(e.key);
  if (v < 0) v = 0;
  const int64_t n =
      e.minimum + ((e.maximum - e.minimum) * v + FORM_SLIDER_RANGE / 2) / FORM_SLIDER_RANGE;
  char* end = std::to_chars(labels.text, labels.text + sizeof labels.text - 1, n).ptr;
  if (e.percent) {
    std::memcpy(end, " %", 2);
    end += 2;
  }
  *end = 0;
  return labels.text;
}

void form_paint_slider_labels() {
  for (uint64_t i = 0; i < labels.count; i++) draw_label(labels.entries[i], i);
}

void fnode_slider_labels_forget_for_tests() { labels = {}; }

}  // namespace tarn
