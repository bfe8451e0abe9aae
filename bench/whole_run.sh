#!/usr/bin/env bash
# Measures a whole run of vibcnt against a minimal C program that makes the
# same system calls with precomputed bytes: the signal set-up, the console
# records, the directory lookup, the open, the truncation and the file
# records; where strace is installed, the two sequences of calls are checked
# to be the same. Prints the median wall-time ratio over alternated pairs,
# with its quartiles, and callgrind's instruction counts. Every executable is
# copied before it is timed, so that none runs straight from the linker's
# output (measurably slower), and all of them and the working folder are on
# one file system.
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
#include <signal.h>
#include <string.h>
#include <unistd.h>
static const char console[] = {{{c_bytes(console)}}};
static const char results[] = {{{c_bytes(results)}}};
static const int lengths[] = {{{lengths}}};
static void onInterrupt(int signalNumber) {{ _exit(128 + signalNumber); }}
int main(void) {{
  /* vibcnt's signal set-up, call for call: the interrupts and SIGPIPE and
     SIGXFSZ held, a handler for each interrupt, the mask restored with
     SIGPIPE and SIGXFSZ kept held. */
  static const int interrupts[] = {{SIGINT, SIGQUIT, SIGHUP, SIGTERM}};
  struct sigaction action;
  memset(&action, 0, sizeof action);
  action.sa_handler = onInterrupt;
  sigemptyset(&action.sa_mask);
  for (int i = 0; i < 4; ++i) sigaddset(&action.sa_mask, interrupts[i]);
  sigset_t held = action.sa_mask, before;
  sigaddset(&held, SIGPIPE);
  sigaddset(&held, SIGXFSZ);
  sigprocmask(SIG_BLOCK, &held, &before);
  for (int i = 0; i < 4; ++i) {{
    struct sigaction atStart;
    if (sigaction(interrupts[i], &action, &atStart) == 0 && atStart.sa_handler != SIG_DFL)
      sigaction(interrupts[i], &atStart, NULL);
  }}
  sigaddset(&before, SIGPIPE);
  sigaddset(&before, SIGXFSZ);
  sigprocmask(SIG_SETMASK, &before, NULL);
  for (int i = 0; i < {len(console) // 38}; ++i) write(1, console + 38 * i, 38);
  /* vibcnt's room for a path, the file's name included. */
  char path[256];
  if (!getcwd(path, sizeof path - (sizeof "statedens.csv" - 1))) return 1;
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

# And make the same system calls, in the same order, from the first one main
# makes: the C library's start-up is the same in both.
if command -v strace >/dev/null; then
  calls() {
    (cd "$work/check" && strace -qq -o "$work/calls.$2" "$1" >/dev/null)
    # Addresses (handlers, buffers) differ between two programs; the rest
    # of each call, its arguments and its result, may not.
    sed -n '/^rt_sigprocmask/,${s/0x[0-9a-f]*/ADDRESS/g;p}' "$work/calls.$2"
  }
  if ! diff <(calls "$program" vibcnt) <(calls "$work/baseline-static.built" floor) >"$work/calls.diff"; then
    echo "the floor's system calls differ from vibcnt's:" >&2
    cat "$work/calls.diff" >&2
    exit 1
  fi
else
  echo "(strace not found: the two sequences of system calls were not compared)"
fi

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
