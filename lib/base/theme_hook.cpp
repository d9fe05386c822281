/*
 * Holds one loader pointer: installing replaces it, null clears it, loading calls it.
 */
#include "base/theme_hook.h"

namespace base {
namespace {

theme_loader_fn theme_loader = nullptr;

}  // namespace

void surface_install_theme_loader(theme_loader_fn fn) { theme_loader = fn; }

void surface_load_theme() {
  if (theme_loader) theme_loader();
}

}  // namespace base
