#!/usr/bin/env bash
# Regenerates what is written from the plugin's vocabulary: the tables of docs/commands.md, from the
# registration rows, and the call fuzzer's seed corpus (fuzz/make_corpus.py), whose every-command seed calls
# each registration. The tests fail until both match the rows (command_reference_is_current,
# fuzz_corpus_is_current).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
cmake --preset native >/dev/null
cmake --build --preset native --target commandref >/dev/null
build/native/commandref --update docs/commands.md
python3 fuzz/make_corpus.py --commandref build/native/commandref
