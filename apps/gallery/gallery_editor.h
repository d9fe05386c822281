// The gallery's editor page, shown instead of the widget page when the program's first argument
// is "editor".
#pragma once

#include <cstdint>

// GALLERY_EDITOR_NOT_ASKED when the argument asks for the widget page; else the exit status.
constexpr int64_t GALLERY_EDITOR_NOT_ASKED = -1000;
int64_t gallery_editor_run(uint64_t start_block);
