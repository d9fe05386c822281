#!/usr/bin/env bash
# Builds everything and runs every test twice: a plain optimised build with g++, then a build with
# AddressSanitizer and UndefinedBehaviorSanitizer. Between the two, every test program of the plain
# build runs once more in one process, shuffled and repeated. Last, clang builds everything with the
# fuzz targets and runs each of those over its kept inputs. Leak detection is on throughout.
# Installs what it needs first (scripts/deps.sh). SM_JOBS caps the parallel jobs (default: all
# processors); SM_SHUFFLE_SEED picks another order for the in-process pass.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
jobs=${SM_JOBS:-$(nproc)}

run() {  # run BUILD_DIR TEST_REGEX CMAKE_OPTIONS...
  local dir=$1 tests=$2
  shift 2
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure --timeout 900 -R "$tests"
}

# ctest starts a fresh process for every case, which hides a test that leans on what an earlier
# one left behind (a cache, a counter, an installed host entry) or that cannot run twice. Here each
# test program runs whole, in a shuffled order and then in another, so such a test fails; the seed
# is printed so that a failing order can be run again by hand.
in_process() {  # in_process BUILD_DIR SEED
  local dir=$1 seed=$2 logs failed=0 i=0 wd program
  logs=$(mktemp -d)
  local flags=(--gtest_shuffle --gtest_repeat=2 "--gtest_random_seed=$seed" --gtest_brief=1
               --gtest_also_run_disabled_tests)
  echo "in-process pass over $dir: ${flags[*]}"
  # Each GoogleTest program with the folder ctest runs it in, from ctest's own listing.
  ctest --test-dir "$dir" --show-only=json-v1 | python3 -c '
import json, sys
seen = {}
for t in json.load(sys.stdin)["tests"]:
    wd = [p["value"] for p in t.get("properties", []) if p["name"] == "WORKING_DIRECTORY"]
    if any(a.startswith("--gtest_filter=") for a in t.get("command", [])):
        seen.setdefault(t["command"][0], wd[0] if wd else ".")
for program, wd in seen.items():
    print(wd + "\t" + program)
' >"$logs/programs"
  local pids=() programs=()
  while IFS=$'\t' read -r wd program; do
    (cd "$wd" && exec "$program" "${flags[@]}") >"$logs/$i.log" 2>&1 &
    pids+=($!)
    programs+=("$program")
    i=$((i + 1))
  done <"$logs/programs"
  for i in "${!pids[@]}"; do
    if wait "${pids[$i]}"; then
      echo "  passed: ${programs[$i]}"
    else
      echo "  FAILED: ${programs[$i]} ${flags[*]}"
      grep -v '^host: ' "$logs/$i.log" || true
      failed=1
    fi
  done
  rm -rf "$logs"
  return $failed
}

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
run build .
in_process build "${SM_SHUFFLE_SEED:-5381}"
run build-asan . -DSM_SANITIZE=ON
CC=clang CXX=clang++ run build-fuzz '^fuzz_corpus_' -DSM_FUZZ=ON
