#!/usr/bin/env bash
# cmake --install into a temporary prefix gives the layout a player's
# machine gets, and the installed program finds its data from anywhere and
# says where it looked when the data is gone:
#   install.sh BUILD_DIR SOURCE_DIR WORK_DIR
set -euo pipefail
build=$1 src=$2 work=$3
rm -rf "$work" && mkdir -p "$work"
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log"

# Exactly these files: the programs, every data file but its README, the
# demos, the desktop files, icons, manual pages and documents; no build-tree
# marker.
expected=$work/expected.txt actual=$work/actual.txt
{
  echo bin/vorlane
  echo bin/vorlane_windowed
  for f in "$src"/data/*; do
    [ "$(basename "$f")" = README.md ] || echo "share/vorlane/$(basename "$f")"
  done
  echo share/vorlane/demos/mission.demo
  echo share/vorlane/demos/crash.demo
  echo share/applications/org.vorlane.Vorlane.desktop
  echo share/metainfo/org.vorlane.Vorlane.metainfo.xml
  for size in 16 24 32 48 64 128 256; do
    echo "share/icons/hicolor/${size}x${size}/apps/org.vorlane.Vorlane.png"
  done
  echo share/man/man6/vorlane.6.gz
  echo share/man/man6/vorlane_windowed.6.gz
  for f in copyright changelog.gz LICENSE GPL-2.0-only.txt; do echo "share/doc/vorlane/$f"; done
} | LC_ALL=C sort >"$expected"
(cd "$prefix" && find . -type f -o -type l) | sed 's|^\./||' | LC_ALL=C sort >"$actual"
if ! diff -u "$expected" "$actual"; then
  echo "installed files differ from the layout above (- expected, + installed)" >&2
  exit 1
fi
[ "$(gzip -dc "$prefix/share/man/man6/vorlane_windowed.6.gz")" = ".so man6/vorlane.6" ] ||
  { echo "vorlane_windowed(6) does not point to vorlane(6)" >&2; exit 1; }

# Started from another directory, with no variable pointing anywhere.
out=$(cd / && env -u VORLANE_DATA "$prefix/bin/vorlane_windowed" --version)
[[ $out == "vorlane_windowed 1.0.0"* ]] || { echo "--version from /: $out" >&2; exit 1; }

# The data gone: one line naming where it looked, status 1, nothing else.
mv "$prefix/share/vorlane" "$work/moved-data"
set +e
(cd / && env -u VORLANE_DATA "$prefix/bin/vorlane_windowed") >"$work/gone.out" 2>"$work/gone.err"
status=$?
set -e
mv "$work/moved-data" "$prefix/share/vorlane"
[ $status -eq 1 ] || { echo "without data: status $status, expected 1" >&2; exit 1; }
[ "$(wc -l <"$work/gone.err")" -eq 1 ] || { echo "without data, stderr:" >&2; cat "$work/gone.err" >&2; exit 1; }
grep -q -F "vorlane: no game data found" "$work/gone.err" &&
  grep -q -F "$prefix/share/vorlane (installed)" "$work/gone.err" ||
  { echo "without data, the line does not name the installed place: $(cat "$work/gone.err")" >&2; exit 1; }
# An installed program never looks into the source tree.
! grep -q -F "$src/data" "$work/gone.err" ||
  { echo "the installed program looked into the source tree: $(cat "$work/gone.err")" >&2; exit 1; }
[ ! -s "$work/gone.out" ] || { echo "without data, wrote to stdout" >&2; exit 1; }
echo "installed $(wc -l <"$actual") files; --version from /; without data: $(cat "$work/gone.err")"
