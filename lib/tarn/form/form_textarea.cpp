// The text area's node and text, its lines, the scrolling that keeps the caret in sight, and its
// keys.
#include "tarn/form/form_textarea.h"

#include <algorithm>
#include <cstring>

#include "base/utf8.h"
#include "gadra/keys.h"
#include "tarn/form/form_life.h"
#include "tarn/form/form_line_edit.h"
#include "tarn/form/form_nodes.h"
#include "tarn/form/form_step.h"

namespace tarn {
namespace {

// A UTF-8 continuation byte: no character starts there.
bool continues(char byte) { return base::utf8_is_cont(static_cast<uint8_t>(byte)); }

constexpr char LF = '\n';
// The longest UTF-8 sequence: a cut moves back over at most its continuation bytes.
constexpr uint64_t UTF8_MAX_SEQ = 4;

form_textarea& area() { return form_ctx().textarea; }

// A line break at the caret, when the text has room for it.
void insert_line_break() {
  form_textarea& a = area();
  const uint64_t n = std::strlen(a.text);
  if (n + 1 >= FORM_TEXTAREA_BYTES) return;
  std::memmove(a.text + a.caret + 1, a.text + a.caret, n - a.caret);
  a.text[a.caret] = LF;
  a.text[n + 1] = 0;
  a.caret++;
}

}  // namespace

uint64_t form_add_textarea(uint64_t parent, uint64_t id, uint64_t w, uint64_t h) {
  scene_tree* tree = form_tree();
  const uint64_t node = scene_create(tree, parent, TREE_CONTROL);
  if (scene_is_none(node)) return FORM_NONE;
  scene_set_control_kind(tree, node, NODE_TEXT_FIELD);
  form_node_set_size(node, w, h);
  scene_set_paint_hook(tree, node, node, &form_textarea_hook);
  scene_set_id(tree, node, static_cast<uint32_t>(id));
  area().node = node;
  return node;
}

void form_textarea_set_text(const char* text) {
  form_textarea& a = area();
  const uint64_t n =
      form_textarea_whole_prefix(text, strnlen(text, FORM_TEXTAREA_BYTES), FORM_TEXTAREA_CAP);
  // The text may be the area's own.
  std::memmove(a.text, text, n);
  a.text[n] = 0;
  a.caret = 0;
  a.first_line = 0;
  form_request_repaint();
}

char* form_textarea_text() { return area().text; }

uint64_t form_textarea_line_height() { return form_scale(FORM_TEXTAREA_LINE_HEIGHT); }

uint64_t form_textarea_line_count() {
  const char* t = area().text;
  return 1 + static_cast<uint64_t>(std::count(t, t + std::strlen(t), LF));
}

uint64_t form_textarea_line_start(uint64_t n) {
  const char* t = area().text;
  uint64_t i = 0;
  for (uint64_t seen = 0; seen < n && t[i] != 0; i++)
    if (t[i] == LF) seen++;
  // Fewer lines than n: i stopped at the end.
  return i;
}

uint64_t form_textarea_line_length(uint64_t offset) {
  const char* t = area().text + offset;
  uint64_t n = 0;
  while (t[n] != 0 && t[n] != LF) n++;
  return n;
}

uint64_t form_textarea_caret_line() {
  const form_textarea& a = area();
  return static_cast<uint64_t>(std::count(a.text, a.text + a.caret, LF));
}

uint64_t form_textarea_visible_lines(uint64_t h) {
  const uint64_t line = form_textarea_line_height(), insets = form_scale(2 * FORM_TEXTAREA_INSET);
  if (h < insets + line) return 1;
  return (h - insets) / line;
}

void form_textarea_keep_caret_visible(uint64_t h) {
  form_textarea& a = area();
  const uint64_t line = form_textarea_caret_line(), visible = form_textarea_visible_lines(h);
  if (line < a.first_line)
    a.first_line = line;
  else if (line >= a.first_line + visible)
    a.first_line = line + 1 - visible;
}

void form_textarea_set_caret(uint64_t line, uint64_t column) {
  form_textarea& a = area();
  const uint64_t start = form_textarea_line_start(line);
  const uint64_t length = form_textarea_line_length(start);
  uint64_t c = std::min(column, length);
  while (c > 0 && c < length && continues(a.text[start + c])) c--;
  a.caret = start + c;
}

uint64_t form_textarea_whole_prefix(const char* text, uint64_t length, uint64_t max) {
  if (length <= max) return length;
  uint64_t k = max;
  for (uint64_t back = 0; back < UTF8_MAX_SEQ - 1 && k > 0 && continues(text[k]); back++) k--;
  return k;
}

void form_textarea_key(uint64_t key, uint64_t h) {
  form_textarea& a = area();
  const uint64_t line = form_textarea_caret_line();
  const uint64_t start = form_textarea_line_start(line);
  const uint64_t column = a.caret - start;
  // Nothing shows the whole text selected here: a key the editor never sees must still end
  // select all, or the next typed character would replace every line unseen.
  if (key == gadra::KEY_ENTER || key == gadra::KEY_UP || key == gadra::KEY_DOWN ||
      key == gadra::KEY_HOME || key == gadra::KEY_END)
    form_select_all_clear();
  switch (key) {
    case gadra::KEY_ENTER: insert_line_break(); break;
    case gadra::KEY_UP:
      if (line > 0) form_textarea_set_caret(line - 1, column);
      break;
    case gadra::KEY_DOWN:
      if (line + 1 < form_textarea_line_count()) form_textarea_set_caret(line + 1, column);
      break;
    case gadra::KEY_HOME: a.caret = start; break;
    case gadra::KEY_END: a.caret = start + form_textarea_line_length(start); break;
    default: frame_line_edit(a.text, FORM_TEXTAREA_CAP, &a.caret, key, false); break;
  }
  form_textarea_keep_caret_visible(h);
  form_show_caret();
}

}  // namespace tarn
