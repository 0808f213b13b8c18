#!/usr/bin/env bash
# Installs what is missing, builds both targets and runs every test: the native build, the in-process tests
# again under AddressSanitizer and UndefinedBehaviorSanitizer, the 32-bit Windows DLL and its tests under Wine
# on Mesa's software GL, the release package as a user gets it, the real-GL tests under valgrind and a minute
# of the call fuzzer. Ends with one line: "N passed, M failed".
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/setup.sh
source scripts/display.sh
export MESA_SHADER_CACHE_DISABLE=true

rm -rf build/native/test-results build/sanitize/test-results build/win32/test-results build/release-results \
  build/main-job-results
status=0
for preset in native sanitize win32; do
  echo "== $preset: build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  echo "== $preset: test"
  ctest --preset "$preset" || status=1
done

# The main job as its users run it: from a folder of their own, and beside a live preview left open.
echo "== main job: scripts/run.sh from another folder, and beside a running preview"
python3 scripts/check_main_job.py --results build/main-job-results || status=1
WINEPREFIX="$PWD/build/wineprefix" wineserver -k 2>/dev/null || true

# The release as a user gets it: the files beside the zip, the DLL in it (imports, exports, code run at load,
# size), its tool run from the unpacked folder with the build tree out of reach; then two clean builds of the
# same sources compared byte for byte.
echo "== release: the package, its DLL, the package unpacked and used, two clean builds"
{ bash scripts/package.sh >/dev/null && python3 scripts/check_package.py --results build/release-results; } || status=1
bash scripts/check-reproducible.sh --results build/release-results || status=1

# The real-GL tests again under memcheck (native build): no invalid access, no definite leak. The
# suppressions cover third-party code only.
echo "== native: real_tests under valgrind"
if ! valgrind --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite \
     --suppressions=scripts/valgrind.supp build/native/real_tests --gtest_brief=1 >build/native/valgrind.log 2>&1; then
  echo "valgrind: FAILED (build/native/valgrind.log)"
  status=1
fi
grep -m1 "ERROR SUMMARY" build/native/valgrind.log || true

# A short run of the call fuzzer on a copy of its corpus (scripts/fuzz.sh runs it longer).
echo "== fuzz: 60 s of calls"
scripts/fuzz.sh 60 || { echo "fuzz: FAILED"; status=1; }

KESTRANO_PROGRAM_FAILED=$status python3 scripts/summarise_results.py \
  build/native/test-results build/sanitize/test-results build/win32/test-results build/main-job-results \
  build/release-results || status=1
exit $status
