# Sourced by the scripts that open the game's window: when no display is set, starts Xvfb on a
# free display number, exports DISPLAY and sets xvfb_pid (empty when nothing was started). The
# caller kills "$xvfb_pid" on exit.
xvfb_pid=""
start_xvfb_if_needed() {
  [ -n "${DISPLAY:-}" ] && return 0
  command -v Xvfb >/dev/null 2>&1 || return 0
  local n
  for n in $(seq 90 120); do
    { [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; } && continue
    Xvfb ":$n" -screen 0 1280x1400x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=":$n"
    sleep 1
    return 0
  done
}
