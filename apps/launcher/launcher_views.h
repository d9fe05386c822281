// The launcher window's scene: the build callback the form layer calls on every rebuild, and the
// layout trace written after start-up.
#pragma once

#include <cstdint>

#include "tarn/form/form_context.h"

namespace launcher {

// User ids of the window's nodes.
constexpr uint64_t LAUNCHER_ID_FIELD = 1;
constexpr uint64_t LAUNCHER_ID_LIST = 2;
constexpr uint64_t LAUNCHER_ID_RUN = 3;
constexpr uint64_t LAUNCHER_ID_POWER = 4;
constexpr uint64_t LAUNCHER_ID_ALL_APPS = 5;
constexpr uint64_t LAUNCHER_ID_BACK = 6;
constexpr uint64_t LAUNCHER_ID_PINNED = 100;
constexpr uint64_t LAUNCHER_ID_RECOMMENDED = 130;

// The list view's field and list width and the list's height, in logical units.
constexpr uint64_t LAUNCHER_LIST_WIDTH = 424;
constexpr uint64_t LAUNCHER_LIST_HEIGHT = 316;
constexpr uint64_t LAUNCHER_LIST_COLUMNS = 2;

// Both styles show the list view for now: prompt, field, result list, power and run buttons.
void launcher_build(const tarn::form_build_hook* cell);
extern const tarn::form_build_hook launcher_build_cell;

// In trace mode, the texts of the laid-out window (the form layer's dump).
void launcher_trace_layout();
void launcher_trace_tiles();

}  // namespace launcher
