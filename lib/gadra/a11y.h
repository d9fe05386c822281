// The accessibility description of the windows: for now the title of each window, as its record
// names it to the host's accessibility service.
#pragma once

#include <cstdint>

namespace gadra {

// The name field of an accessibility record: 39 bytes of UTF-8 and a NUL.
constexpr uint64_t A11Y_NAME_BYTES = 40;

// Stores the title up to its NUL, cut to whole UTF-8 sequences within A11Y_NAME_BYTES - 1 bytes;
// null stores the empty title. Ignored for a window past the table.
void a11y_set_window_title(uint64_t window, const char* title);
// The stored title, NUL-terminated; "" for a window past the table.
const char* a11y_window_title(uint64_t window);

// Once per pump turn, told whether anything happened: asks the host now and then whether a
// consumer listens and publishes the description when it changed.
void a11y_tick(bool activity);
// A host action on the record of that id in the window.
void a11y_action(uint64_t window, uint64_t id);

// Tests only: every title empty.
void a11y_forget_for_tests();

}  // namespace gadra
