// The form layer's scroll containers: two slots, each a container node of the current build, an
// enabled switch, the focused node it last scrolled into view and a scroll view state of the
// scene toolkit. The slots live outside the form context, so every instance shares them; their
// nodes are forgotten at every rebuild while the scroll view states persist. Nothing in this
// system creates a container, so the step's focus-follow never finds one.
#pragma once

#include <cstdint>

#include "tarn/scene/scene_tree.h"
#include "tarn/scene/scroll_view.h"

namespace tarn {

constexpr uint64_t FSCROLL_SLOTS = 2;
// Room set aside for a slot's scroll view state: the record only needs to fit.
constexpr uint64_t FSCROLL_STATE_BYTES = 1024;
// The content is kept this much narrower than the viewport, for the vertical bar.
constexpr double FSCROLL_BAR_ROOM = 8;
// How many nodes the walk from the focused node up to a container looks at.
constexpr uint64_t FSCROLL_MAX_DEPTH = 64;

// Slot i's scroll view state; null past the slots.
scroll_view* fscroll_state(uint64_t i);
// Slot i's container node (FORM_NONE = none) and its enabled switch; nothing past the slots.
void fscroll_set_container(uint64_t i, uint64_t node);
void fscroll_enable(uint64_t i, bool on);

// Both slots' container node := none, before a build makes the nodes again.
void form_scroll_forget_nodes();
// The enabled containers around the focused node scroll to show it; a changed offset requests a
// repaint. Nothing for FORM_NONE or an index past the node count.
void fnode_scroll_focus_into_view(uint64_t node);

// Paint hook of a container's content node, its argument the slot: keeps the content size at the
// viewport's width less FSCROLL_BAR_ROOM (at least 1) and the node's height, requesting a repaint
// when that changed it.
void fscroll_paint_sync(uint64_t slot, scenepaint_ctx* ctx, scene_node* node,
                        const scene_paint_hook_cell* cell);
extern const scene_paint_hook_cell fscroll_sync_hook;

// Tests only: both slots back at their load-time state.
void form_scroll_forget_for_tests();

}  // namespace tarn
