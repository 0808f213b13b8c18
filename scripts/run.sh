#!/usr/bin/env bash
# The main job: builds the 32-bit Windows DLL and shadercheck, then runs shadercheck under Wine on Mesa's
# software GL, loading the DLL exactly as the host does. Without arguments it checks the plasma example
# and draws it to build/plasma.png; with arguments they go to shadercheck unchanged.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/setup.sh
source scripts/display.sh
cmake --preset win32 >/dev/null
cmake --build --preset win32 --target kestrano_glsl shadercheck >/dev/null
if [ $# -eq 0 ]; then
  set -- examples/fullscreen.vert examples/plasma.frag --png build/plasma.png --size 320x240 --time 1.5
fi
status=0
scripts/wine-run.sh build/win32/shadercheck.exe "$@" || status=$?
WINEPREFIX="$PWD/build/wineprefix" wineserver -k 2>/dev/null || true
exit $status
