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
build/fuzz/call_fuzzer "$run/corpus" -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 \
  -artifact_prefix="$run/findings/" >"$run/fuzz.log" 2>&1 || status=$?

executions="$(sed -n 's/^stat::number_of_executed_units: *//p' "$run/fuzz.log" | tail -n1)"
progress="$(grep -E '^#[0-9]+' "$run/fuzz.log" | tail -n1 || true)"
coverage="$(grep -o 'cov: [0-9]*' <<<"$progress" || true)"
features="$(grep -o 'ft: [0-9]*' <<<"$progress" || true)"
findings="$(find "$run/findings" -type f | wc -l)"
if [ "$status" -ne 0 ] || [ "$findings" -ne 0 ]; then
  # What failed: the harness's own report, or the sanitizer's.
  grep -E -A12 '^== |ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error' "$run/fuzz.log" | head -n 60 || true
  status=1
fi
echo "fuzz: ${executions:-0} executions in ${seconds} s, ${coverage:-cov: ?}, ${features:-ft: ?}, ${findings} findings (log: $run/fuzz.log)"
exit "$status"
