#!/usr/bin/env bash
# The performance suite: builds the benchmark program of the native preset, runs the benchmarks (every
# registration through the plugin and directly, over a null GL and over Mesa llvmpipe), counts each handler's
# own instructions with callgrind, and writes docs/performance.md. About 7 minutes on 2 cores.
#
#   scripts/performance.sh                  build/native, the preset's directory
#   KESTRANO_BUILD_DIR=dir scripts/performance.sh   the native preset configured into another directory
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

for tool in cmake valgrind python3; do
  command -v "$tool" >/dev/null || { echo "performance.sh: $tool is needed" >&2; exit 1; }
done

build="${KESTRANO_BUILD_DIR:-}"
if [ -z "$build" ]; then
  cmake --preset native >/dev/null
  cmake --build --preset native --target kestrano_bench
  build=build/native
else
  cmake --preset native -B "$build" >/dev/null
  cmake --build "$build" --target kestrano_bench
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export MESA_SHADER_CACHE_DISABLE=true

# 7 repetitions of at least 0.15 s each (the report takes the fastest); the repetitions of all cases run in
# random order, so that a change of load on the machine does not fall on one side of a comparison only.
settings="--benchmark_min_time=0.15 --benchmark_repetitions=7 --benchmark_enable_random_interleaving=true"
echo "== benchmarks"
# shellcheck disable=SC2086
"$build/kestrano_bench" $settings --benchmark_report_aggregates_only=true \
  --benchmark_out="$work/benchmarks.json" --benchmark_out_format=json

echo "== callgrind"
loops=1000
valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*ownCostLoop*' \
  --callgrind-out-file="$work/callgrind.out" \
  "$build/kestrano_bench" --callgrind-loop "$loops" >"$work/positions.tsv" 2>"$work/valgrind.log" ||
  { cat "$work/valgrind.log" >&2; exit 1; }
python3 scripts/callgrind_own.py "$work/callgrind.out" --positions "$work/positions.tsv" --json >"$work/own.json"

mkdir -p docs
python3 scripts/performance_report.py --benchmarks "$work/benchmarks.json" --own "$work/own.json" \
  --build-dir "$build" \
  --settings "$settings, CPU time; callgrind: every handler $loops times over the null GL" >docs/performance.md
echo "== docs/performance.md written"
