#include "host/services.h"

namespace host {

void install_services() {
  install_time_service();
}

}  // namespace host
