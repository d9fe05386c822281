// Form instances and the app's hook cells. The paint hook is not installed yet.
#pragma once

namespace tarn {

// The app's paint hook, after the scene and before the overlays, when the current instance is
// the hook's.
void form_instance_paint_hook();

}  // namespace tarn
