#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test:
#  1. the tests that need no display, and the fuzz targets for a short while, in a clang build with
#     AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/);
#  2. the tests that need a display, in the ordinary build (build/), under a private Xvfb and openbox.
# Exits non-zero when anything fails. CTest's summary closes each step.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)

echo "== sanitizer build: tests without a display"
CC=clang CXX=clang++ cmake -S . -B build-asan -G Ninja -DVORL_GUI=OFF -DVORL_SANITIZE=ON -DVORL_FUZZ=ON \
  -DVORL_BENCH=OFF >/dev/null
cmake --build build-asan -j "$jobs"
status=0
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs" -L 'unit|fuzz' || status=1

echo "== desktop build: tests with a display"
cmake -S . -B build -G Ninja -DVORL_GUI=ON -DVORL_SANITIZE=OFF -DVORL_FUZZ=OFF >/dev/null
cmake --build build -j "$jobs"
scripts/with-display.sh ctest --test-dir build --output-on-failure -L display || status=1
exit $status
