#!/usr/bin/env bash
# The performance suite: runs the benchmarks of the native preset (every registration through the plugin and
# directly, over a null GL and over Mesa llvmpipe), then times the built 32-bit DLL itself under Wine on the
# commands of a render loop, and writes docs/performance.md from that one run. About 6 minutes on 2 cores.
#
#   scripts/performance.sh                          build/native and build/win32, the presets' directories
#   KESTRANO_BUILD_DIR=dir scripts/performance.sh   the native preset configured into another directory
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/setup.sh

build="${KESTRANO_BUILD_DIR:-build/native}"
cmake --preset native -B "$build" >/dev/null
cmake --build "$build" --target kestrano_bench
cmake --preset win32 >/dev/null
cmake --build --preset win32 --target dll_bench

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export MESA_SHADER_CACHE_DISABLE=true

# 7 repetitions of at least 0.15 s each (the report takes the fastest); the repetitions of all cases run in
# random order, so that a change of load on the machine does not fall on one side of a comparison only.
settings="--benchmark_min_time=0.15 --benchmark_repetitions=7 --benchmark_enable_random_interleaving=true"
echo "== native benchmarks"
# shellcheck disable=SC2086
"$build/kestrano_bench" $settings --benchmark_report_aggregates_only=true \
  --benchmark_out="$work/benchmarks.json" --benchmark_out_format=json

echo "== the DLL under Wine"
source scripts/display.sh
# Three runs of the program: from run to run the whole process runs at different speeds (where its memory
# lies, what else the machine does); the report takes each command from the run whose direct calls were
# fastest, all three sides of it alike.
dll_runs=()
for run in 1 2 3; do
  (cd build/win32 && ../../scripts/wine-run.sh dll_bench.exe 41 100000) >"$work/dll$run.tsv"
  cat "$work/dll$run.tsv"
  dll_runs+=("$work/dll$run.tsv")
done
WINEPREFIX="$PWD/build/wineprefix" wineserver -k 2>/dev/null || true

python3 scripts/performance_report.py --benchmarks "$work/benchmarks.json" --dll "${dll_runs[@]}" \
  --build-dir "$build" --settings "$settings, CPU time" \
  --dll-settings "the fastest of 41 interleaved repetitions of 100,000 calls, wall time, in the fastest of three runs of the program" \
  >docs/performance.md
echo "== docs/performance.md written"
