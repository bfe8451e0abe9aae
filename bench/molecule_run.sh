#!/usr/bin/env bash
# Measures vibstates on the program's own 15 wavenumbers at cells of
# 0.01 cm-1 to 30000 cm-1 (3,000,001 cells, a row every 1000 cm-1) against
# the plain -O2 loop over doubles (bench/plain_states.cc), whole process
# against whole process, in alternated pairs; checks first that both give
# the same sum of states at the top. Prints the median ratio of the plain
# loop's time to vibstates' with its quartiles.
#
#   bench/molecule_run.sh [PAIRS]      (default 101; builds the default preset)
set -euo pipefail
pairs=${1:-101}
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
cmake --preset default >/dev/null
cmake --build --preset default --target vibstates >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root/build/app/vibstates" "$work/vibstates"
g++ -O2 -o "$work/plain" "$root/bench/plain_states.cc" "$root/bench/plain_top.cc"
cc -O2 -o "$work/time_pairs" "$root/bench/time_pairs.c"
printf '%s\n' 111 409 851 1067 1099 1295 1527 1589 1618 1625 3123 3193 3229 3268 3373 >"$work/mol.txt"

command="$work/vibstates --cell 0.01 --top 30000 --step 1000 $work/mol.txt"
plain_sum=$("$work/plain")
table_sum=$($command | tail -n 1 | cut -d, -f6)
if [[ "$plain_sum" != "$table_sum" ]]; then
  echo "the sums at the top differ: plain loop $plain_sum, vibstates $table_sum" >&2
  exit 1
fi
echo "sum of states at 30000 cm-1: $table_sum (both)"
# time_pairs divides the first command's time by the second's: the plain
# loop goes first, so that the ratio is how many times faster vibstates is.
"$work/time_pairs" "$pairs" "$work" "$work/plain" "$command"
