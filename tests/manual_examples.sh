#!/usr/bin/env bash
# Runs the examples of a manual page as written: in its EXAMPLES section,
# "$ cat FILE" followed by lines writes FILE with them (or, where an
# earlier command made FILE, compares FILE with them), and "$ COMMAND"
# runs COMMAND in bash with the built programs first on the PATH and
# compares what it writes to standard output with the lines that follow.
#   tests/manual_examples.sh PAGE PROGRAM_DIR
set -euo pipefail
page=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
programs=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export PATH="$programs:$PATH"

# The example lines, the roff's escapes for '-' and '\' undone.
sed -n '/^\.SH EXAMPLES\?$/,/^\.SH /p' "$page" | sed -n '/^\.nf$/,/^\.fi$/p' | grep -v '^\.\(nf\|fi\|ft\|ft CW\|PP\)$' |
  sed 's/\\-/-/g; s/\\e/\\/g' >lines.txt
[[ -s lines.txt ]] || { echo "$page has no example"; exit 1; }

ran=0
kind=""
target=""
body=""
finish() {
  case $kind in
    cat)
      if [[ -e $target && $target -nt lines.txt ]]; then
        diff <(printf '%s' "$body") "$target" || { echo "$page: $target is not as the page shows"; exit 1; }
      else
        printf '%s' "$body" >"$target"
        touch -d '1 minute ago' "$target"
      fi ;;
    run)
      bash -c "$target" >out.txt 2>err.txt || { cat err.txt; echo "$page: '$target' failed"; exit 1; }
      diff <(printf '%s' "$body") out.txt || { echo "$page: '$target' wrote other than the page shows"; exit 1; }
      ran=$((ran + 1)) ;;
  esac
  body=""
}
touch -d '1 minute ago' lines.txt
while IFS= read -r line; do
  if [[ $line == '$ cat '* ]]; then
    finish
    kind=cat
    target=${line#'$ cat '}
  elif [[ $line == '$ '* ]]; then
    finish
    kind=run
    target=${line#'$ '}
  else
    body+="$line"$'\n'
  fi
done <lines.txt
finish
((ran > 0)) || { echo "$page: no command ran"; exit 1; }
echo "$page: $ran examples ran as written"
