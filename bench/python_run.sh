#!/usr/bin/env bash
# The cost of the Python module over the library: count_states against the
# library's count called from C++, the same molecule and grid
# (bench/python_count.py, bench/library_count.cc). Each of PAIRS pairs runs
# both, in alternating order, as processes of 9 counts each and takes their
# medians; prints the median of the pairs' ratios with its quartiles, and
# what reading the six columns once costs. The pages a count maps make the
# timings of one process vary by tens of percent: only many pairs tell.
#
#   bench/python_run.sh [PAIRS]      (default 31; builds the bench preset)
set -euo pipefail
pairs=${1:-31}
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
cmake --preset bench >/dev/null
cmake --build --preset bench --target vibcnt_library_count vibcnt_python >/dev/null
python=$(sed -n 's/^Python3_EXECUTABLE:FILEPATH=//p' build-bench/CMakeCache.txt)
cpp() { build-bench/bench/vibcnt_library_count 9; }
py() { PYTHONPATH=build-bench/python "$python" bench/python_count.py 9; }
results=$(mktemp)
trap 'rm -f "$results"' EXIT
for ((i = 0; i < pairs; i++)); do
  if ((i % 2 == 0)); then
    read -r c c_sum < <(cpp)
    read -r p columns p_sum < <(py)
  else
    read -r p columns p_sum < <(py)
    read -r c c_sum < <(cpp)
  fi
  [[ $c_sum == "$p_sum" ]] || { echo "the sums differ: $c_sum and $p_sum" >&2; exit 1; }
  echo "$c $p $columns" >>"$results"
done
"$python" - "$results" <<'PY'
import statistics, sys
rows = [[float(x) for x in line.split()] for line in open(sys.argv[1])]
ratios = sorted(p / c for c, p, _ in rows)
q = statistics.quantiles(ratios, n=4)
print(f"pairs {len(rows)}: library from C++ {statistics.median(r[0] for r in rows) * 1e3:.2f} ms, "
      f"count_states {statistics.median(r[1] for r in rows) * 1e3:.2f} ms; "
      f"median ratio {statistics.median(ratios):.3f} (quartiles {q[0]:.3f} to {q[2]:.3f}); "
      f"six columns read once {statistics.median(r[2] for r in rows) * 1e3:.2f} ms")
PY
