// The form layer's scroll containers. Their slots keep no node yet.
#pragma once

namespace tarn {

// Both slots' container node := none, before a build makes the nodes again.
void form_scroll_forget_nodes();

}  // namespace tarn
