#!/usr/bin/env bash
# A command's manual page and its --help name the same options: each
# option the command takes is documented, and none the page documents is
# gone from the command.
#
#   tests/options_documented.sh COMMAND PAGE
set -euo pipefail
command=$1
page=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# --help: an option's line starts with two blanks, then "-h, " for --help.
"$command" --help | sed -n 's/^  \(-h, \)\{0,1\}\(--*[a-z][a-z-]*\).*/\2/p' | sort -u >"$scratch/help"
# The page: every option named on the tag line of an entry (the line after
# a .TP) of its OPTIONS section, its minus signs escaped; -h, the short
# form, beside --help.
awk '/^\.SH / { options = $2 == "OPTIONS" } options && tag { print } { tag = options && /^\.TP/ }' "$page" |
  grep -o '\\-\(\\-\)\{0,1\}[a-z]\([a-z]\|\\-\)*' | sed 's/\\-/-/g' | grep -vx -- '-h' | sort -u >"$scratch/page"
[[ -s "$scratch/help" ]] || { echo "$command --help lists no option" >&2; exit 1; }
if ! diff -u --label "$command --help" --label "$page" "$scratch/help" "$scratch/page"; then
  echo "the options of $command --help and of its manual page differ" >&2
  exit 1
fi
