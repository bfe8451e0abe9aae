#!/usr/bin/env bash
# Where vibcntw's boxes open on a real X server, as the server itself has
# the windows: the end box, the About box and a file dialog, each centred on
# the frame within 10 pixels, in every one of RUNS runs under a window
# manager (openbox) and once without one; and without a window manager the
# boxes take the keyboard focus (Enter answers the end box's default, No)
# and give it back to the frame.
#   tests/window_placement.sh VIBCNTW [RUNS]
# Needs Xvfb, openbox, xdotool and xdpyinfo; exits 77 (skipped) without them.
set -euo pipefail
vibcntw=$1
runs=${2:-10}
for tool in Xvfb openbox xdotool xdpyinfo; do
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

# Checks that box $2 is centred on frame $1 within 10 pixels.
checkCentred() {
  local fx fy bx by
  read -r fx fy _ _ < <(settledCentre "$1")
  read -r bx by _ _ < <(settledCentre "$2")
  local dx=$((bx - fx)) dy=$((by - fy))
  if ((dx * dx + dy * dy > 100)); then
    echo "$3: box centre $bx,$by is off the frame's centre $fx,$fy" >&2
    return 1
  fi
  echo "$3: centred ($dx, $dy)"
}

# One run: the end box, then the About box.
oneRun() {
  local label=$1 ids frame box
  mkdir -p "$work/run"
  (cd "$work/run" && exec "$vibcntw" >/dev/null 2>&1) &
  program=$!
  waitFor windows vibcntw >/dev/null
  read -r frame box < <(windows vibcntw)
  checkCentred "$frame" "$box" "$label, end box"
  # Enter answers the default, No: the box goes, the window stays.
  xdotool key Return
  waitFor sh -c "! xdotool search --onlyvisible --name '^vibcntw\$' 2>/dev/null | grep -qx '$box'"
  kill -0 "$program"
  xdotool windowfocus --sync "$frame" 2>/dev/null || true
  xdotool key alt+h
  xdotool key a
  waitFor windows "About vibcntw" >/dev/null
  read -r frame box < <(windows "About vibcntw")
  checkCentred "$frame" "$box" "$label, About box"
  # The frame has the keys back once the box goes: its shortcut opens a dialog.
  xdotool key Return
  waitFor sh -c "! xdotool search --onlyvisible --name '^About vibcntw\$' >/dev/null 2>&1"
  xdotool key ctrl+shift+s
  waitFor windows "Save Results As" >/dev/null
  read -r frame box < <(windows "Save Results As")
  checkCentred "$frame" "$box" "$label, file dialog"
  kill "$program"
  wait "$program" || true
  program=""
}

startServer
oneRun "without a window manager"
startManager
for run in $(seq "$runs"); do oneRun "with openbox, run $run"; done
echo "every box was centred"
