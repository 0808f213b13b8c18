# Sourced by the scripts that run Windows programs under Wine: makes sure an X display is there, starting
# a private Xvfb (stopped when the calling script exits) when none is reachable.
kestrano_display_ok() {
  [ -n "${DISPLAY:-}" ] || return 1
  local n="${DISPLAY#*:}"; n="${n%%.*}"
  [ -S "/tmp/.X11-unix/X$n" ]
}

if ! kestrano_display_ok; then
  kestrano_display_file="$(mktemp)"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$kestrano_display_file" >/dev/null 2>&1 &
  kestrano_xvfb_pid=$!
  for _ in $(seq 1 100); do [ -s "$kestrano_display_file" ] && break; sleep 0.1; done
  export DISPLAY=":$(head -n1 "$kestrano_display_file")"
  rm -f "$kestrano_display_file"
  trap 'kill "$kestrano_xvfb_pid" 2>/dev/null || true' EXIT
fi
