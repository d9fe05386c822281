// Focus, Tab traversal and the text-field editing.
#include "gadra/focus.h"

namespace gadra {

// Still to come: the focus stays where creation put it and fields take no keys.
void widget_set_focus(uint64_t) {}
void widget_focus_next(uint64_t, bool) {}
void wevent_set_canvas_tab(bool) {}
void wevent_field_key(uint64_t, uint64_t) {}

uint64_t wevent_utf8_step(const char*, uint64_t, uint64_t) { return 1; }
bool wevent_is_printable(uint64_t byte) { return byte >= 32 && byte <= 255 && byte != 127; }

}  // namespace gadra
