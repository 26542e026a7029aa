#!/usr/bin/env bash
# Every option that --help lists is in the manual page and the README:
#   options-documented.sh PROGRAM SOURCE_DIR
set -euo pipefail
program=$1 src=$2
options=$("$program" --help | grep -o -E '^ +(-[a-zA-Z], )?--[a-z][a-z-]*' | grep -o -E -- '--[a-z-]+')
[ -n "$options" ] || { echo "no options in --help" >&2; exit 1; }
status=0
for option in $options; do
  # In the manual page each dash is written \-.
  grep -q -F -- "${option//-/\\-}" "$src/docs/vorlane.6" ||
    { echo "$option: not in docs/vorlane.6" >&2; status=1; }
  grep -q -E -- "\`$option[ =\`]" "$src/README.md" ||
    { echo "$option: not in README.md (as \`$option ...\`)" >&2; status=1; }
done
[ $status -eq 0 ] && echo "documented:" $options
exit $status
