#!/usr/bin/env bash
# Regenerates the vocabulary part of docs/commands.md from the plugin's registration rows.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
cmake --preset native >/dev/null
cmake --build --preset native --target commandref >/dev/null
build/native/commandref --update docs/commands.md
