// The field slots, their setters and queries, the clipboard keys and the click that places the
// caret.
#include "tarn/form/form_fields.h"

#include <cmath>
#include <cstring>

#include "base/osapi.h"
#include "gadra/field_edit.h"
#include "tarn/form/form_context.h"
#include "tarn/form/form_field_paint.h"
#include "tarn/form/form_life.h"
#include "tarn/form/form_line_edit.h"
#include "tarn/form/form_nodes.h"
#include "tarn/scene/scenepaint_field.h"

namespace tarn {
namespace {

// The longest text a slot holds, with room for its NUL.
constexpr uint64_t FIELD_CAP = FORM_FIELD_TEXT_BYTES - 1;
// The longest UTF-8 sequence: a cut moves back over at most its continuation bytes.
constexpr uint64_t UTF8_MAX_SEQ = 4;
// Fed to the editor by a paste (it inserts nothing); every other control byte ends the paste.
constexpr uint8_t TAB = 9;

// Shared by every instance: borrowed pointers and one read's scratch.
const char* placeholders[FORM_FIELD_PLACEHOLDERS];
uint8_t paste_buffer[FORM_FIELD_TEXT_BYTES];

form_fields& fields() { return form_ctx().fields; }

bool is_continuation(char byte) { return (static_cast<uint8_t>(byte) & 0xC0) == 0x80; }

// n bytes of text at most FIELD_CAP, moved back to a character's start where the cap cuts one.
uint64_t kept_len(const char* text) {
  const uint64_t n = std::strlen(text);
  if (n <= FIELD_CAP) return n;
  uint64_t k = FIELD_CAP;
  for (uint64_t back = 0; back < UTF8_MAX_SEQ - 1 && k > 0 && is_continuation(text[k]); back++) k--;
  return k;
}

// The slot of the id, or a new one; FORM_NONE when every slot is taken.
uint64_t slot_for(uint64_t id) {
  const uint64_t slot = form_field_slot(id);
  if (!form_is_none(slot)) return slot;
  form_fields& f = fields();
  if (f.count == FORM_MAX_FIELDS) return FORM_NONE;
  f.ids[f.count] = id;
  f.nodes[f.count] = FORM_NONE;
  return f.count++;
}

// The node's rectangle holds the point, end exclusive.
bool holds(uint64_t node, uint64_t x, uint64_t y) {
  const uint64_t nx = form_node_x(node), ny = form_node_y(node);
  return x >= nx && x < nx + form_node_w(node) && y >= ny && y < ny + form_node_h(node);
}

// The character start whose prefix width lies nearest to rel; the leftmost on a tie.
uint64_t nearest_caret(scenepaint_ctx* ctx, const scene_node* node, const char* text, double rel) {
  field_measure_ctx measure;
  scenepaint_field_measure_ctx(&measure, ctx, node);
  const auto* bytes = reinterpret_cast<const uint8_t*>(text);
  const uint64_t n = std::strlen(text);
  uint64_t best = 0;
  double best_distance = std::fabs(rel);
  for (uint64_t i = 1; i <= n; i++) {
    if (i < n && is_continuation(text[i])) continue;
    const double w =
        scenepaint_field_measure(&measure, bytes, i, &scenepaint_field_measure_cell);
    const double d = std::fabs(rel - w);
    if (d < best_distance) {
      best = i;
      best_distance = d;
    }
  }
  return best;
}

}  // namespace

uint64_t form_add_field(uint64_t parent, uint64_t id, uint64_t w, const char* text) {
  scene_tree* tree = form_tree();
  const uint64_t node = scene_create(tree, parent, TREE_CONTROL);
  if (scene_is_none(node)) return FORM_NONE;
  scene_set_control_kind(tree, node, NODE_TEXT_FIELD);
  form_node_set_size(node, w, FORM_FIELD_HEIGHT);
  scene_set_paint_hook(tree, node, node, &form_field_hook);
  scene_set_id(tree, node, static_cast<uint32_t>(id));
  if (form_is_none(form_field_slot(id))) form_field_set_text(id, text ? text : "");
  const uint64_t slot = form_field_slot(id);
  if (!form_is_none(slot)) fields().nodes[slot] = node;
  return node;
}

const char* form_field_text(uint64_t id) {
  const uint64_t slot = form_field_slot(id);
  return form_is_none(slot) ? nullptr : fields().texts[slot];
}

void form_field_set_text(uint64_t id, const char* text) {
  const uint64_t slot = slot_for(id);
  if (form_is_none(slot)) return;
  form_fields& f = fields();
  const uint64_t n = kept_len(text);
  // The text may be the slot's own.
  std::memmove(f.texts[slot], text, n);
  f.texts[slot][n] = 0;
  f.carets[slot] = n;
  form_request_repaint();
}

void form_field_set_placeholder(uint64_t id, const char* text) {
  const uint64_t slot = form_field_slot(id);
  if (slot < FORM_FIELD_PLACEHOLDERS) placeholders[slot] = text;
}

const char* form_field_placeholder(uint64_t slot) {
  return slot < FORM_FIELD_PLACEHOLDERS ? placeholders[slot] : nullptr;
}

uint64_t form_field_slot(uint64_t id) {
  const form_fields& f = fields();
  for (uint64_t i = 0; i < f.count; i++)
    if (f.ids[i] == id) return i;
  return FORM_NONE;
}

uint64_t form_field_slot_of_node(uint64_t node) {
  // A slot without a node in this build holds none: none is no field's node.
  if (form_is_none(node)) return FORM_NONE;
  const form_fields& f = fields();
  for (uint64_t i = 0; i < f.count; i++)
    if (f.nodes[i] == node) return i;
  return FORM_NONE;
}

char* form_field_slot_text(uint64_t slot) { return fields().texts[slot]; }

void form_field_copy(uint64_t slot, bool cut) {
  form_fields& f = fields();
  if (!form_select_all_active() || slot >= f.count || f.password[slot]) return;
  const uint64_t n = std::strlen(f.texts[slot]);
  const int64_t took = form_clip_put(f.texts[slot], n);
  if (!cut || took != static_cast<int64_t>(n)) return;
  form_select_all_clear();
  form_field_set_text(f.ids[slot], "");
}

void form_field_paste(uint64_t slot) {
  form_fields& f = fields();
  if (slot >= f.count) return;
  const int64_t got = form_clip_get(paste_buffer, FORM_FIELD_PASTE_BYTES);
  if (got <= 0) return;
  const uint64_t n = gadra::wevent_whole_prefix(paste_buffer, static_cast<uint64_t>(got));
  for (uint64_t k = 0; k < n; k++) {
    const uint8_t byte = paste_buffer[k];
    if (byte < 32 && byte != TAB) break;
    frame_line_edit(f.texts[slot], FIELD_CAP, &f.carets[slot], byte, false);
  }
}

void form_field_click(uint64_t x, uint64_t y) {
  form_context& c = form_ctx();
  form_fields& f = c.fields;
  for (uint64_t slot = 0; slot < f.count; slot++) {
    const uint64_t node = f.nodes[slot];
    if (form_is_none(node) || !holds(node, x, y)) continue;
    scenepaint_ctx* ctx = frame_painter();
    const scene_node* n = scene_node_of(form_tree(), node);
    const double rel = static_cast<double>(x) - scenepaint_text_x(ctx, n);
    f.carets[slot] = nearest_caret(ctx, n, f.texts[slot], rel);
    f.caret_visible = 1;
    c.keys.last_caret_toggle_ms = frame_clock_ms();
    form_request_repaint();
    return;
  }
}

int64_t form_clip_put(const void* data, uint64_t n) { return base::osapi_clip_put(data, n); }
int64_t form_clip_get(void* buffer, uint64_t max) { return base::osapi_clip_get(buffer, max); }

void form_fields_forget_for_tests() {
  for (const char*& p : placeholders) p = nullptr;
  form_select_all_clear();
}

}  // namespace tarn
