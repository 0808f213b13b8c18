#!/usr/bin/env bash
# Coverage of the plugin's code, and the checked plugin's: builds the coverage preset (clang's source-based
# coverage, native), runs the unit, corpus, real-GL and tool tests (of both), and writes the per-file line and branch summary of src/ into
# docs/coverage.md, with every line no test reaches and the reason (tests/coverage_unreached.txt). The HTML
# report, line by line, goes to build/coverage/html/index.html. Fails when a line is uncovered for no given
# reason. About 3 minutes.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/setup.sh
source scripts/display.sh
export MESA_SHADER_CACHE_DISABLE=true

build=build/coverage
cmake --preset coverage >/dev/null
cmake --build --preset coverage
rm -rf "$build/profiles"
LLVM_PROFILE_FILE="$PWD/$build/profiles/%p-%m.profraw" ctest --preset coverage
llvm-profdata merge -sparse "$build"/profiles/*.profraw -o "$build/merged.profdata"

# Every program that ran the plugin's code: in-process (linked) or loaded (the libraries).
objects=("$build/unit_tests" -object "$build/corpus_tests" -object "$build/real_tests" -object
         "$build/libkestrano_glsl.so" -object "$build/shadercheck" -object "$build/checked_unit_tests" -object
         "$build/checked_corpus_tests" -object "$build/checked/libkestrano_glsl.so")
mapfile -t sources < <(git ls-files 'src/*.cpp' 'src/*.h')
cov=(-instr-profile="$build/merged.profdata" "${objects[@]}")
llvm-cov report "${cov[@]}" --show-branch-summary "${sources[@]}" >"$build/report.txt" 2>/dev/null
llvm-cov show "${cov[@]}" "${sources[@]}" >"$build/lines.txt" 2>/dev/null
rm -rf "$build/html"
llvm-cov show "${cov[@]}" -format=html -show-branches=count -output-dir="$build/html" "${sources[@]}" 2>/dev/null

python3 scripts/coverage_report.py --report "$build/report.txt" --lines "$build/lines.txt" \
  --reasons tests/coverage_unreached.txt --root "$PWD" $(git ls-files src) >docs/coverage.md
echo "== docs/coverage.md written; line by line: $build/html/index.html"
