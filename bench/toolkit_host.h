// The emulated host on the demo root beside the build's bench folder, with a screen of the size
// and the widget library started passive: what the widget benchmarks stand on.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "gadra/conf.h"
#include "host/display.h"
#include "host/gate.h"
#include "host/root.h"
#include "host/windows.h"

namespace bench_host {

[[noreturn]] inline void fail(const char* program, const char* what) {
  std::fprintf(stderr, "%s: %s\n", program, what);
  std::abort();
}

inline void start_toolkit(const char* program, uint64_t screen_w, uint64_t screen_h) {
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
  const std::string root = (exe.parent_path().parent_path() / "demo-root").string();
  if (!host::root_set(root.c_str())) fail(program, "no demo root beside the build's bench folder");
  host::install();
  host::windows_reset();
  host::display_reset();
  host::display_set_screen(screen_w, screen_h);
  if (!gadra::wconf_init(true, true)) fail(program, "the toolkit does not start");
}

}  // namespace bench_host
