#include "tarn/form/form_build.h"

#include "tarn/form/form_context.h"

namespace tarn {

uint64_t form_add_row(uint64_t) { return FORM_NONE; }
uint64_t form_add_box(uint64_t, uint64_t, uint64_t) { return FORM_NONE; }
uint64_t form_add_separator(uint64_t) { return FORM_NONE; }
uint64_t form_add_label(uint64_t, const char*) { return FORM_NONE; }
uint64_t form_add_button(uint64_t, const char*, uint64_t) { return FORM_NONE; }
uint64_t form_add_checked_button(uint64_t, const char*, uint64_t) { return FORM_NONE; }
uint64_t form_add_icon_button(uint64_t, uint64_t, const char*, uint64_t) { return FORM_NONE; }
uint64_t form_add_canvas_widget(uint64_t, uint64_t, const char*, uint64_t, uint64_t, uint64_t,
                                const form_paint_hook*) {
  return FORM_NONE;
}
uint64_t form_add_tile(uint64_t, uint64_t, const char*, uint64_t, uint64_t, uint64_t,
                       const form_paint_hook*) {
  return FORM_NONE;
}
void form_draw_icon(uint64_t, int64_t, int64_t, uint64_t, const char*) {}
uint64_t form_text_width(const char*, uint64_t) { return 0; }
void form_draw_text(int64_t, int64_t, int64_t, const char*, uint64_t, bool, uint64_t) {}
bool form_draw_run(int64_t, int64_t, int64_t, const char* text, uint64_t, bool, uint32_t) {
  return text == nullptr || text[0] == 0;
}
uint32_t form_theme_colour(uint64_t) { return 0; }

}  // namespace tarn
