#include "tarn/form/form_a11y.h"

namespace tarn {
namespace {

uint64_t fill_nothing(gadra::a11y_record*, uint64_t, uint64_t, gadra::a11y_fill_hook*) { return 0; }
void act_on_nothing(uint64_t, gadra::a11y_act_hook*) {}

gadra::a11y_fill_hook fill_cell{fill_nothing};
gadra::a11y_act_hook act_cell{act_on_nothing};

}  // namespace

gadra::a11y_fill_hook* form_a11y_fill_cell() { return &fill_cell; }
gadra::a11y_act_hook* form_a11y_act_cell() { return &act_cell; }

}  // namespace tarn
