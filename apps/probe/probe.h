// What the probe's modes share: a rectangle read from the arguments, printing, and opening a
// window.
#pragma once

#include <cstdint>

namespace probe {

struct rect {
  uint64_t x, y, w, h;
};

// One line "LABEL<v>".
void say(const char* label, int64_t v);

// A window titled "probe" at win, with the shared buffer of descriptor fd (-1: none); the
// host's raw answer.
int64_t create_window(const rect& win, int64_t fd);

// The events mode: a window of its own buffer that reports every event; the exit status.
int64_t events(const rect& win);

// The services mode (services.cpp): the launcher's host calls and their answers, opening
// open_path with its app.
int64_t services(const char* open_path);
// The power mode: the command file, half a second, sync and power off.
int64_t power_off();

}  // namespace probe
