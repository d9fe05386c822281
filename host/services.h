// The host's own services, each registered with the gate by its module's install function.
#pragma once

namespace host {

// Registers every built-in service; called by install().
void install_services();

// One install function per service module.
void install_time_service();

}  // namespace host
