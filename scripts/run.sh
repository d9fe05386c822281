#!/usr/bin/env bash
# Builds the launcher with the emulated host and the demo system root, then starts it on a fresh
# copy of that root: in a desktop window when a display is there (closing the window ends the run),
# else headless through demo/tour.script and demo/tour-list.script, writing numbered screenshots
# to build/tour/ and printing their paths. Installs what it needs first (scripts/deps.sh). SM_JOBS
# caps the parallel jobs (default: all processors).
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD

# The npm packages are the tests' oracles: the launcher needs none, so a registry out of reach
# does not stop the run.
scripts/deps.sh --no-npm
jobs=${SM_JOBS:-$(nproc)}
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs" --target launcher demo_root

launcher=$repo/build/apps/launcher/launcher
# Each run starts on a fresh copy: what a run writes (pins, /run/svc.cmd) would otherwise live on
# in the demo root, into the next run and into the tests, which copy their roots from it.
root=$repo/build/run-root
rm -rf "$root"
cp -a "$repo/build/demo-root" "$root"

# The usage text is read whole first: grep -q leaving early would fail the pipe under pipefail.
if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]] && grep -q -- '--window' <<<"$("$launcher" --help)"; then
  # SDL left to itself falls back to an off-screen driver when the display cannot be reached, and
  # the run would go on with no window to see or close; the display found above is the one to use.
  if [[ -z "${SDL_VIDEODRIVER:-}" ]]; then
    if [[ -n "${DISPLAY:-}" ]]; then export SDL_VIDEODRIVER=x11; else export SDL_VIDEODRIVER=wayland; fi
  fi
  echo "The launcher runs in a desktop window; closing the window ends the run." >&2
  exec "$launcher" --root "$root" --window
fi

tour=$repo/build/tour
rm -rf "$tour"
mkdir -p "$tour"
cd "$tour"
# run_tour SCRIPT LOG [-- WORDS]: a failed run shows the end of its log rather than ending silently.
run_tour() {
  local script=$1 log=$2
  shift 2
  if ! "$launcher" --root "$root" --script "$script" "$@" >"$log" 2>&1; then
    tail -n 20 "$log" >&2
    echo "the tour $script failed; its whole log is $log" >&2
    exit 1
  fi
}
run_tour "$repo/demo/tour.script" "$tour/tour.log"
run_tour "$repo/demo/tour-list.script" "$tour/tour-list.log" -- liste
for shot in "$tour"/*.png; do echo "$shot"; done
