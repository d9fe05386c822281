// For tests, benchmarks and fuzz targets that run the widget library many times in one process:
// every module's state back to how a fresh process finds it.
#pragma once

namespace gadra {

// Tables, layout, widgets and focus, damage, windows, the trace line and switches, the caret,
// the key decoder, pointer cells and the canvas queue, animation slots and radii, the pump's
// cells, window titles, the drag tooltip and the painters' caches. The host, the display surface,
// the drawing bridge, the editors and the icon ranges are the caller's: they hold mappings or
// fonts that a test sets up on purpose.
void gadra_forget_for_tests();

}  // namespace gadra
