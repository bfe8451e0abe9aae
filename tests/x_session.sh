# shellcheck shell=bash
# What the checks of vibcntw on a real X server share; sourced.

# Waits, for at most ten seconds, until the command succeeds.
waitFor() {
  for _ in $(seq 200); do "$@" && return 0; sleep 0.05; done
  echo "timed out waiting for: $*" >&2
  return 1
}

# Starts an X server of its own, of a screen of $1 (1280x1024 by default);
# DISPLAY names it.
startServer() {
  exec {displayFd}<> <(:)
  Xvfb -displayfd "$displayFd" -screen 0 "${1:-1280x1024}x24" -nolisten tcp >/dev/null 2>&1 &
  server=$!
  local number=""
  waitFor read -r -t 0.05 -u "$displayFd" number
  export DISPLAY=":$number"
  waitFor xdpyinfo >/dev/null 2>&1
}

# The centre of a window and its size, as "X Y W H", from the server.
centreOf() {
  local X Y WIDTH HEIGHT WINDOW SCREEN
  eval "$(xdotool getwindowgeometry --shell "$1")"
  echo "$((X + WIDTH / 2)) $((Y + HEIGHT / 2)) $WIDTH $HEIGHT"
}

# The geometry of a window, once it has stayed the same for a moment.
settledCentre() {
  local before="" now
  now=$(centreOf "$1")
  while [[ $now != "$before" ]]; do
    before=$now
    sleep 0.2
    now=$(centreOf "$1")
  done
  echo "$now"
}

# Starts the window manager, openbox, and waits until it has the screen.
startManager() {
  openbox >/dev/null 2>&1 &
  manager=$!
  waitFor sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window'
}

# Prints "frame box" window ids once the frame and a box titled $1 are up.
windows() {
  local frame="" box="" id
  for id in $(xdotool search --onlyvisible --name '^vibcntw$' 2>/dev/null); do
    read -r _ _ w _ < <(centreOf "$id")
    if ((w > 500)); then frame=$id; else [[ $1 == vibcntw ]] && box=$id; fi
  done
  if [[ $1 != vibcntw ]]; then box=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1); fi
  [[ -n $frame && -n $box ]] && echo "$frame $box"
}
