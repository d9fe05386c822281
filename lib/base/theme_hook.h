// The one downward-pointing seam of the display surface: it loads the theme when it is first set
// up, but the theme lives in a higher layer. The theme module installs its loader here (the
// toolkit's start-up does it before the first surface_init); until then loading does nothing.
#pragma once

namespace base {

using theme_loader_fn = void (*)();

void surface_install_theme_loader(theme_loader_fn fn);
// Calls the installed loader, if any.
void surface_load_theme();

}  // namespace base
