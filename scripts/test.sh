#!/usr/bin/env bash
# Builds everything and runs every test twice: a plain optimised build with g++, then a build with
# AddressSanitizer and UndefinedBehaviorSanitizer. Last, clang builds everything with the fuzz
# targets and runs each of those over its kept inputs. Installs what it needs first (scripts/deps.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
jobs=$(nproc)

run() {  # run BUILD_DIR TEST_REGEX CMAKE_OPTIONS...
  local dir=$1 tests=$2
  shift 2
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure --timeout 900 -R "$tests"
}

run build .
ASAN_OPTIONS=detect_leaks=0:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run build-asan . -DSM_SANITIZE=ON
ASAN_OPTIONS=detect_leaks=0 CC=clang CXX=clang++ run build-fuzz '^fuzz_corpus_' -DSM_FUZZ=ON
