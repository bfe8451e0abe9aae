#!/usr/bin/env bash
# Installs a build to a fresh prefix and builds a client project against
# what is installed, with CMake's find_package and with pkg-config; checks
# the files the install puts there, that a static library holds ordinary
# position-independent code (it links into a shared object, and no object
# in it is link-time-optimisation only) and that a shared one has a soname.
#
#   tests/install_client.sh BUILD_DIR
# VIBCNT_CLIENT_FLAGS: flags the build was compiled with that a client must
# compile and link with too (a sanitizer's).
set -euo pipefail
flags=${VIBCNT_CLIENT_FLAGS:-}
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

libdir=$(find "$prefix" -name 'vibcnt.pc' -printf '%h\n' | sed 's|/pkgconfig$||')
for file in include/vibcnt/state_count.h include/vibcnt/decimal.h bin/vibstates; do
  test -e "$prefix/$file" || { echo "not installed: $file" >&2; exit 1; }
done
# As it is, or compressed as the Debian packages have it.
ls "$prefix"/share/man/man1/vibstates.1* >/dev/null || { echo "not installed: vibstates.1" >&2; exit 1; }
for file in cmake/vibcnt/vibcntConfig.cmake cmake/vibcnt/vibcntConfigVersion.cmake pkgconfig/vibcnt.pc; do
  test -e "$libdir/$file" || { echo "not installed: lib/$file" >&2; exit 1; }
done
if [[ -e $libdir/libvibcnt.a ]]; then
  # Counted, not grep -q'd: an early end of grep would fail objdump's write.
  if (($(objdump -h "$libdir/libvibcnt.a" | grep -c '\.gnu\.lto_') > 0)); then
    echo "libvibcnt.a holds link-time-optimisation objects" >&2
    exit 1
  fi
  # shellcheck disable=SC2086
  g++ -shared $flags -o "$work/whole.so" -Wl,--whole-archive "$libdir/libvibcnt.a" -Wl,--no-whole-archive
else
  soname=$(objdump -p "$libdir/libvibcnt.so" | awk '/SONAME/ {print $2}')
  [[ $soname == libvibcnt.so.1 ]] || { echo "soname: '$soname'" >&2; exit 1; }
fi

# The version as the installed header states it.
version=$(sed -n 's/^#define VIBCNT_VERSION_STRING "\(.*\)"$/\1/p' "$prefix/include/vibcnt/version.h")
[[ -n $version ]] || { echo "the installed version.h states no version" >&2; exit 1; }
[[ $("$prefix/bin/vibstates" --version) == "vibstates $version" ]] || { echo "the installed vibstates does not run" >&2; exit 1; }

expected="cells 10001, G(2000) 5, states at 3000 4, G(10000) 212
refused: oscillator 1: the wavenumber 0 is not > 0"

cmake -S "$here/client" -B "$work/client" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="$flags" >"$work/configure.log" 2>&1 ||
  { cat "$work/configure.log"; exit 1; }
cmake --build "$work/client" >/dev/null
got=$("$work/client/client")
[[ $got == "$expected" ]] || { printf 'find_package client printed:\n%s\n' "$got" >&2; exit 1; }

# A version the package is not: refused by its version file.
mkdir "$work/newer"
sed 's/find_package(vibcnt 1.0 /find_package(vibcnt 2.0 /' "$here/client/CMakeLists.txt" >"$work/newer/CMakeLists.txt"
cp "$here/client/client.cc" "$work/newer/"
if cmake -S "$work/newer" -B "$work/newer/build" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null 2>&1; then
  echo "find_package(vibcnt 2.0) accepted version 1" >&2
  exit 1
fi

export PKG_CONFIG_PATH=$libdir/pkgconfig
# shellcheck disable=SC2046
g++ -std=c++20 $flags -o "$work/pkg-client" "$here/client/client.cc" $(pkg-config --cflags --libs vibcnt)
got=$(LD_LIBRARY_PATH=$libdir "$work/pkg-client")
[[ $got == "$expected" ]] || { printf 'pkg-config client printed:\n%s\n' "$got" >&2; exit 1; }
[[ $(pkg-config --modversion vibcnt) == "$version" ]]
# The Python module, where the build made one: the prefix's module path and
# the interpreter it was built for give it.
python=$(sed -n 's/^Python3_EXECUTABLE:FILEPATH=//p' "$build/CMakeCache.txt")
if ls "$prefix"/lib/python3/dist-packages/vibcnt.*.so >/dev/null 2>&1; then
  got=$(PYTHONPATH=$prefix/lib/python3/dist-packages "$python" -c '
import vibcnt
count = vibcnt.count_states([1000, vibcnt.Harmonic(1500, degeneracy=2), vibcnt.Morse(3000, 60)], top=10000)
print(count.exact_sum(10000), vibcnt.__file__.startswith("'"$prefix"'"))')
  [[ $got == "212 True" ]] || { echo "the installed Python module printed: $got" >&2; exit 1; }
fi
echo "installed package and client: fine"
