// The form layer's accessibility hooks over a scene the input builds: text nodes and controls of
// every kind with texts of any bytes (read in place, by pointer and length), fields and lists of
// the form with their slots, the text area's node, accessible labels; then fills into rooms of
// any size and host actions on any 16-bit id, through the widget library's action (ids below
// 0x8000 included) and straight into the hook. A fill never writes past its room (each room is
// an allocation of its own) and writes only whole records of exported nodes; an action reports
// only a user id of the tree; the current instance is the same after every call.
//
// Byte 0: bit 0 two instances (the second never made), bit 1 the area's text from the input.
// Then operations, one byte each, with their arguments after them:
//   0 node: kind (below), flags (bit 0 disabled, 1 checked, 2 password, 3 no user id, 4 a
//     label, bits 5-7 columns of a list), user id, text length, the text;
//   1 fill: room, first index;
//   2 action through the widget library: window, id (2 bytes, little-endian);
//   3 action into the hook: id (2 bytes);
//   4 selection of a list: its slot, the row;
//   anything else: focus on the node of an index byte.
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "base/host_calls.h"
#include "gadra/a11y.h"
#include "gadra/forget.h"
#include "tarn/form/form_a11y.h"
#include "tarn/form/form_context.h"
#include "tarn/form/form_fields.h"
#include "tarn/form/form_instance.h"
#include "tarn/form/form_list.h"
#include "tarn/scene/focus.h"
#include "tarn/scene/input.h"
#include "fuzz_input.h"

#define FUZZ_TARGET_NAME "form a11y action"

using namespace tarn;

namespace {

// Kinds by the low 5 bits of the kind byte: control kinds 0..22, then the other tree kinds, a
// field and a list of the form.
constexpr uint64_t CONTROL_KINDS = NODE_GLASS + 1;
constexpr uint32_t TREE_KINDS[] = {TREE_CONTAINER, TREE_TEXT, TREE_ICON, TREE_IMAGE, TREE_SCROLL};
constexpr uint64_t KIND_FIELD = CONTROL_KINDS + std::size(TREE_KINDS);
constexpr uint64_t KIND_LIST = KIND_FIELD + 1;
constexpr uint64_t KIND_TEXTAREA = KIND_LIST + 1;
constexpr uint64_t KIND_CHOICES = KIND_TEXTAREA + 1;

struct fuzz_state {
  // Texts that must stay put while the scene holds them (labels and list texts are borrowed).
  std::deque<std::string> kept;
  // Node texts, read by pointer and length, each in a block of exactly its length without a
  // terminator, so that a read past the length is a read past the block.
  std::deque<std::unique_ptr<char[]>> exact;
};

fuzz_state f;

void start_scene() {
  gadra::gadra_forget_for_tests();
  form_context_forget_for_tests();
  form_defaults();
  f.kept.clear();
  f.exact.clear();
  scene_reset(form_tree());
  input_init(form_dispatcher(), form_tree(), nullptr);
  gadra::a11y_set_hooks(form_a11y_fill_cell(), form_a11y_act_cell());
}

const char* keep(const uint8_t* bytes, uint64_t n) {
  f.kept.emplace_back(reinterpret_cast<const char*>(bytes), n);
  return f.kept.back().c_str();
}

const char* keep_exact(const uint8_t* bytes, uint64_t n) {
  f.exact.push_back(std::make_unique<char[]>(n));
  if (n) std::memcpy(f.exact.back().get(), bytes, n);
  return f.exact.back().get();
}

void add_label(uint64_t id, const uint8_t* text, uint64_t n) {
  form_a11y_labels& l = form_ctx().a11y_labels;
  if (l.count >= FORM_MAX_A11Y_LABELS) return;
  l.ids[l.count] = id;
  l.texts[l.count] = keep(text, n);
  l.count++;
}

void add_node(fuzz::input_reader& in) {
  const uint64_t kind = in.byte() % KIND_CHOICES;
  const uint8_t flags = in.byte();
  const uint32_t id = (flags & 8) ? 0 : in.byte();
  uint64_t n = 0;
  const uint8_t* text = in.take(in.byte(), &n);
  scene_tree* tree = form_tree();
  const uint64_t root = form_content_root();
  uint64_t node = SCENE_NONE;
  if (kind < CONTROL_KINDS) {
    node = scene_create(tree, root, TREE_CONTROL);
    if (!scene_is_none(node)) scene_set_control_kind(tree, node, static_cast<int32_t>(kind));
  } else if (kind < KIND_FIELD) {
    node = scene_create(tree, root, TREE_KINDS[kind - CONTROL_KINDS]);
  } else if (kind == KIND_FIELD) {
    node = form_add_field(root, id, 100, keep(text, n));
    const uint64_t slot = form_field_slot(id);
    if (!form_is_none(slot)) form_ctx().fields.password[slot] = (flags & 4) != 0;
  } else if (kind == KIND_LIST) {
    node = list_add_text_list(root, id, 100, 100, flags >> 5, keep(text, n));
  } else {
    node = scene_create(tree, root, TREE_CONTROL);
    if (!scene_is_none(node)) {
      scene_set_control_kind(tree, node, NODE_TEXT_FIELD);
      form_ctx().textarea.node = node;
    }
  }
  if (form_is_none(node) || scene_is_none(node)) return;
  if (id) scene_set_id(tree, node, id);
  if (kind < KIND_FIELD) scene_set_text(tree, node, keep_exact(text, n), n);
  scene_node* sn = scene_node_of(tree, node);
  node_set_disabled(sn, flags & 1);
  node_set_checked(sn, flags & 2);
  if (flags & 0x10) add_label(id, text, n);
}

void check_records(const gadra::a11y_record* records, uint64_t n) {
  const uint64_t nodes = scene_node_count(form_tree());
  for (uint64_t i = 0; i < n; i++) {
    const uint8_t* r = records[i].bytes;
    const uint64_t id = r[base::A11Y_ID_OFFSET] | uint64_t{r[base::A11Y_ID_OFFSET + 1]} << 8;
    check(r[base::A11Y_ROLE_OFFSET] != 0 && r[base::A11Y_ROLE_OFFSET] <= base::A11Y_ROLE_LAST);
    check(id >= FA11Y_ID_FIRST && id - FA11Y_ID_FIRST < nodes);
    check(fa11y_role(id - FA11Y_ID_FIRST) == r[base::A11Y_ROLE_OFFSET]);
    check(r[base::A11Y_PAD_OFFSET] == 0 && r[base::A11Y_PAD_OFFSET + 1] == 0);
    check(r[base::A11Y_NAME_OFFSET + base::A11Y_NAME_BYTES - 1] == 0);
    check(r[base::A11Y_DESC_OFFSET + base::A11Y_DESC_BYTES - 1] == 0);
  }
}

void fill(fuzz::input_reader& in) {
  const uint64_t room = in.byte();
  const uint64_t first = in.byte();
  // A room of 0 still gets an allocation, so that any write is past it.
  std::vector<gadra::a11y_record> records(room ? room : 1);
  const uint64_t n = fa11y_fill(records.data(), first, room);
  check(n <= room);
  check(inst_current() == 0);
  check_records(records.data(), n);
}

bool is_user_id(uint64_t id) {
  scene_tree* tree = form_tree();
  for (uint64_t k = 0; k < scene_node_count(tree); k++)
    if (scene_id(tree, k) == id) return true;
  return false;
}

void after_action() {
  check(inst_current() == 0);
  uint64_t& activated = form_ctx().a11y_labels.activated_id;
  check(activated == 0 || is_user_id(activated));
  activated = 0;
}

void select_row(fuzz::input_reader& in) {
  const uint64_t slot = in.byte() % FORM_MAX_LISTS;
  const uint8_t row = in.byte();
  form_ctx().lists.selected[slot] = row == 0xFF ? FORM_NONE : row;
}

void focus_on(fuzz::input_reader& in) {
  const uint64_t node = in.byte();
  if (node < scene_node_count(form_tree()))
    focus_set(input_focus(form_dispatcher()), static_cast<int64_t>(node));
}

uint64_t id16(fuzz::input_reader& in) {
  const uint64_t low = in.byte();
  return low | uint64_t{in.byte()} << 8;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::input_reader in{data, size};
  start_scene();
  const uint8_t mode = in.byte();
  inst_set_count_for_tests((mode & 1) ? 2 : 1);
  if (mode & 2) {
    uint64_t n = 0;
    const uint8_t* text = in.take(in.byte(), &n);
    std::memcpy(form_ctx().textarea.text, text, n);
  }
  while (in.more()) {
    switch (in.byte()) {
      case 0:
        add_node(in);
        break;
      case 1:
        fill(in);
        break;
      case 2: {
        const uint64_t window = in.byte();
        gadra::a11y_action(window, id16(in));
        after_action();
        break;
      }
      case 3:
        fa11y_action(id16(in));
        after_action();
        break;
      case 4:
        select_row(in);
        break;
      default:
        focus_on(in);
        break;
    }
  }
  // The widget library's whole build, with the room the windows and widgets leave.
  check(gadra::a11y_build() <= gadra::A11Y_MAX_RECORDS);
  check_records(gadra::a11y_records(), gadra::a11y_build());
  inst_set_count_for_tests(0);
  return 0;
}
