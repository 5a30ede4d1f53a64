#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test:
#  1. the tests that need no display, and the fuzz targets for a short while, in a clang build with
#     AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/);
#  2. every test of the desktop build (build/: the kit, the engine, the bridge in real web views, the
#     windows end to end, the Debian package made from this build and started unpacked), under a
#     private Xvfb and openbox (the wayland.* tests each in a headless mutter, kwin or Weston session of
#     their own, scripts/with-wayland.sh). This build points the operator's hosts at
#     loopback, as the demo does, so the end-to-end tests can stand in for the operator.
# Exits non-zero when anything fails. CTest's summary closes each step.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)
# Both builds go through the compiler cache, with paths taken relative to this checkout, so a second
# run, or a fresh clone in another folder on the same machine, compiles only what changed.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

echo "== sanitizer build: tests without a display"
CC=clang CXX=clang++ cmake -S . -B build-asan -G Ninja "${launcher[@]}" -DVORL_GUI=OFF -DVORL_SANITIZE=ON \
  -DVORL_FUZZ=ON -DVORL_BENCH=OFF >/dev/null
cmake --build build-asan -j "$jobs"
status=0
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs" -L 'unit|fuzz' || status=1

echo "== desktop build: every test, with a display"
cmake -S . -B build -G Ninja "${launcher[@]}" -DVORL_GUI=ON -DVORL_SANITIZE=OFF -DVORL_FUZZ=OFF \
  -DOPERATOR_SCHEME=http -DOPERATOR_HOST=127.0.0.1:47810 -DPAYMENT_HOST=127.0.0.2:47810 -DGAME_HOST=127.0.0.3:47810 >/dev/null
cmake --build build -j "$jobs"
scripts/with-display.sh ctest --test-dir build --output-on-failure -LE fuzz || status=1
exit $status
