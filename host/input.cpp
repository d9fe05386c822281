// Input routing: first form, every event dropped.
#include "host/input.h"

namespace host {

void input_key(const uint8_t*, uint64_t) {}
void input_raw_bytes(const uint8_t*, uint64_t) {}
void input_move(int64_t, int64_t, uint64_t) {}
void input_press(int64_t, int64_t, uint64_t, uint64_t) {}
void input_release(int64_t, int64_t, uint64_t, uint64_t) {}
void input_wheel(int64_t, int64_t, int64_t, bool) {}
void input_reset() {}

}  // namespace host
