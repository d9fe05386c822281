#include "tarn/form/form_instance.h"

namespace tarn {
namespace {

uint64_t count = 1;

}  // namespace

void form_instance_paint_hook() {}

bool form_instance_event_hook(const form_event*) { return false; }

uint64_t inst_count() { return count; }
uint64_t inst_current() { return 0; }
bool inst_has_slot(uint64_t) { return false; }
bool inst_switch(uint64_t n) { return n < count && n == inst_current(); }

void inst_set_count_for_tests(uint64_t n) { count = n == 0 ? 1 : n; }

}  // namespace tarn
