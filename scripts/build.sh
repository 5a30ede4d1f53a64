#!/usr/bin/env bash
# Builds the program into build/ (the program folder is build/program). Extra arguments go to CMake's
# configure step, e.g. scripts/build.sh --preset demo.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = "--preset" ]; then
  cmake --preset "$2" >/dev/null
  cmake --build --preset "$2" -j "$(nproc)"
else
  cmake -S . -B build -G Ninja -DVORL_GUI=ON "$@" >/dev/null
  cmake --build build -j "$(nproc)"
fi
