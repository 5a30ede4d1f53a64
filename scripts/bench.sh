#!/usr/bin/env bash
# Builds every benchmark (optimised, operator hosts on loopback as in the demo: build-demo/), runs each
# on a private display, and prints one table of their figures: what, ours, peer or floor, ratio, goal.
# Each benchmark's whole output is kept in build-demo/bench-results/.
#   scripts/bench.sh [NAME-PATTERN]    e.g. scripts/bench.sh ui_  (only benchmarks whose name matches)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh >/dev/null
cmake --preset demo >/dev/null
cmake --build build-demo -j "$(nproc)" --target vorl_benchmarks vorl vorl_resources >/dev/null

results=build-demo/bench-results
rm -rf "$results"
mkdir -p "$results"
pattern=${1:-}
status=0
while read -r program; do
  [ -n "$program" ] || continue
  name=$(basename "$program")
  [[ -z "$pattern" || "$name" == *"$pattern"* ]] || continue
  echo "== $name" >&2
  # One display each: a benchmark never inherits windows or load another left behind.
  if ! scripts/with-display.sh "$program" >"$results/$name.txt" 2>"$results/$name.err"; then
    echo "   $name failed; see $results/$name.err" >&2
    status=1
  fi
done <build-demo/bench/benchmarks.txt

{
  echo "benchmark|figure|ours|peer or floor|ratio|goal"
  for output in "$results"/*.txt; do
    name=$(basename "$output" .txt)
    # Colour codes of the benchmark library's console output are dropped first.
    sed 's/\x1b\[[0-9;]*m//g' "$output" | grep '^figure | ' | sed "s/^figure | /$name | /; s/ | /|/g" || true
  done
} | column -t -s '|' -o ' | '
exit $status
