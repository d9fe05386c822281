// Form instances and the app's hook cells. Neither the paint hook nor the event hook is
// installed yet.
#pragma once

#include "tarn/form/frame.h"

namespace tarn {

// The app's paint hook, after the scene and before the overlays, when the current instance is
// the hook's.
void form_instance_paint_hook();
// The app's event hook, before the step routes the event, when the current instance is the
// hook's: true when the hook swallowed it (no routing, no activation check).
bool form_instance_event_hook(const form_event* ev);

}  // namespace tarn
