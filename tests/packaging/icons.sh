#!/usr/bin/env bash
# The committed icons are what tools/icon/make_icon makes from the data:
#   icons.sh MAKE_ICON SOURCE_DIR WORK_DIR
set -euo pipefail
make_icon=$1 src=$2 work=$3
rm -rf "$work" && mkdir -p "$work"
"$make_icon" "$src/data" "$work"
status=0
for f in "$src"/packaging/icons/vorlane-*.png; do
  name=$(basename "$f")
  if ! cmp -s "$f" "$work/$name"; then
    echo "packaging/icons/$name differs from what make_icon makes now ($work/$name)" >&2
    status=1
  fi
done
made=$(ls "$work" | wc -l)
kept=$(ls "$src"/packaging/icons/vorlane-*.png | wc -l)
[ "$made" -eq "$kept" ] || { echo "make_icon made $made icons, $kept are committed" >&2; status=1; }
[ $status -eq 0 ] && echo "icons: $kept sizes, the same bytes as made now"
exit $status
