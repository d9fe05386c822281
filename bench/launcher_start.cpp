// The launcher's start, end to end: the program started as a process on the demo root by the
// host with --no-spawn --exit-after-present 1, from the spawn to the end of its first present,
// with and without the file index ("noidx"). Beside each start, in turns, the probe opens one
// window of the same size the same way and presents once: the floor that the host's own start
// and a bare window cost. Each case reports median and p10 of both in milliseconds of wall time,
// the launcher's share over the floor, and the median processor time of both.
//
// The split of one start, measured in this process over the same root (run once, not repeated:
// the toolkit starts once a process) with the host clock real, so that the launcher's own clock
// reads wall time: the catalogue, the toolkit, the app scan, the file index as the launcher's
// "index ... us=" line measures it, the window up to its blank present (where the timed start
// ends), and the first frame after it (the first search and the step that paints).
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <string>
#include <vector>

#include "host/clock.h"
#include "host/display.h"
#include "host/file_index.h"
#include "host/gate.h"
#include "host/root.h"
#include "launcher/appdir.h"
#include "launcher/fileindex.h"
#include "launcher/launcher_main.h"
#include "launcher/launcher_search.h"
#include "launcher/launcher_state.h"
#include "launcher/launcher_views.h"
#include "launcher/locale.h"
#include "tarn/form/form_life.h"
#include "tarn/form/form_step.h"
#include "tarn/form/frame.h"

extern char** environ;

namespace {

using clock_type = std::chrono::steady_clock;

const std::string BUILD = SM_BINARY_DIR;
const std::string ROOT = BUILD + "/demo-root";

double ms_since(clock_type::time_point t0) {
  return std::chrono::duration<double, std::milli>(clock_type::now() - t0).count();
}

struct run_time {
  double wall_ms = -1;  // -1: it could not start or did not end with status 0
  double cpu_ms = 0;    // the child's user and system time: what a busy machine's waits leave out
};

// Runs the program to its end with its output thrown away.
run_time run_ms(const std::vector<std::string>& words) {
  std::vector<char*> argv;
  for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const clock_type::time_point t0 = clock_type::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  run_time r;
  if (spawned != 0) return r;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return r;
  const double ms = ms_since(t0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return r;
  r.wall_ms = ms;
  r.cpu_ms = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
             static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
  return r;
}

double quantile(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(q * static_cast<double>(v.size() - 1))];
}

const std::vector<std::string> HOST = {"--root", ROOT, "--no-spawn", "--exit-after-present", "1"};

std::vector<std::string> launcher_words(bool no_index) {
  std::vector<std::string> w = {BUILD + "/apps/launcher/launcher"};
  w.insert(w.end(), HOST.begin(), HOST.end());
  w.push_back("--");
  w.push_back("liste");
  if (no_index) w.push_back("noidx");
  return w;
}

std::vector<std::string> probe_words() {
  std::vector<std::string> w = {BUILD + "/apps/probe/probe"};
  w.insert(w.end(), HOST.begin(), HOST.end());
  for (const char* a : {"--", "window", "shm", "8", "580", "440", "452", "0", "0", "440", "452"}) w.push_back(a);
  return w;
}

void BM_LauncherStart(benchmark::State& state) {
  const bool no_index = state.range(0) != 0;
  const std::vector<std::string> launcher = launcher_words(no_index), probe = probe_words();
  std::vector<double> starts, floors, start_cpu, floor_cpu;
  for (auto _ : state) {
    const run_time a = run_ms(launcher);
    const run_time b = run_ms(probe);
    if (a.wall_ms < 0 || b.wall_ms < 0) {
      state.SkipWithError("the launcher or the probe did not end with status 0");
      return;
    }
    starts.push_back(a.wall_ms);
    floors.push_back(b.wall_ms);
    start_cpu.push_back(a.cpu_ms);
    floor_cpu.push_back(b.cpu_ms);
  }
  state.counters["cpu_median_ms"] = quantile(start_cpu, 0.5);
  state.counters["floor_cpu_median_ms"] = quantile(floor_cpu, 0.5);
  state.counters["median_ms"] = quantile(starts, 0.5);
  state.counters["p10_ms"] = quantile(starts, 0.1);
  state.counters["floor_median_ms"] = quantile(floors, 0.5);
  state.counters["floor_p10_ms"] = quantile(floors, 0.1);
  state.counters["over_floor_ms"] = quantile(starts, 0.5) - quantile(floors, 0.5);
}
BENCHMARK(BM_LauncherStart)->ArgName("noidx")->Arg(0)->Arg(1)->Iterations(60)->Unit(benchmark::kMillisecond);

void BM_LauncherStartSplit(benchmark::State& state) {
  for (auto _ : state) {
    host::root_set(ROOT.c_str());
    host::install();
    host::clock_set_virtual(false);
    host::display_set_screen(1920, 1080);
    host::file_index_set_folder("/users/anna");
    launcher::launcher_state_reset();
    launcher::launcher_state& s = launcher::state();
    s.style_tiles = 0;
    clock_type::time_point t = clock_type::now();
    launcher::locale_init();
    state.counters["catalogue_ms"] = ms_since(t);
    t = clock_type::now();
    tarn::form_set_init_args(false, false);
    if (!tarn::form_init()) {
      state.SkipWithError("no display surface");
      return;
    }
    state.counters["toolkit_ms"] = ms_since(t);
    t = clock_type::now();
    launcher::appdir_scan(launcher::LAUNCHER_APPS_DIR, false);
    state.counters["scan_ms"] = ms_since(t);
    const uint64_t index_start_us = launcher::fileindex_clock_us();
    launcher::fileindex_load();
    state.counters["index_us"] = static_cast<double>(launcher::fileindex_clock_us() - index_start_us);
    t = clock_type::now();
    s.width = launcher::LAUNCHER_LIST_WINDOW_W;
    s.height = launcher::LAUNCHER_LIST_WINDOW_H;
    tarn::frame_set_double_buffer(true);
    if (!tarn::form_open_window(8, 580, s.width, s.height, "Start menu", launcher::LAUNCHER_WINDOW_TYPE,
                                &launcher::launcher_build_cell)) {
      state.SkipWithError("no window");
      return;
    }
    state.counters["window_ms"] = ms_since(t);
    t = clock_type::now();
    launcher::launcher_search();
    tarn::form_step();
    state.counters["first_frame_ms"] = ms_since(t);
  }
}
BENCHMARK(BM_LauncherStartSplit)->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
