// The system's default network-view mode (call 1310 with 0, 14, 0). The host hands out whatever
// number it was given, out-of-range ones too: the program must take those as "real".
#pragma once

#include <cstdint>

namespace host {

void netview_set_default(uint64_t mode);
// Back to 0, "real".
void netview_reset();

}  // namespace host
