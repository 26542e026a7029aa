#!/usr/bin/env bash
# Installs the Debian packages Vorlane needs.
#
#   scripts/install-deps.sh          everything: build, play, tools, tests, package
#   scripts/install-deps.sh --play   only what building and playing the game needs
#
# Does nothing when they are all there. As root it runs apt-get itself; as
# another user it runs it through sudo when there is sudo, and otherwise
# prints the one apt-get line to run as root and exits 1.
set -euo pipefail

# Building and playing the game.
play_packages=(
  build-essential cmake pkg-config
  libglfw3-dev libgl-dev libstb-dev libopenal-dev libsndfile1-dev libinih-dev libasound2-dev
)
# The data tools, the tests and end-to-end runs, and the package checks.
test_packages=(
  libgtest-dev zlib1g-dev console-data
  xvfb xauth xdotool x11-apps x11-utils imagemagick gdb sox
  file desktop-file-utils appstream lintian
  clang libclang-rt-14-dev  # the fuzz targets (scripts/fuzz.sh); the runtime is only recommended
)

case "${1:-}" in
  --play) packages=("${play_packages[@]}") ;;
  "") packages=("${play_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: $0 [--play]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "install-deps: missing packages; as root, run:" >&2
    echo "apt-get install -y --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
  as_root=(sudo)
fi

# apt-get's own lines (Get:, Unpacking, Setting up) show the progress.
export DEBIAN_FRONTEND=noninteractive
echo "install-deps: ${#missing[@]} packages to install: ${missing[*]}"
echo "install-deps: updating the package lists"
"${as_root[@]}" apt-get update -q
echo "install-deps: installing"
"${as_root[@]}" apt-get install -y -q --no-install-recommends -o Dpkg::Use-Pty=0 "${missing[@]}"
echo "install-deps: done"
