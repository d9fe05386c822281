// The scene's part of the accessibility export. The whole scene is drawn into one canvas widget,
// which the widget library does not describe; these hooks add one record per exported scene node
// of every form instance after the library's records, and carry the host's actions on those
// nodes back to the app as if the node had been clicked.
//
// A node's accessible id is FA11Y_ID_FIRST + instance x FA11Y_IDS_PER_INSTANCE + node index.
// With one instance (the system has no other) every node index gets its id, up to the tree's
// last node; with more, each instance exports only the indexes below FA11Y_IDS_PER_INSTANCE, so
// that no id names a node of two instances.
#pragma once

#include <cstdint>

#include "base/host_calls.h"
#include "gadra/a11y.h"
#include "tarn/form/form_context.h"

namespace tarn {

constexpr uint64_t FA11Y_ID_FIRST = base::A11Y_NODE_ID_FIRST;
constexpr uint64_t FA11Y_IDS_PER_INSTANCE = 256;
// How far a text is read for a record field, by where it comes from. A node's own text is read
// to its length.
constexpr uint64_t FA11Y_LABEL_BYTES = 64;
constexpr uint64_t FA11Y_FIELD_BYTES = FORM_FIELD_TEXT_BYTES;
constexpr uint64_t FA11Y_TEXTAREA_BYTES = FORM_TEXTAREA_BYTES;
// The name of a password field without an accessible label: its text never leaves the program.
constexpr const char* FA11Y_PASSWORD_NAME = "Password";

// Which node of which instance an id names; instance FORM_NONE for an id below FA11Y_ID_FIRST.
struct fa11y_target {
  uint64_t instance, node;
};
uint64_t fa11y_id(uint64_t instance, uint64_t node);
fa11y_target fa11y_target_of(uint64_t id);
// Node indexes below this get an id in each instance.
uint64_t fa11y_ids_per_instance();

// The cells form_start installs with gadra::a11y_set_hooks.
gadra::a11y_fill_hook* form_a11y_fill_cell();
gadra::a11y_act_hook* form_a11y_act_cell();

// The records of every instance whose skip word is 0, from `records` (room of them), in instance
// and tree order; answers how many. The current instance is current again afterwards.
uint64_t fa11y_fill(gadra::a11y_record* records, uint64_t first_index, uint64_t room);
// The records of the current instance's exported nodes, at most room; the first index is not
// used.
uint64_t fa11y_fill_instance(gadra::a11y_record* records, uint64_t first_index, uint64_t room,
                             uint64_t instance);
// fa11y_act, the current instance restored afterwards.
void fa11y_action(uint64_t id);
// The host's action on the node of that id, in the id's instance (left current): a check box
// toggles its bound value; buttons, lists, tables, tabs and drop-downs report their user id from
// the next step. Ids of no node, or of a node without user id, change nothing.
void fa11y_act(uint64_t id);

// The node's accessibility role in the current scene (base::a11y_role); 0: not exported.
uint64_t fa11y_role(uint64_t node);
// The accessible label of the user id, or null.
const char* fa11y_label_of(uint64_t id);
// At most field_size - 1 bytes of the text (read no further than length), stopping before a NUL,
// tab or newline and never ending inside a UTF-8 sequence, then zeros to the field's end.
void fa11y_copy_text(uint8_t* field, const char* text, uint64_t length, uint64_t field_size);

}  // namespace tarn
