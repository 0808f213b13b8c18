#!/usr/bin/env bash
# Installs what is missing, builds and runs the tests, stage by stage. Without arguments it runs every stage:
#
#   native    the native build; its in-process tests, real-GL tests on Mesa and the tool's tests (the inner
#             loop: about a second of tests once built)
#   sanitize  the in-process tests again under AddressSanitizer and UndefinedBehaviorSanitizer
#   win32     the 32-bit Windows DLL and its test programs, under Wine on Mesa's software GL
#   main-job  scripts/run.sh from another folder, and beside a live preview left open
#   release   the release package as a user gets it, and two clean builds compared byte for byte
#   valgrind  the real-GL tests under memcheck (native build), on the plugin and on the checked plugin
#   fuzz      a minute of each fuzzer: the call fuzzer on the plugin and on the checked plugin, the text fuzzer
#
#   scripts/test.sh                   # everything
#   scripts/test.sh native sanitize   # the chosen stages, in the order above
#
# Ends with one line that adds up the test cases of the stages that ran: "N passed, M failed".
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

all_stages=(native sanitize win32 main-job release valgrind fuzz)
if [ $# -eq 0 ]; then
  chosen=("${all_stages[@]}")
else
  chosen=("$@")
  for stage in "${chosen[@]}"; do
    [[ " ${all_stages[*]} " == *" $stage "* ]] || { echo "test.sh: no stage '$stage' (stages: ${all_stages[*]})"; exit 2; }
  done
fi
wanted() { [[ " ${chosen[*]} " == *" $1 "* ]]; }
# Each stage's time, for the closing lines: "native 212 s".
timings=()
stage_started=$SECONDS
timed() { timings+=("$1 $((SECONDS - stage_started)) s"); stage_started=$SECONDS; }

bash scripts/setup.sh
source scripts/display.sh
export MESA_SHADER_CACHE_DISABLE=true

status=0
results=()

build_and_test() {
  local preset="$1"
  rm -rf "build/$preset/test-results"
  echo "== $preset: build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  echo "== $preset: test"
  ctest --preset "$preset" || status=1
  results+=("build/$preset/test-results")
}

stage_started=$SECONDS
for preset in native sanitize win32; do
  if wanted "$preset"; then build_and_test "$preset"; timed "$preset"; fi
done

# The main job as its users run it: from a folder of their own, and beside a live preview left open.
if wanted main-job; then
  echo "== main job: scripts/run.sh from another folder, and beside a running preview"
  rm -rf build/main-job-results
  python3 scripts/check_main_job.py --results build/main-job-results || status=1
  WINEPREFIX="$PWD/build/wineprefix" wineserver -k 2>/dev/null || true
  results+=(build/main-job-results)
  timed main-job
fi

# The release as a user gets it: the files beside the zip, the DLL in it (imports, exports, code run at load,
# size), its tool run from the unpacked folder with the build tree out of reach; then two clean builds of the
# same sources compared byte for byte.
if wanted release; then
  echo "== release: the package, its DLL, the package unpacked and used, two clean builds"
  rm -rf build/release-results
  { bash scripts/package.sh >/dev/null && python3 scripts/check_package.py --results build/release-results; } || status=1
  bash scripts/check-reproducible.sh --results build/release-results || status=1
  results+=(build/release-results)
  timed release
fi

# The real-GL tests again under memcheck (native build), on each library: no invalid access, no definite
# leak. The suppressions cover third-party code only.
if wanted valgrind; then
  echo "== valgrind: real_tests under memcheck"
  cmake --preset native >/dev/null
  cmake --build --preset native --target real_tests kestrano_glsl kestrano_glsl_checked
  for library in plugin checked; do
    log="build/native/valgrind-$library.log"
    if ! valgrind --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite \
         --suppressions=scripts/valgrind.supp build/native/real_tests --gtest_brief=1 \
         $([ "$library" = checked ] && echo --checked) >"$log" 2>&1; then
      echo "valgrind: FAILED on the $library ($log)"
      status=1
    fi
    echo "$library: $(grep -m1 "ERROR SUMMARY" "$log" || true)"
  done
  timed valgrind
fi

# A short run of each fuzzer on a copy of its corpus (scripts/fuzz.sh runs them longer).
if wanted fuzz; then
  echo "== fuzz: 60 s of calls on each plugin, 60 s of shader texts and logs"
  scripts/fuzz.sh 60 || { echo "fuzz: FAILED"; status=1; }
  timed fuzz
fi

joined="$(printf '%s, ' "${timings[@]}")"
echo "== stages: ${joined%, }"
if [ ${#results[@]} -gt 0 ]; then
  KESTRANO_PROGRAM_FAILED=$status python3 scripts/summarise_results.py "${results[@]}" || status=1
else
  # The stages chosen report no test cases of their own (valgrind, fuzz): their verdict is the line.
  [ "$status" -eq 0 ] && echo "0 passed, 0 failed" || echo "0 passed, 1 failed"
fi
exit $status
