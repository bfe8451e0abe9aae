#!/usr/bin/env bash
# Runs the README's examples for reading and plotting statedens.csv exactly
# as the README writes them, in a folder with a results file and no display,
# and checks that each plot is a PNG file.
#   tests/readme_examples.sh VIBCNT README
# Exits 77 (skipped) where the packages the examples name are not installed.
set -euo pipefail
vibcnt=$1
readme=$2

# The code block that follows the line "<!-- TAG -->".
block() {
  awk -v tag="<!-- $1 -->" '
    $0 == tag { found = 1; next }
    found && /^```/ { if (inside) exit; inside = 1; next }
    found && inside { print }' "$readme"
}

command -v gnuplot >/dev/null || { echo "gnuplot (gnuplot-nox) is not installed"; exit 77; }
/usr/bin/python3 -c 'import matplotlib, pandas' 2>/dev/null || {
  echo "python3-matplotlib or python3-pandas is not installed"
  exit 77
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
unset DISPLAY WAYLAND_DISPLAY
"$vibcnt" >/dev/null

for tag in "read: python" "plot: gnuplot" "plot: matplotlib"; do
  [[ -n $(block "$tag") ]] || { echo "the README has no example marked '$tag'"; exit 1; }
done
block "read: python" >read.py
/usr/bin/python3 read.py
block "plot: gnuplot" >gnuplot.sh
bash gnuplot.sh
block "plot: matplotlib" >plot.py
/usr/bin/python3 plot.py

for png in statedens-gnuplot.png statedens.png; do
  [[ $(head -c 8 "$png" | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]] || { echo "$png is not a PNG file"; exit 1; }
done
echo "the README's examples ran as written"
