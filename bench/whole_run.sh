#!/usr/bin/env bash
# Measures a whole run of vibcnt against a minimal C program that makes the
# same system calls with precomputed bytes: the console records, the directory
# lookup, the open, the truncation and the file records. Prints the median
# wall-time ratio over alternated pairs, with its quartiles, and callgrind's
# instruction counts. Every executable is copied before it is timed, so that
# none runs straight from the linker's output (measurably slower), and all
# of them and the working folder are on one file system.
#
#   bench/whole_run.sh [PAIRS]      (default 201; builds the default preset)
set -euo pipefail
pairs=${1:-201}
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
cmake --preset default >/dev/null
cmake --build --preset default --target vibcnt >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
program=$work/vibcnt
cp "$root/build/app/vibcnt" "$program"
mkdir "$work/run"
(cd "$work/run" && "$program" >"$work/console.bin")

# The baseline writes vibcnt's own bytes, record by record, with the calls
# vibcnt makes for them.
python3 - "$work" <<'PY'
import sys
work = sys.argv[1]
console = open(f"{work}/console.bin", "rb").read()
results = open(f"{work}/run/statedens.csv", "rb").read()
records = results.split(b"\r\n")[:-1]
def c_bytes(data):
    return ",".join(str(b) for b in data)
lengths = ",".join(str(len(r) + 2) for r in records)
src = f"""
#include <fcntl.h>
#include <limits.h>
#include <string.h>
#include <unistd.h>
static const char console[] = {{{c_bytes(console)}}};
static const char results[] = {{{c_bytes(results)}}};
static const int lengths[] = {{{lengths}}};
int main(void) {{
  for (int i = 0; i < {len(console) // 38}; ++i) write(1, console + 38 * i, 38);
  char path[PATH_MAX];
  if (!getcwd(path, sizeof path)) return 1;
  strcat(path, "/statedens.csv");
  int fd = open(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0 || ftruncate(fd, 0) != 0) return 1;
  const char* at = results;
  for (int i = 0; i < {len(records)}; ++i) {{
    write(fd, at, (size_t)lengths[i]);
    at += lengths[i];
  }}
  close(fd);
  close(1);
  _exit(0);
}}
"""
open(f"{work}/baseline.c", "w").write(src)
PY
cc -O2 -o "$work/baseline.built" "$work/baseline.c"
cc -O2 -static -o "$work/baseline-static.built" "$work/baseline.c"
cp "$work/baseline.built" "$work/baseline"
cc -O2 -o "$work/time_pairs" "$root/bench/time_pairs.c"

# The baseline must write the very same bytes.
mkdir "$work/check"
(cd "$work/check" && "$work/baseline" >"$work/baseline-console.bin")
cmp "$work/console.bin" "$work/baseline-console.bin"
cmp "$work/run/statedens.csv" "$work/check/statedens.csv"

# Copies made one after the other, right before they are timed: on this kind
# of machine an executable copied minutes earlier runs some 5% slower than a
# fresh copy of the same bytes, which would tilt the pairs.
fresh() { rm -f "$1" && cp "$2" "$1"; }
fresh "$program" "$root/build/app/vibcnt"
fresh "$work/baseline" "$work/baseline.built"
echo "wall time, dynamically linked C baseline:"
"$work/time_pairs" "$pairs" "$work/run" "$program" "$work/baseline"
fresh "$program" "$root/build/app/vibcnt"
fresh "$work/baseline-static" "$work/baseline-static.built"
echo "wall time, statically linked C baseline:"
"$work/time_pairs" "$pairs" "$work/run" "$program" "$work/baseline-static"
# The same executable against a copy of itself: the spread the method has of
# its own, and a ratio that should come out at 1.
fresh "$work/baseline-static" "$work/baseline-static.built"
fresh "$work/baseline-static-copy" "$work/baseline-static.built"
echo "wall time, the static baseline against a copy of itself:"
"$work/time_pairs" "$pairs" "$work/run" "$work/baseline-static-copy" "$work/baseline-static"

# The C library's start-up reads every environment variable, so the counts
# are given twice: in this environment and in an empty one.
instructions() {
  (cd "$work/run" && $2 valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" "$1" 2>&1 >/dev/null) |
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}
for environment in "" "env -i"; do
  echo "instructions (callgrind, ${environment:-this environment}): vibcnt $(instructions "$program" "$environment")," \
    "dynamic baseline $(instructions "$work/baseline" "$environment"), static baseline $(instructions "$work/baseline-static" "$environment")"
done
