/*
 * Installs the built-in services one after another, with the service call's dispatcher going in
 * just ahead of the clipboard and drag modules that it serves.
 */
#include "host/services.h"

namespace host {

void install_services() {
  install_time_service();
  install_display_service();
  install_window_service();
  install_service_call();
  install_clipboard_service();
  install_drag_service();
  install_settings_service();
  install_a11y_service();
  install_spawn_service();
  install_session_service();
  install_glyph_service();
  install_power_service();
  install_netview_service();
  install_open_file_service();
  install_file_index_service();
}

}  // namespace host
