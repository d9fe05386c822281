// The form probe's form, built by its build callback: a field, a text list of 40 rows showing 8
// and a button, under the content root in that order. The end-to-end test builds the same form
// in its own process to learn where the probe's nodes lie.
#pragma once

#include <cstdint>
#include <cstring>

#include "tarn/form/form_fields.h"
#include "tarn/form/form_list.h"
#include "tarn/form/form_list_geometry.h"
#include "tarn/form/form_life.h"

namespace form_probe {

constexpr uint64_t FIELD_ID = 1, LIST_ID = 2, BUTTON_ID = 3;
constexpr uint64_t FIELD_W = 200, LIST_W = 300, LIST_ROWS = 40, LIST_SHOWN = 8;
constexpr double BUTTON_W = 80, BUTTON_H = 28;
constexpr const char* BUTTON_TEXT = "Open";

// "row 0\n" .. "row 39\n"; built once, it outlives every build that borrows it.
inline const char* list_rows() {
  static char rows[LIST_ROWS * sizeof "row 39\n" + 1];
  if (rows[0]) return rows;
  char* p = rows;
  for (uint64_t i = 0; i < LIST_ROWS; i++) {
    std::memcpy(p, "row ", 4);
    p += 4;
    if (i >= 10) *p++ = static_cast<char>('0' + i / 10);
    *p++ = static_cast<char>('0' + i % 10);
    *p++ = '\n';
  }
  *p = 0;
  return rows;
}

inline void build_form() {
  using namespace tarn;
  const uint64_t root = form_content_root();
  form_add_field(root, FIELD_ID, FIELD_W, nullptr);
  list_add_text_list(root, LIST_ID, LIST_W, LIST_SHOWN * list_one_line_height(), 1, list_rows());
  scene_tree* tree = form_tree();
  const uint64_t button = scene_create(tree, root, TREE_CONTROL);
  scene_set_control_kind(tree, button, NODE_BUTTON);
  scene_set_id(tree, button, BUTTON_ID);
  scene_set_text(tree, button, BUTTON_TEXT, std::strlen(BUTTON_TEXT));
  scene_set_fixed_size(tree, button, BUTTON_W, BUTTON_H);
}

}  // namespace form_probe
