#!/usr/bin/env bash
# vibcntw's frame on a real X server under a window manager (openbox):
# - the window tests of the remembered frame, run on this server: the
#   children fill a frame restored at its saved size from the first moment;
#   the plot's labels stay whole at 1x and 2x;
# - closed by the window manager while the end box asks, it ends with
#   status 0, keeping the size it was given just before for the next start;
# - its window destroyed by another client once the run is over, the
#   program ends with status 0 instead of running on with nothing on screen.
#   tests/window_frame.sh VIBCNTW WINDOW_TESTS
# Needs Xvfb, openbox, xdotool, wmctrl and xdpyinfo; exits 77 (skipped)
# without them.
set -euo pipefail
vibcntw=$(realpath "$1")
windowTests=$(realpath "$2")
for tool in Xvfb openbox xdotool wmctrl xdpyinfo; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed"; exit 77; }
done

# shellcheck source=tests/x_session.sh
source "$(dirname "$0")/x_session.sh"
work=$(mktemp -d)
server=""
manager=""
program=""
cleanup() {
  for pid in $program $manager $server; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# The frame keeps its layout here, not in the user's own configuration.
export XDG_CONFIG_HOME=$work/config
mkdir -p "$work/run"

# Starts vibcntw in the run folder; sets frame once the end box asks.
startRun() {
  (cd "$work/run" && exec "$vibcntw" >"$work/output" 2>&1) &
  program=$!
  waitFor windows vibcntw >/dev/null || { cat "$work/output" >&2; return 1; }
  read -r frame _ < <(windows vibcntw)
}

# The outer size of the frame as the server has it, "WxH", once settled.
sizeOf() {
  local width height
  read -r _ _ width height < <(settledCentre "$1")
  echo "${width}x$height"
}

# Waits, for at most ten seconds, for the program to end; sets ended to its
# status.
waitForTheEnd() {
  waitFor sh -c "! kill -0 $program 2>/dev/null" || return 1
  ended=0
  wait "$program" || ended=$?
  program=""
}

# Fails with a message unless $2 is $3.
expect() {
  if [[ $2 != "$3" ]]; then
    echo "$1: $2, not $3" >&2
    exit 1
  fi
  echo "$1: $2"
}

startServer
startManager

VIBCNT_WINDOW_TESTS_ON_DISPLAY=1 "$windowTests" --gtest_brief=1 \
  --gtest_filter='Window.FrameReopensAsItWasLeft:Window.ChildrenFillTheFrameAndComeBackFromTheMenu:Window.AHiddenChildsSpaceGoesToTheOther:Window.TheKeyboardReachesTheRecordsAndTheChildren:Window.TheSwitchToTheResultsIsOneStep:Window.PointerOnTheResultsShowsTheRow:Window.AboutNamesTheModes:Window.ThePlotsLabelsAreNeverCut'
# On a laptop's screen and a desktop's, at once and twice the scale, the
# plot's labels stay whole, its child scrolling where the screen leaves too
# little room.
# A server that does not come up is said and its screen skipped: the
# frame's own checks below still run.
restart() {
  kill "$manager" "$server" 2>/dev/null || true
  wait "$manager" "$server" 2>/dev/null || true
  for _ in 1 2 3; do
    if startServer "$@" && startManager; then return 0; fi
    kill "$manager" "$server" 2>/dev/null || true
    wait "$manager" "$server" 2>/dev/null || true
  done
  return 1
}
for screen in 1280x800 1920x1080; do
  if ! restart "$screen"; then
    echo "no X server of a $screen screen came up: its check skipped"
    continue
  fi
  for scale in 1 2; do
    echo "the plot's labels on $screen at ${scale}x"
    QT_SCALE_FACTOR=$scale VIBCNT_WINDOW_TESTS_ON_DISPLAY=1 "$windowTests" --gtest_brief=1 \
      --gtest_filter='Window.ThePlotsLabelsAreNeverCut'
  done
done
restart || { echo "no X server came up for the frame's own checks" >&2; exit 1; }

startRun
wmctrl -i -r "$frame" -e 0,150,120,1100,650
waitFor sh -c "xdotool getwindowgeometry '$frame' | grep -q 'Geometry: 1100x650'"
wmctrl -i -c "$frame"
waitForTheEnd
expect "closed by the window manager while the end box asks" "$ended" 0

startRun
expect "the next start" "$(sizeOf "$frame")" 1100x650
xdotool windowclose "$frame"
waitForTheEnd
expect "its window destroyed at the end" "$ended" 0
