// The form layer's scroll containers. Their slots keep no node yet.
#pragma once

#include <cstdint>

namespace tarn {

// Both slots' container node := none, before a build makes the nodes again.
void form_scroll_forget_nodes();
// The containers around the focused node scrolled to show it; none scroll yet.
void fnode_scroll_focus_into_view(uint64_t node);

}  // namespace tarn
