// One scene node's accessibility record: its role, flags, box, value, name and description, and
// the copy of a text into a record's field.
#include <bit>
#include <cstring>

#include "base/utf8.h"
#include "tarn/form/form_a11y.h"
#include "tarn/form/form_context.h"
#include "tarn/form/form_fields.h"
#include "tarn/form/form_life.h"
#include "tarn/form/form_list.h"
#include "tarn/form/form_values.h"
#include "tarn/scene/scene_node.h"

namespace tarn {
namespace {

// The longest UTF-8 sequence, which bounds how far back from a cut its first byte can lie.
constexpr uint64_t UTF8_MAX_SEQ = 4;

struct kind_role {
  int32_t kind;
  uint8_t role;
};

// Control kinds decided by the kind alone; text fields, lists and tabs look further.
constexpr kind_role CONTROL_ROLES[] = {
    {NODE_BUTTON, base::A11Y_ROLE_BUTTON},       {NODE_CHECK, base::A11Y_ROLE_CHECKBOX},
    {NODE_SLIDER, base::A11Y_ROLE_SLIDER},       {NODE_DROP_DOWN, base::A11Y_ROLE_DROPDOWN},
    {NODE_SEPARATOR, base::A11Y_ROLE_SEPARATOR},
};

// Most bytes are above the newline: one comparison decides them.
bool ends_text(char c) {
  const auto b = static_cast<uint8_t>(c);
  return b <= '\n' && (b == 0 || b == '\t' || b == '\n');
}

uint64_t byte_at(const char* text, uint64_t i) { return static_cast<uint8_t>(text[i]); }

// Where the copy of n bytes ends when byte n continues the character they end in: before that
// character, so that the consumer is not handed half of it.
uint64_t before_cut_character(const char* text, uint64_t length, uint64_t n) {
  uint64_t start = n;
  while (start > 0 && n - start < UTF8_MAX_SEQ && base::utf8_is_cont(byte_at(text, start - 1)))
    start--;
  if (start == 0) return n;
  const uint64_t lead = start - 1;
  return lead + base::utf8_seq_len(text, length, lead) > n ? lead : n;
}

// The text's bytes that fa11y_copy_text keeps, copied to the field; the rest of the field is not
// written.
uint64_t copied_bytes(uint8_t* field, const char* text, uint64_t length, uint64_t field_size) {
  const uint64_t room = field_size - 1;
  const uint64_t limit = room < length ? room : length;
  uint64_t n = 0;
  while (n < limit && !ends_text(text[n])) n++;
  if (n == room && n < length && base::utf8_is_cont(byte_at(text, n)))
    n = before_cut_character(text, length, n);
  std::memcpy(field, text, n);
  return n;
}

// A node's role and, for a field or a list of the form, its slot (else FORM_NONE): the record
// reads the slot again for the name or the value.
struct node_role {
  uint64_t role;
  uint64_t slot;
};

node_role field_role(uint64_t node) {
  const uint64_t slot = form_field_slot_of_node(node);
  const bool password = !form_is_none(slot) && form_ctx().fields.password[slot] != 0;
  return {password ? base::A11Y_ROLE_PASSWORD : base::A11Y_ROLE_TEXT, slot};
}

node_role list_role(uint64_t node) {
  const uint64_t slot = list_slot_of_node(node);
  if (form_is_none(slot)) return {base::A11Y_ROLE_LIST, slot};
  const form_lists& l = form_ctx().lists;
  const bool table = l.header[slot] != 0 || l.columns[slot] > 1;
  return {table ? base::A11Y_ROLE_TABLE : base::A11Y_ROLE_LIST, slot};
}

node_role control_role(uint64_t node, const scene_node* n) {
  const int32_t kind = node_kind_of(n);
  switch (kind) {
    case NODE_TEXT_FIELD:
      return field_role(node);
    case NODE_LIST:
      return list_role(node);
    case NODE_TAB:
      // A tab without id could not be acted on: the app would not know which was meant.
      return {node_id(n) != 0 ? uint64_t{base::A11Y_ROLE_TABS} : 0, FORM_NONE};
    default:
      break;
  }
  for (const kind_role& row : CONTROL_ROLES) {
    if (row.kind == kind) return {row.role, FORM_NONE};
  }
  return {0, FORM_NONE};
}

// A live node of the tree, read in place: one record reads a dozen of its words, and the fill
// visits every node of the scene.
node_role role_of(uint64_t node, const tree_node* t) {
  switch (t->tree_kind) {
    case TREE_TEXT:
      return {base::A11Y_ROLE_LABEL, FORM_NONE};
    case TREE_CONTROL:
      return control_role(node, &t->node);
    default:
      return {0, FORM_NONE};
  }
}

// What every record of one instance shares, read once per fill.
struct instance_facts {
  scene_tree* tree;
  uint64_t window;
  uint64_t focused;
};

// What a record is made of, each read once.
struct node_facts {
  const instance_facts* scene;
  uint64_t index;
  const scene_node* node;
  uint64_t role;
  uint64_t slot;  // of a field or a list of the form, else FORM_NONE
  uint64_t id;    // the user id, 0 for none
};

bool bound_value_set(const node_facts& f) { return fnode_value(f.id) != 0; }

uint8_t record_flags(const node_facts& f) {
  const bool enabled = f.role == base::A11Y_ROLE_LABEL || !node_is_disabled(f.node);
  uint8_t out = enabled ? base::A11Y_FLAG_ENABLED : 0;
  if (enabled && f.role != base::A11Y_ROLE_LABEL && f.role != base::A11Y_ROLE_SEPARATOR)
    out |= base::A11Y_FLAG_FOCUSABLE;
  if (f.scene->focused == f.index) out |= base::A11Y_FLAG_FOCUSED;
  if (f.role == base::A11Y_ROLE_TABS && node_is_checked(f.node)) out |= base::A11Y_FLAG_SELECTED;
  if (f.role == base::A11Y_ROLE_CHECKBOX && bound_value_set(f)) out |= base::A11Y_FLAG_CHECKED;
  if (f.role == base::A11Y_ROLE_PASSWORD) out |= base::A11Y_FLAG_PASSWORD;
  return out;
}

uint64_t selected_row(uint64_t slot) {
  if (form_is_none(slot)) return 0;
  const form_lists& l = form_ctx().lists;
  return l.selected[slot] < l.rows[slot] ? l.selected[slot] : 0;
}

uint64_t record_value(const node_facts& f) {
  switch (f.role) {
    case base::A11Y_ROLE_CHECKBOX:
      return bound_value_set(f) ? 1 : 0;
    case base::A11Y_ROLE_SLIDER:
      return static_cast<uint64_t>(fnode_value(f.id));
    case base::A11Y_ROLE_TABS:
      return node_is_checked(f.node) ? 1 : 0;
    case base::A11Y_ROLE_LIST:
    case base::A11Y_ROLE_TABLE:
      return selected_row(f.slot);
    default:
      return 0;
  }
}

// A text and how far it may be read.
struct bounded_text {
  const char* text;
  uint64_t length;
};

bounded_text label_text(uint64_t id) { return {fa11y_label_of(id), FA11Y_LABEL_BYTES}; }

bounded_text text_field_name(const node_facts& f) {
  form_context& c = form_ctx();
  if (!form_is_none(f.slot)) return {form_field_slot_text(f.slot), FA11Y_FIELD_BYTES};
  if (f.index == c.textarea.node) return {c.textarea.text, FA11Y_TEXTAREA_BYTES};
  return {nullptr, 0};
}

bounded_text record_name(const node_facts& f) {
  switch (f.role) {
    case base::A11Y_ROLE_PASSWORD: {
      const bounded_text label = label_text(f.id);
      return label.text ? label : bounded_text{FA11Y_PASSWORD_NAME, FA11Y_LABEL_BYTES};
    }
    case base::A11Y_ROLE_TEXT:
      return text_field_name(f);
    case base::A11Y_ROLE_LIST:
    case base::A11Y_ROLE_TABLE:
      return {nullptr, 0};
    default:
      return {node_text(f.node), node_text_len(f.node)};
  }
}

bounded_text record_description(const node_facts& f) {
  if (f.id == 0 || f.role == base::A11Y_ROLE_PASSWORD) return {nullptr, 0};
  return label_text(f.id);
}

// The record is little-endian: the low bytes of a word are its first in memory.
static_assert(std::endian::native == std::endian::little);

void put(gadra::a11y_record* r, uint64_t offset, uint64_t value, uint64_t bytes) {
  std::memcpy(r->bytes + offset, &value, bytes);
}

// The text fields are cleared before they are filled: a text copied into one is NUL-ended and
// padded already, and an absent one leaves the field as it is.
void put_text(gadra::a11y_record* r, uint64_t offset, uint64_t size, bounded_text t) {
  if (t.text) copied_bytes(r->bytes + offset, t.text, t.length, size);
}

// x or y of the laid-out box as the record holds it: what form_node_x gives, cut to 16 bits (a
// node not laid out reads FORM_UNPLACED there, whose low bits are 0). Sizes are never negative.
uint64_t box_word(double v) { return v < 0 ? 0 : static_cast<uint64_t>(v); }

// Every byte before the texts is written by a field of its own; the texts' two fields, the rest
// of the record, are cleared in one go. Clearing the whole record instead became a string store
// whose start-up cost a fifth of the fill's time; these few bytes become wide stores.
static_assert(base::A11Y_PAD_OFFSET + base::A11Y_PAD_BYTES == base::A11Y_ID_OFFSET &&
              base::A11Y_BOX_OFFSET == base::A11Y_ID_OFFSET + 2 &&
              base::A11Y_VALUE_OFFSET == base::A11Y_BOX_OFFSET + 8 &&
              base::A11Y_NAME_OFFSET == base::A11Y_VALUE_OFFSET + 8 &&
              base::A11Y_DESC_OFFSET == base::A11Y_NAME_OFFSET + base::A11Y_NAME_BYTES &&
              base::A11Y_DESC_OFFSET + base::A11Y_DESC_BYTES == sizeof(gadra::a11y_record));
constexpr uint64_t TEXT_FIELDS_BYTES = sizeof(gadra::a11y_record) - base::A11Y_NAME_OFFSET;

void fill_record(gadra::a11y_record* r, const instance_facts& scene, uint64_t node,
                 const tree_node* t, node_role role, uint64_t id) {
  const node_facts f{&scene, node, &t->node, role.role, role.slot, t->user_id};
  const uint64_t window = scene.window;
  put(r, base::A11Y_ROLE_OFFSET, f.role, 1);
  put(r, base::A11Y_FLAGS_OFFSET, record_flags(f), 1);
  put(r, base::A11Y_WINDOW_OFFSET, window, 1);
  put(r, base::A11Y_OWNER_OFFSET, window, 1);
  put(r, base::A11Y_PAD_OFFSET, 0, base::A11Y_PAD_BYTES);
  put(r, base::A11Y_ID_OFFSET, id, 2);
  put(r, base::A11Y_BOX_OFFSET, box_word(t->x), 2);
  put(r, base::A11Y_BOX_OFFSET + 2, box_word(t->y), 2);
  put(r, base::A11Y_BOX_OFFSET + 4, box_word(t->w), 2);
  put(r, base::A11Y_BOX_OFFSET + 6, box_word(t->h), 2);
  put(r, base::A11Y_VALUE_OFFSET, record_value(f), 8);
  std::memset(r->bytes + base::A11Y_NAME_OFFSET, 0, TEXT_FIELDS_BYTES);
  put_text(r, base::A11Y_NAME_OFFSET, base::A11Y_NAME_BYTES, record_name(f));
  put_text(r, base::A11Y_DESC_OFFSET, base::A11Y_DESC_BYTES, record_description(f));
}

}  // namespace

uint64_t fa11y_role(uint64_t node) {
  scene_tree* tree = form_tree();
  if (node >= scene_node_count(tree)) return 0;
  return role_of(node, scene_tree_node(tree, node)).role;
}

const char* fa11y_label_of(uint64_t id) {
  const form_a11y_labels& l = form_ctx().a11y_labels;
  const uint64_t count = l.count < FORM_MAX_A11Y_LABELS ? l.count : FORM_MAX_A11Y_LABELS;
  for (uint64_t i = 0; i < count; i++) {
    if (l.ids[i] == id) return l.texts[i];
  }
  return nullptr;
}

void fa11y_copy_text(uint8_t* field, const char* text, uint64_t length, uint64_t field_size) {
  if (field_size == 0) return;
  const uint64_t n = text ? copied_bytes(field, text, length, field_size) : 0;
  std::memset(field + n, 0, field_size - n);
}

uint64_t fa11y_fill_instance(gadra::a11y_record* records, uint64_t, uint64_t room,
                             uint64_t instance) {
  const instance_facts scene{form_tree(), form_window_index(),
                              input_focused_index(form_dispatcher())};
  const uint64_t nodes = scene_node_count(scene.tree);
  const uint64_t ids = fa11y_ids_per_instance();
  uint64_t written = 0;
  for (uint64_t k = 0; k < nodes && k < ids && written < room; k++) {
    const tree_node* t = scene_tree_node(scene.tree, k);
    const node_role role = role_of(k, t);
    if (role.role != 0) fill_record(&records[written++], scene, k, t, role, fa11y_id(instance, k));
  }
  return written;
}

}  // namespace tarn
