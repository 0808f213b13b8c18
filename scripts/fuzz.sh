#!/usr/bin/env bash
# Builds the call fuzzer (the fuzz preset: clang, AddressSanitizer, UndefinedBehaviorSanitizer, libFuzzer)
# and runs it for SECONDS (default: 30 minutes) on a copy of fuzz/corpus in build/fuzz/run/corpus, so the
# repository stays as it is. An input that fails is written to build/fuzz/run/findings/; keep it in
# fuzz/corpus (named found-*) once the fault is fixed. Ends with one line: executions, coverage, findings.
#
#   scripts/fuzz.sh            # 30 minutes
#   scripts/fuzz.sh 60         # the short run of scripts/test.sh
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
seconds="${1:-1800}"

if ! built="$(cmake --preset fuzz 2>&1 && cmake --build --preset fuzz 2>&1)"; then
  tail -n 30 <<<"$built"
  echo "fuzz: the fuzz build failed"
  exit 1
fi

run=build/fuzz/run
rm -rf "$run"
mkdir -p "$run/corpus" "$run/findings"
cp fuzz/corpus/* "$run/corpus/"

status=0
# fuzz NAME CORPUS SECONDS [libFuzzer options]: runs build/fuzz/NAME and prints its line.
fuzz() {
  local name="$1" corpus="$2" time="$3"
  shift 3
  local log="$run/$name.log" result=0
  "build/fuzz/$name" "$corpus" -max_total_time="$time" -print_final_stats=1 \
    -artifact_prefix="$run/findings/$name-" "$@" >"$log" 2>&1 || result=$?
  local executions progress coverage features findings
  executions="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n1)"
  progress="$(grep -E '^#[0-9]+' "$log" | tail -n1 || true)"
  coverage="$(grep -o 'cov: [0-9]*' <<<"$progress" || true)"
  features="$(grep -o 'ft: [0-9]*' <<<"$progress" || true)"
  findings="$(find "$run/findings" -type f -name "$name-*" | wc -l)"
  if [ "$result" -ne 0 ] || [ "$findings" -ne 0 ]; then
    # What failed: the harness's own report, or the sanitizer's.
    grep -E -A12 '^== |ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error' "$log" | head -n 60 || true
    status=1
  fi
  echo "fuzz: $name: ${executions:-0} executions in ${time} s, ${coverage:-cov: ?}, ${features:-ft: ?}, ${findings} findings (log: $log)"
}

fuzz call_fuzzer "$run/corpus" "$seconds" -max_len=4096
exit "$status"
