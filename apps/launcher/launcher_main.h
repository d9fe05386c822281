// The launcher program: its start-up (arguments, catalogue, toolkit, app scan, user, file index,
// geometry, window) and the loop that runs until the host closes the window. The launcher never
// ends on its own: it hides and shows its one window.
#pragma once

#include <cstdint>

namespace launcher {

// The start path the launcher's own app bundle names; its title becomes the window's name.
constexpr const char* LAUNCHER_START_PATH = "/apps/launcher.kpa/start";
constexpr const char* LAUNCHER_APPS_DIR = "/apps";
// The loop's bound: never reached in practice.
constexpr uint64_t LAUNCHER_MAX_TURNS = 1000000000000;

// Window sizes in logical units, multiplied by the UI scale, and the power menu's anchors.
constexpr uint64_t LAUNCHER_LIST_WINDOW_W = 440, LAUNCHER_LIST_WINDOW_H = 452;
constexpr uint64_t LAUNCHER_LIST_POWER_X = 12, LAUNCHER_LIST_POWER_Y = 408;
constexpr uint64_t LAUNCHER_TILE_WINDOW_W = 640;
constexpr uint64_t LAUNCHER_TILE_POWER_X = 400, LAUNCHER_TILE_POWER_ABOVE = 64;
// Room kept above the taskbar when the tile grid is fitted, and the height assumed without room.
constexpr uint64_t LAUNCHER_TILE_MARGIN = 16;
constexpr uint64_t LAUNCHER_TILE_FALLBACK_H = 640;
// The host's window type of a launcher.
constexpr uint64_t LAUNCHER_WINDOW_TYPE = 4;

// The program entry: launcher_main over the host's start block.
int64_t launcher_entry();
// 0 once the host closed the window; 1 without a display surface or a window.
int64_t launcher_main(const uint64_t* start_block);

// One turn of the loop, and the loop itself (for tests that drive a few turns).
void launcher_turn();
void launcher_loop();

}  // namespace launcher
