// The launcher window's scene: the build callback the form layer calls on every rebuild (the tile
// style's home view or result list with a bottom bar, or the list style's prompt, field, list and
// buttons), and the layout trace written after start-up, each search and each re-show.
#pragma once

#include <cstdint>

#include "tarn/form/form_context.h"

namespace launcher {

// User ids of the window's nodes; the step hands them back on activation.
constexpr uint64_t LAUNCHER_ID_FIELD = 1;
constexpr uint64_t LAUNCHER_ID_LIST = 2;
constexpr uint64_t LAUNCHER_ID_RUN = 3;
constexpr uint64_t LAUNCHER_ID_POWER = 4;
constexpr uint64_t LAUNCHER_ID_ALL_APPS = 5;
constexpr uint64_t LAUNCHER_ID_BACK = 6;
constexpr uint64_t LAUNCHER_ID_PINNED = 100;
constexpr uint64_t LAUNCHER_ID_RECOMMENDED = 130;
// Recommended rows carry canvas values from here, so that one paint callback tells them from
// pinned tiles.
constexpr uint64_t LAUNCHER_RECOMMENDED_VALUE = 100;

// The list view's field and list width and the list's height, in logical units.
constexpr uint64_t LAUNCHER_LIST_WIDTH = 424;
constexpr uint64_t LAUNCHER_LIST_HEIGHT = 316;
constexpr uint64_t LAUNCHER_LIST_COLUMNS = 2;

// Adds the style's view under the form layer's content root.
void launcher_build(const tarn::form_build_hook* cell);
extern const tarn::form_build_hook launcher_build_cell;
void launcher_build_tiles();
void launcher_build_list();

// Trace lines: the laid-out rectangles of the main controls, then the form layer's text dump.
void launcher_trace_layout();
void launcher_trace_tiles();
// Nothing when no node has the id; kind 4 for the field, 5 for the list, else 2.
void launcher_trace_rect_of(uint64_t id);
void launcher_trace_rect(uint64_t id, uint64_t kind, uint64_t x, uint64_t y, uint64_t w,
                         uint64_t h);

}  // namespace launcher
