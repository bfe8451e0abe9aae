#!/usr/bin/env bash
# Times vibstates and vibrrkm against the plain programs in doubles
# (bench/plain_states.cc, -O2) on the molecules kineticists count, whole
# process against whole process, in alternated pairs on one core:
#
#   modes30   30 wavenumbers (one decimal, uniform in 150-3300 cm-1, seed 7)
#             at 0.1 cm-1 to 50000 cm-1, a row every 1000 cm-1
#   modes100  100 wavenumbers (100-3500 cm-1, seed 7), the same grid
#   top       AcO2's 18 vibrations and its symmetric top from its moments
#             of inertia, 0.1 cm-1 to 30000 cm-1: vibstates with its bracket
#             (three exact counts) against the plain program's one count
#             over the top's levels as the initial cells
#   rrkm      AcO2's 18 vibrations as the reactant and the first 17 as the
#             transition state, barrier 10000 cm-1, window 10.1 cm-1,
#             0.1 cm-1 to 30000 cm-1, rows every 1000 cm-1: vibrrkm against
#             two plain counts and k at the rows
#   fine15    the program's 15 wavenumbers at 0.01 cm-1 to 30000 cm-1
#
# Each pair is checked first: the sums at the top (or every k) agree to
# 1e-12. Prints, for each, the median ratio of the plain program's time to
# ours (above 1: ours is faster) with its quartiles.
#
#   bench/goals_run.sh [PAIRS] [NAMES...]   (default 41 pairs, every name)
#
# VIBCNT_BIN=FOLDER times the vibstates and vibrrkm in FOLDER (another
# tree's build) instead of building this one's.
set -euo pipefail
pairs=${1:-41}
shift || true
names=("$@")
[[ ${#names[@]} -gt 0 ]] || names=(modes30 modes100 top rrkm fine15)
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bin=${VIBCNT_BIN:-}
if [[ -z $bin ]]; then
  cmake --preset default >/dev/null
  cmake --build --preset default --target vibstates vibrrkm >/dev/null
  bin=$root/build/app
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$bin/vibstates" "$bin/vibrrkm" "$work/"
g++ -O2 -o "$work/plain" "$root/bench/plain_states.cc" "$root/bench/plain_top.cc"
cc -O2 -o "$work/time_pairs" "$root/bench/time_pairs.c"
python3 - "$work" <<'EOF'
import random, sys
work = sys.argv[1]
for n, low, high in [(30, 150, 3300), (100, 100, 3500)]:
    r = random.Random(7)
    with open(f"{work}/modes{n}.txt", "w") as f:
        f.writelines("%.1f\n" % r.uniform(low, high) for _ in range(n))
aco2 = ["141.8453", "163.6481", "3161.925", "3062.283", "1901.381", "1460.162", "1398.929", "1196.828",
        "1136.066", "984.196", "741.314", "555.306", "505.558", "328.317", "3121.741", "1466.209",
        "1049.543", "546.466"]
open(f"{work}/aco2.txt", "w").write("\n".join(aco2) + "\n")
open(f"{work}/aco2_ts.txt", "w").write("\n".join(aco2[:17]) + "\n")
open(f"{work}/aco2_top.txt", "w").write("\n".join(aco2) + "\ntop IA=54.2219 IB=127.6029\n")
open(f"{work}/aco2_top.plain", "w").write("\n".join(aco2) + "\ntop 54.2219 127.6029\n")
open(f"{work}/fine15.txt", "w").write("111 409 851 1067 1099 1295 1527 1589 1618 1625 3123 3193 3229 3268 3373\n")
EOF

# The sums at the top of a vibstates table against the plain program's.
check_sum() {
  python3 - "$1" "$2" <<'EOF'
import sys
ours, plain = float(sys.argv[1]), float(sys.argv[2])
if abs(ours - plain) > 1e-12 * plain:
    sys.exit(f"the sums at the top differ: {ours!r} against the plain program's {plain!r}")
EOF
}

# Pins the pairs to one core where taskset is installed.
pin=()
command -v taskset >/dev/null && pin=(taskset -c "$(($(nproc) - 1))")

for name in "${names[@]}"; do
  case $name in
    modes30 | modes100)
      ours="$work/vibstates --cell 0.1 --top 50000 --step 1000 $work/$name.txt"
      plain="$work/plain states $work/$name.txt 0.1 50000"
      check_sum "$($ours | tail -n 1 | cut -d, -f6)" "$($plain)"
      ;;
    top)
      ours="$work/vibstates --cell 0.1 --top 30000 --step 1000 $work/aco2_top.txt"
      plain="$work/plain states $work/aco2_top.plain 0.1 30000"
      check_sum "$($ours 2>/dev/null | tail -n 1 | cut -d, -f6)" "$($plain)"
      ;;
    rrkm)
      ours="$work/vibrrkm --barrier 10000 --window 10.1 --cell 0.1 --top 30000 --step 1000 $work/aco2.txt $work/aco2_ts.txt"
      plain="$work/plain rrkm $work/aco2.txt $work/aco2_ts.txt 10000 0.1 30000 1000 10.1"
      python3 - <(eval "$ours" 2>/dev/null) <($plain) <<'EOF'
import sys
table = [line.split(",") for line in open(sys.argv[1]).read().splitlines()[1:]]
plain = [line.split(",") for line in open(sys.argv[2]).read().splitlines()]
assert len(table) == len(plain), (len(table), len(plain))
for row, (_, k) in zip(table, plain):
    if k and float(row[3] or 0) and abs(float(row[3]) - float(k)) > 1e-12 * float(k):
        sys.exit(f"k differs at {row[0]} cm-1: {row[3]} against the plain program's {k}")
EOF
      ;;
    fine15)
      ours="$work/vibstates --cell 0.01 --top 30000 --step 1000 $work/fine15.txt"
      plain="$work/plain"
      check_sum "$($ours | tail -n 1 | cut -d, -f6)" "$($plain)"
      ;;
    *) echo "no benchmark $name" >&2; exit 2 ;;
  esac
  printf '%-9s ' "$name"
  # time_pairs divides the first command's time by the second's.
  "${pin[@]}" "$work/time_pairs" "$pairs" "$work" "$plain" "$ours"
done
