#!/usr/bin/env bash
# The version is typed once, in project(); what repeats it in text (the
# manual pages, the Debian changelog, the desktop metainfo and the README's
# package names) must say the same.
#
#   tests/version_agrees.sh VERSION ROOT
set -euo pipefail
version=$1
root=$2
wrong=0
check() {  # check FILE PATTERN: a line of FILE matches the pattern
  if ! grep -qF -- "$2" "$root/$1"; then
    echo "$1 does not say $2" >&2
    wrong=1
  fi
}
for page in vibcnt.1 vibcntw.1 vibstates.1 vibrrkm.1 vibthermo.1 vibtst.1; do
  check "$page" "\"vibcnt $version\" \"User Commands\""
  # Every .TH line, not only one of them.
  if grep '^\.TH' "$root/$page" | grep -vqF "\"vibcnt $version\""; then
    echo "$page: a .TH line of another version" >&2
    wrong=1
  fi
done
head -n 1 "$root/packaging/changelog" | grep -qF "vibcnt ($version)" || {
  echo "packaging/changelog does not open with version $version" >&2
  wrong=1
}
check window/org.vibcnt.vibcntw.metainfo.xml "<release version=\"$version\""
# Every package file name in the README is of this version.
if grep -oE '[a-z0-9-]+_[0-9][0-9.]*_amd64\.deb' "$root/README.md" | grep -vqF "_${version}_amd64.deb"; then
  echo "README.md names a package of another version" >&2
  wrong=1
fi
check README.md "vibcnt_${version}_amd64.deb"
exit $wrong
