#!/usr/bin/env bash
# Builds the fuzzers (the fuzz preset: clang, AddressSanitizer, UndefinedBehaviorSanitizer, libFuzzer) and
# runs each for SECONDS (default: 30 minutes) on a copy of its corpus in build/fuzz/run/<fuzzer>/corpus, so
# the repository stays as it is:
#   call_fuzzer          sequences of command calls through the plugin (fuzz/corpus)
#   checked_call_fuzzer  the same through the checked plugin, each call compared with the plugin's own
#                        handler (fuzz/corpus)
#   text_fuzzer          shader texts and compiler logs, as shadercheck reads them (fuzz/text_corpus)
# An input that fails is written to build/fuzz/run/findings/; keep it in the fuzzer's corpus (named found-*)
# once the fault is fixed. Ends with one line per fuzzer: executions, coverage, findings.
#
#   scripts/fuzz.sh                     # 30 minutes each
#   scripts/fuzz.sh 60                  # the short runs of scripts/test.sh
#   scripts/fuzz.sh 600 text_fuzzer     # one of them
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
seconds="${1:-1800}"
fuzzers=("${@:2}")
[ ${#fuzzers[@]} -gt 0 ] || fuzzers=(call_fuzzer checked_call_fuzzer text_fuzzer)

if ! built="$(cmake --preset fuzz 2>&1 && cmake --build --preset fuzz 2>&1)"; then
  tail -n 30 <<<"$built"
  echo "fuzz: the fuzz build failed"
  exit 1
fi

run=build/fuzz/run
rm -rf "$run"
mkdir -p "$run/findings"
# AddressSanitizer records two frames of where each block was allocated instead of thirty: a fifth of the
# call fuzzer's time went to recording them. A finding's report still shows the whole stack of the bad
# access; for the allocation's too, run the input again:
#   ASAN_OPTIONS=malloc_context_size=30 build/fuzz/<fuzzer> build/fuzz/run/findings/<input>
export ASAN_OPTIONS="${ASAN_OPTIONS:-malloc_context_size=2}"
TIMEFORMAT='%U %S'
status=0
for fuzzer in "${fuzzers[@]}"; do
  case "$fuzzer" in
    # A call sequence needs no more than a few kilobytes.
    call_fuzzer | checked_call_fuzzer) corpus=fuzz/corpus; options=(-max_len=4096) ;;
    # A text and its log: their size is for the tests to push (lines of a megabyte); the fuzzer looks for
    # shapes, the more of them the shorter they are. An input that takes more than 20 s is a finding:
    # however hostile the text, its reading is bounded.
    text_fuzzer) corpus=fuzz/text_corpus; options=(-max_len=4096 -timeout=20) ;;
    *) echo "fuzz: no fuzzer '$fuzzer' (fuzzers: call_fuzzer checked_call_fuzzer text_fuzzer)"; exit 2 ;;
  esac
  mkdir -p "$run/$fuzzer/corpus"
  cp "$corpus"/* "$run/$fuzzer/corpus/"
  # The fuzzer's own statistics, and its CPU time: on a machine shared with other work the executions per
  # second of CPU say how fast the fuzzer is, those per second of the clock how much it got done.
  log="$run/$fuzzer.log"
  failed=0
  cpu="$( { time "build/fuzz/$fuzzer" "$run/$fuzzer/corpus" -max_total_time="$seconds" "${options[@]}" \
            -print_final_stats=1 -artifact_prefix="$run/findings/$fuzzer-" >"$log" 2>&1; } 2>&1 )" || failed=1
  executions="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n1)"
  progress="$(grep -E '^#[0-9]+' "$log" | tail -n1 || true)"
  coverage="$(grep -o 'cov: [0-9]*' <<<"$progress" || true)"
  features="$(grep -o 'ft: [0-9]*' <<<"$progress" || true)"
  findings="$(find "$run/findings" -type f -name "$fuzzer-*" | wc -l)"
  if [ "$failed" -ne 0 ] || [ "$findings" -ne 0 ]; then
    # What failed: the harness's own report, or the sanitizer's.
    grep -E -A12 '^== |^text fuzzer: |ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error' "$log" | head -n 60 || true
    status=1
  fi
  rates="$(awk -v n="${executions:-0}" -v s="$seconds" -v cpu="$cpu" \
    'BEGIN { split(cpu, t, " "); c = t[1] + t[2]; printf "%.0f per second, %.0f per second of CPU", n / s, (c > 0 ? n / c : 0) }')"
  echo "fuzz: $fuzzer: ${executions:-0} executions in ${seconds} s ($rates), ${coverage:-cov: ?}, ${features:-ft: ?}, ${findings} findings (log: $log)"
done
exit "$status"
