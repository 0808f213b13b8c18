#!/usr/bin/env bash
# The main job: builds the 32-bit Windows DLL and shadercheck, then runs shadercheck under Wine on Mesa's
# software GL, loading the DLL exactly as the host does. Without arguments it checks the plasma example
# and draws it to build/plasma.png; with arguments they go to shadercheck unchanged, file names relative to
# the directory it is run in.
#
# Environment: WINEPREFIX, the Wine prefix to run in (default: build/wineprefix, made on first use);
# DISPLAY, the X display (default: a private Xvfb, started for the run).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
(
  cd "$root"
  bash scripts/setup.sh
  if [ ! -x build/win32/shadercheck.exe ]; then
    echo "run.sh: building the DLL and shadercheck.exe (the first build takes a few minutes)" >&2
  fi
  cmake --preset win32 >/dev/null
  # ninja's progress, a line a step, and whatever fails; nothing when all is built.
  cmake --build --preset win32 --target kestrano_glsl shadercheck |
    sed -u -e '/^ninja: no work to do/d' -e '/^ninja: Entering directory/d' -e 's/^/run.sh: /' >&2
)
source "$root/scripts/display.sh"
export WINEPREFIX="${WINEPREFIX:-$root/build/wineprefix}"
# Wine's server stays for a moment after the program and then ends by itself; it is not stopped here, since
# a preview started by another run may be using it. A display started for this run stays until the server
# has ended, so that nothing of Wine's loses its display on the way.
if [ -n "${kestrano_xvfb_pid:-}" ]; then
  trap 'setsid bash -c "wineserver -w; kill $kestrano_xvfb_pid" </dev/null >/dev/null 2>&1 &' EXIT
fi
if [ $# -eq 0 ]; then
  cd "$root"
  set -- examples/fullscreen.vert examples/plasma.frag --png build/plasma.png --size 320x240 --time 1.5
fi
# A Windows program ends its lines with CR LF; read here, on Linux, they end in LF as every other line does.
exec 4> >(sed -u 's/\r$//' >&2)
error_filter=$!
status=0
"$root/scripts/wine-run.sh" "$root/build/win32/shadercheck.exe" "$@" 2>&4 | sed -u 's/\r$//' || status=$?
exec 4>&-
wait "$error_filter"  # the error stream's last lines
exit $status
