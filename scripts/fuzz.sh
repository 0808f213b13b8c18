#!/usr/bin/env bash
# Builds the call fuzzers (the fuzz preset: clang, AddressSanitizer, UndefinedBehaviorSanitizer, libFuzzer)
# and runs each for SECONDS (default: 30 minutes) on a copy of fuzz/corpus in build/fuzz/run/FUZZER/corpus, so
# the repository stays as it is: call_fuzzer over the plugin, checked_call_fuzzer over the checked plugin (each
# call compared with the plugin's own handler). An input that fails is written to build/fuzz/run/FUZZER/findings/;
# keep it in fuzz/corpus (named found-*) once the fault is fixed. Ends with one line a fuzzer: executions,
# coverage, findings.
#
#   scripts/fuzz.sh                       # 30 minutes each
#   scripts/fuzz.sh 60                    # the short runs of scripts/test.sh
#   scripts/fuzz.sh 600 checked_call_fuzzer
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
seconds="${1:-1800}"
shift || true
fuzzers=("$@")
[ ${#fuzzers[@]} -gt 0 ] || fuzzers=(call_fuzzer checked_call_fuzzer)

if ! built="$(cmake --preset fuzz 2>&1 && cmake --build --preset fuzz 2>&1)"; then
  tail -n 30 <<<"$built"
  echo "fuzz: the fuzz build failed"
  exit 1
fi

# AddressSanitizer records two frames of where each block was allocated instead of thirty: a fifth of the
# fuzzer's time went to recording them. A finding's report still shows the whole stack of the bad access;
# for the allocation's too, run the input again:
#   ASAN_OPTIONS=malloc_context_size=30 build/fuzz/call_fuzzer build/fuzz/run/call_fuzzer/findings/<input>
export ASAN_OPTIONS="${ASAN_OPTIONS:-malloc_context_size=2}"
status=0
for fuzzer in "${fuzzers[@]}"; do
  run="build/fuzz/run/$fuzzer"
  rm -rf "$run"
  mkdir -p "$run/corpus" "$run/findings"
  cp fuzz/corpus/* "$run/corpus/"

  # The fuzzer's own statistics, and its CPU time: on a machine shared with other work the executions per
  # second of CPU say how fast the fuzzer is, those per second of the clock how much it got done.
  log="$run/$fuzzer.log"
  failed=0
  TIMEFORMAT='%U %S'
  cpu="$( { time "build/fuzz/$fuzzer" "$run/corpus" -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 \
            -artifact_prefix="$run/findings/$fuzzer-" >"$log" 2>&1; } 2>&1 )" || failed=1
  executions="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n1)"
  progress="$(grep -E '^#[0-9]+' "$log" | tail -n1 || true)"
  coverage="$(grep -o 'cov: [0-9]*' <<<"$progress" || true)"
  features="$(grep -o 'ft: [0-9]*' <<<"$progress" || true)"
  findings="$(find "$run/findings" -type f | wc -l)"
  if [ "$failed" -ne 0 ] || [ "$findings" -ne 0 ]; then
    # What failed: the harness's own report, or the sanitizer's.
    grep -E -A12 '^== |ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error' "$log" | head -n 60 || true
    status=1
  fi
  rates="$(awk -v n="${executions:-0}" -v s="$seconds" -v cpu="$cpu" \
    'BEGIN { split(cpu, t, " "); c = t[1] + t[2]; printf "%.0f per second, %.0f per second of CPU", n / s, (c > 0 ? n / c : 0) }')"
  echo "fuzz: $fuzzer: ${executions:-0} executions in ${seconds} s ($rates), ${coverage:-cov: ?}, ${features:-ft: ?}, ${findings} findings (log: $log)"
done
exit "$status"
