// The host's own services, each registered with the gate by its module's install function.
#pragma once

namespace host {

// Registers every built-in service; called by install().
void install_services();

// One install function per service module.
void install_time_service();
void install_display_service();
void install_window_service();
void install_service_call();
void install_clipboard_service();
void install_drag_service();
void install_settings_service();
void install_a11y_service();
void install_spawn_service();
void install_session_service();
void install_glyph_service();
void install_power_service();
void install_netview_service();
void install_open_file_service();
void install_file_index_service();

}  // namespace host
