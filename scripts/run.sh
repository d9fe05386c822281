#!/usr/bin/env bash
# Builds the launcher with the emulated host and the demo system root, then starts it on that root:
# in a desktop window when a display is there (closing the window ends the run), else headless
# through demo/tour.script and demo/tour-list.script, writing numbered screenshots to build/tour/
# and printing their paths. Installs what it needs first (scripts/deps.sh). SM_JOBS caps the
# parallel jobs (default: all processors).
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD

scripts/deps.sh
jobs=${SM_JOBS:-$(nproc)}
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs" --target launcher demo_root

launcher=$repo/build/apps/launcher/launcher
root=$repo/build/demo-root

if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]] && "$launcher" --help | grep -q -- '--window'; then
  exec "$launcher" --root "$root" --window
fi

tour=$repo/build/tour
rm -rf "$tour"
mkdir -p "$tour"
cd "$tour"
"$launcher" --root "$root" --script "$repo/demo/tour.script" >"$tour/tour.log" 2>&1
"$launcher" --root "$root" --script "$repo/demo/tour-list.script" -- liste >"$tour/tour-list.log" 2>&1
for shot in "$tour"/*.png; do echo "$shot"; done
