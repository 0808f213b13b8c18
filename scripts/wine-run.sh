#!/usr/bin/env bash
# Runs a Windows program under Wine, quietly, in the project's own Wine prefix, on the current X display.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
export WINEPREFIX="${WINEPREFIX:-$here/../build/wineprefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
# No debugger for a program that crashes: Wine would start one and wait for it, and the run would hang until
# ctest's timeout. Without it the program ends at once with Wine's one-line report of the fault.
export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
export MESA_SHADER_CACHE_DISABLE=true
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  # Creating a prefix takes a while; parallel test runs wait for the first to finish it.
  flock "$WINEPREFIX.lock" bash -c '[ -f "$WINEPREFIX/system.reg" ] || wineboot -i >/dev/null 2>&1; wineserver -w'
fi
exec wine "$@"
