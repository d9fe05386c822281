// The accessibility hooks of the form layer: walking the form instances for their records, the
// accessible ids, and the host's actions on scene nodes.
#include "tarn/form/form_a11y.h"

#include "tarn/form/form_instance.h"
#include "tarn/form/form_life.h"
#include "tarn/form/form_values.h"
#include "tarn/scene/scene_tree.h"

namespace tarn {
namespace {

// Every node of a full tree has an id of its own in the record's 16 bits.
static_assert(FA11Y_ID_FIRST + SCENE_MAX_NODES <= 0x10000);
static_assert(FA11Y_ID_FIRST % FA11Y_IDS_PER_INSTANCE == 0);

uint64_t fill_hook(gadra::a11y_record* next, uint64_t first_index, uint64_t room,
                   gadra::a11y_fill_hook*) {
  return fa11y_fill(next, first_index, room);
}
void act_hook(uint64_t id, gadra::a11y_act_hook*) { fa11y_action(id); }

gadra::a11y_fill_hook fill_cell{fill_hook};
gadra::a11y_act_hook act_cell{act_hook};

// The ids an activation reports as a click on the node.
bool activates(uint64_t role) {
  switch (role) {
    case base::A11Y_ROLE_BUTTON:
    case base::A11Y_ROLE_LIST:
    case base::A11Y_ROLE_TABLE:
    case base::A11Y_ROLE_TABS:
    case base::A11Y_ROLE_DROPDOWN:
      return true;
    default:
      return false;
  }
}

}  // namespace

gadra::a11y_fill_hook* form_a11y_fill_cell() { return &fill_cell; }
gadra::a11y_act_hook* form_a11y_act_cell() { return &act_cell; }

// With one instance the index is the whole offset from the first id: taking it from the low 8
// bits, as the instance number's byte layout would, would send an action on node 300 to node 44
// of an instance that does not exist.
uint64_t fa11y_ids_per_instance() {
  return inst_count() == 1 ? SCENE_MAX_NODES : FA11Y_IDS_PER_INSTANCE;
}

uint64_t fa11y_id(uint64_t instance, uint64_t node) {
  return FA11Y_ID_FIRST + instance * FA11Y_IDS_PER_INSTANCE + node;
}

fa11y_target fa11y_target_of(uint64_t id) {
  if (id < FA11Y_ID_FIRST) return {FORM_NONE, FORM_NONE};
  const uint64_t offset = id - FA11Y_ID_FIRST;
  if (inst_count() == 1) return {0, offset};
  return {offset / FA11Y_IDS_PER_INSTANCE, offset % FA11Y_IDS_PER_INSTANCE};
}

uint64_t fa11y_fill(gadra::a11y_record* records, uint64_t first_index, uint64_t room) {
  const uint64_t was = inst_current();
  uint64_t made = 0;
  for (uint64_t i = 0; i < inst_count() && made < room; i++) {
    if (!inst_has_slot(i) && i != inst_current()) continue;
    if (!inst_switch(i) || form_ctx().a11y_skip != 0) continue;
    made += fa11y_fill_instance(records + made, first_index + made, room - made, i);
  }
  inst_switch(was);
  return made;
}

void fa11y_action(uint64_t id) {
  const uint64_t was = inst_current();
  fa11y_act(id);
  inst_switch(was);
}

void fa11y_act(uint64_t id) {
  const fa11y_target t = fa11y_target_of(id);
  if (form_is_none(t.instance) || !inst_switch(t.instance)) return;
  scene_tree* tree = form_tree();
  if (t.node >= scene_node_count(tree)) return;
  const uint64_t role = fa11y_role(t.node);
  const uint64_t user = scene_id(tree, t.node);
  if (user == 0) return;
  form_context& c = form_ctx();
  if (role == base::A11Y_ROLE_CHECKBOX) {
    fnode_set_value(user, 1 - fnode_value(user));
    c.a11y_labels.activated_id = user;
  } else if (activates(role)) {
    c.a11y_labels.activated_id = user;
  }
  form_request_repaint();
}

}  // namespace tarn
