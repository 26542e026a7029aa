#!/usr/bin/env bash
# cpack -G DEB builds the Debian package from the build tree; its control
# data and file list are checked, and lintian finds no error in it:
#   deb.sh BUILD_DIR WORK_DIR
# Exits 77 (skipped) when the packaging tools are not installed.
set -euo pipefail
build=$1 work=$2
for tool in cpack dpkg-deb dpkg-shlibdeps file; do
  command -v "$tool" >/dev/null || { echo "no $tool: skipped"; exit 77; }
done
rm -rf "$work" && mkdir -p "$work"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; exit 1; }
debs=("$work"/vorlane_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "no single vorlane_*.deb in $work" >&2; exit 1; }
deb=${debs[0]}
fail() { echo "$(basename "$deb"): $*" >&2; exit 1; }

info=$(dpkg-deb -I "$deb")
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = vorlane ] || fail "Package: $(field Package)"
[ "$(field Version)" = 1.0.0 ] || fail "Version: $(field Version)"
[ "$(field Section)" = games ] || fail "Section: $(field Section)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture: $(field Architecture)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
# Dependencies come from the libraries the programs link (dpkg-shlibdeps).
depends=$(field Depends)
for lib in libc6 libstdc++6 libglfw3 libopenal1 libsndfile1; do
  [[ $depends == *"$lib "* || $depends == *"$lib,"* || $depends == *"$lib" ]] ||
    fail "Depends lacks $lib: $depends"
done
grep -q -w md5sums <<<"$info" || fail "no md5sums in the control data"

list=$(dpkg-deb -c "$deb")
for path in ./usr/games/vorlane ./usr/games/vorlane_windowed ./usr/share/vorlane/IBMCGA8x8 \
  ./usr/share/vorlane/FR ./usr/share/vorlane/Vorlane.ogg \
  ./usr/share/doc/vorlane/copyright ./usr/share/doc/vorlane/changelog.gz \
  ./usr/share/man/man6/vorlane.6.gz ./usr/share/applications/org.vorlane.Vorlane.desktop \
  ./usr/share/metainfo/org.vorlane.Vorlane.metainfo.xml \
  ./usr/share/icons/hicolor/48x48/apps/org.vorlane.Vorlane.png; do
  grep -q -E " $path\$" <<<"$list" || fail "lacks $path"
done
! grep -q -E 'vorlane-data-dir|README' <<<"$list" || fail "holds a build-tree file"
# Debian keeps games in /usr/games.
! grep -q -E ' \./usr/bin/' <<<"$list" || fail "holds /usr/bin"
! grep -v -q -E ' root/root ' <<<"$list" || fail "a file not owned by root/root"

# The programs are stripped.
dpkg-deb -x "$deb" "$work/root"
for program in vorlane vorlane_windowed; do
  file "$work/root/usr/games/$program" | grep -q -E ', stripped' || fail "$program is not stripped"
done

if command -v lintian >/dev/null; then
  lintian --fail-on error --tag-display-limit 0 "$deb" >"$work/lintian.txt" 2>&1 ||
    { cat "$work/lintian.txt" >&2; fail "lintian found errors"; }
  echo "lintian: $(grep -c -E '^[EW]:' "$work/lintian.txt" || true) errors or warnings"
  cat "$work/lintian.txt"
else
  echo "no lintian here: not run"
fi
echo "$(basename "$deb"): $(grep -c . <<<"$list") entries; Depends: $depends"
