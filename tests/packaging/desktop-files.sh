#!/usr/bin/env bash
# The desktop entry, the AppStream metainfo and the manual pages are valid:
#   desktop-files.sh SOURCE_DIR WORK_DIR
# Exits 77 (skipped) when a checker is not installed.
set -euo pipefail
src=$1 work=$2
for tool in desktop-file-validate appstreamcli man; do
  command -v "$tool" >/dev/null || { echo "no $tool: skipped"; exit 77; }
done
desktop-file-validate "$src/packaging/org.vorlane.Vorlane.desktop"
appstreamcli validate --no-net --pedantic "$src/packaging/org.vorlane.Vorlane.metainfo.xml"
# man's warnings (groff -ww) go to standard error; any is a fault. The pages
# sit in a man6/ as installed, so that vorlane_windowed's ".so man6/vorlane.6"
# is followed.
rm -rf "$work" && mkdir -p "$work/man6"
cp "$src/docs/vorlane.6" "$src/docs/vorlane_windowed.6" "$work/man6/"
for page in vorlane.6 vorlane_windowed.6; do
  warnings=$(cd "$work" && LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "man6/$page" 2>&1 >"$work/$page.txt")
  [ -z "$warnings" ] || { echo "docs/$page: $warnings" >&2; exit 1; }
  grep -q 'vorlane_windowed' "$work/$page.txt" || { echo "docs/$page: shows no page" >&2; exit 1; }
done
echo "desktop entry, metainfo and manual pages are valid"
