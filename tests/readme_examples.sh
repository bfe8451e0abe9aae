#!/usr/bin/env bash
# Runs the README's examples for reading and plotting statedens.csv exactly
# as the README writes them, in a folder with a results file and no display,
# and checks that each plot is a PNG file; runs the vibstates example and
# compares what it writes with the output the README shows, draws its plot,
# does the same for vibrrkm (and its plot of k(E)), vibthermo and vibtst,
# and builds and runs the library example against the built library.
# With the folder of the built Python module (where it is built), runs the
# Python example with the interpreter it was built for, compares what it
# prints with the README, and finds the help the README shows.
#   tests/readme_examples.sh VIBCNT README VIBSTATES LIBVIBCNT INCLUDE_DIR [MODULE_DIR PYTHON]
# Exits 77 (skipped) where the packages the examples name are not installed.
set -euo pipefail
vibcnt=$1
readme=$2
vibstates=$3
library=$4
include=$5
module=${6:-}
python=${7:-}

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

for tag in "read: python" "plot: gnuplot" "plot: matplotlib" "run: vibstates" "output: vibstates" "plot: vibstates" \
  "library: cpp"; do
  [[ -n $(block "$tag") ]] || { echo "the README has no example marked '$tag'"; exit 1; }
done
block "read: python" >read.py
/usr/bin/python3 read.py
block "plot: gnuplot" >gnuplot.sh
bash gnuplot.sh
block "plot: matplotlib" >plot.py
/usr/bin/python3 plot.py

# The programs and the module where the README says they are, with PATH
# and PYTHONPATH set as it says, when this is the build its Quick start
# makes; another build's programs through a folder of links.
root=$(cd "$(dirname "$readme")" && pwd)
exports=$(grep -m 1 '^    export PATH="$PWD/build/app:$PATH"' "$readme" | sed 's/^ *//')
[[ -n $exports ]] || { echo "the README says nowhere how to put the programs on the PATH"; exit 1; }
if [[ $vibstates == "$root/build/app/vibstates" ]]; then
  # shellcheck disable=SC2016
  eval "$(cd "$root" && PWD=$root && echo "${exports//\$PWD/$root}")"
  [[ -z $module || $module == "$root/build/python" ]] || { echo "the module is not in build/python"; exit 1; }
  [[ $(command -v vibstates) == "$root/build/app/vibstates" ]] || { echo "the README's PATH finds no vibstates"; exit 1; }
else
  mkdir bin
  for command in vibstates vibrrkm vibthermo vibtst vibme; do ln -s "$(dirname "$vibstates")/$command" bin/$command; done
  export PATH="$work/bin:$PATH"
fi
block "run: vibstates" >vibstates.sh
bash vibstates.sh >vibstates.out
block "output: vibstates" | diff - vibstates.out || { echo "vibstates wrote other than the README shows"; exit 1; }
for command in ethane ethane-rotation vibrrkm vibthermo ethane-thermo vibtst vibme; do
  block "run: $command" >$command.sh
  [[ -s $command.sh ]] || { echo "the README has no example marked 'run: $command'"; exit 1; }
  bash $command.sh >$command.out
  block "output: $command" | diff - $command.out || { echo "$command wrote other than the README shows"; exit 1; }
done
block "plot: vibrrkm" >plot-vibrrkm.py
/usr/bin/python3 plot-vibrrkm.py
block "read: vibstates" >read-vibstates.py
[[ -s read-vibstates.py ]] || { echo "the README has no example marked 'read: vibstates'"; exit 1; }
/usr/bin/python3 read-vibstates.py
block "plot: vibstates" >plot-vibstates.py
/usr/bin/python3 plot-vibstates.py
block "library: cpp" >app.cc
# shellcheck disable=SC2086
g++ -std=c++20 ${VIBCNT_CLIENT_FLAGS:-} -I "$include" -o app app.cc "$library"
shown=$(grep -o 'prints `[^`]*`' "$readme" | head -n 1 | sed 's/^prints `//; s/`$//')
[[ $(./app) == "$shown" ]] || { echo "the library example printed '$(./app)', the README says '$shown'"; exit 1; }

pictures=(statedens-gnuplot.png statedens.png vibstates.png vibrrkm.png)
if [[ -n $module ]]; then
  block "python: vibcnt" >example.py
  PYTHONPATH=$module "$python" example.py >example.out
  block "output: python" | diff - example.out || { echo "the Python example printed other than the README shows"; exit 1; }
  pictures+=(vibcnt-python.png)
  # The help the README shows, line for line, less its prompt.
  PYTHONPATH=$module "$python" -c 'import pydoc, vibcnt; print(pydoc.render_doc(vibcnt.count_states, renderer=pydoc.plaintext))' |
    sed 's/^ *//' >help.txt
  block "help: python" | grep -v '^>>>' | sed 's/^ *//' | while IFS= read -r line; do
    grep -qxF -- "$line" help.txt || { echo "help(vibcnt.count_states) has no line '$line'"; exit 1; }
  done
fi

for png in "${pictures[@]}"; do
  [[ $(head -c 8 "$png" | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]] || { echo "$png is not a PNG file"; exit 1; }
done
echo "the README's examples ran as written"
