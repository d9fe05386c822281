// Start pins ("/etc/startpins.conf"), taskbar pins (the pins line of "/etc/taskbar.conf") and the
// pinned tiles' context menu. Apps are named in both files by their short name.
#pragma once

#include <cstdint>

namespace launcher {

constexpr const char* LAUNCHER_START_PINS_FILE = "/etc/startpins.conf";
constexpr const char* LAUNCHER_TASKBAR_FILE = "/etc/taskbar.conf";

// Copies the app's short name (its bundle name up to the first '.', at most 23 bytes) into out's
// 24 bytes; whether it may be written to a pin file: a ',', '=' or a byte below 0x20 would split
// the name or start a line of its own, and an empty name lists nothing.
bool launcher_pin_name(uint64_t app, char* out);

// Reads the start pins; pins_loaded only when the file has a pins line.
void launcher_pins_load();
// The pins line of n bytes into pin_names; whether one was found.
bool launcher_pins_parse(const char* bytes, uint64_t n);
// Rewrites the start pins file as the one line of pin_names; false when it was left as it was.
bool launcher_pins_save();
void launcher_unpin(uint64_t app);
void launcher_pin_taskbar(uint64_t app);
// Adds name to the pins line of the n taskbar bytes in buf (capacity bytes); the new length, or 0
// when the file stays as it is (already pinned, or full).
uint64_t launcher_taskbar_add(char* buf, uint64_t n, uint64_t capacity, const char* name);

// Replaces the file at path with n bytes through "<path>.new", synced and renamed over it; on a
// failure the old file stays byte for byte, the neighbour is removed and a trace says so.
bool launcher_file_replace(const char* path, const char* bytes, uint64_t n);

// The item texts of a popup menu (the power menu's too): the catalogue text's LF-separated items,
// cut to 190 bytes, as NUL-ended items and a second NUL in out's 200 bytes.
void launcher_menu_items(char* out, const char* text);

// The context menu of pinned tile i, opened at the press point (canvas pixels).
void launcher_ctx_open(uint64_t tile, uint64_t x, uint64_t y);
// Its answer: 1 start, 2 unpin, 3 pin to the taskbar, 0 closed without a choice.
void launcher_ctx_pick(uint64_t item);

}  // namespace launcher
