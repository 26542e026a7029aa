#!/usr/bin/env bash
# The floors of the source tree only look down:
#   world < flight < render < game < platform < main.cpp
# A file may include headers of its own floor and of floors below it, never
# above; and only the platform room (and main.cpp, which wires it) may
# include GLFW, OpenGL or OpenAL headers.
#
#   check-floors.sh [SRC_DIR]     exits 1 and names every offending line
set -uo pipefail
src=${1:-$(cd "$(dirname "$0")/../../src" && pwd)}

rank() {
  case "$1" in
    world) echo 0 ;; flight) echo 1 ;; render) echo 2 ;; game) echo 3 ;;
    platform) echo 4 ;; main) echo 5 ;; *) echo -1 ;;
  esac
}

bad=0
while IFS= read -r file; do
  rel=${file#"$src"/}
  floor=${rel%%/*}
  [ "$rel" = main.cpp ] && floor=main
  own=$(rank "$floor")
  if [ "$own" -lt 0 ]; then
    echo "$rel: not on any floor (world, flight, render, game, platform)"
    bad=1
    continue
  fi
  while IFS=: read -r line text; do
    target=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^">]+)[">].*/\1/' <<<"$text")
    case "$target" in
      GLFW/* | GL/* | AL/*)
        if [ "$floor" != platform ] && [ "$floor" != main ]; then
          echo "$rel:$line: $target belongs in the platform room"
          bad=1
        fi
        ;;
      */*)
        up=$(rank "${target%%/*}")
        if [ "$up" -gt "$own" ]; then
          echo "$rel:$line: $floor includes $target, a floor above it"
          bad=1
        fi
        ;;
    esac
  done < <(grep -n -E '^[[:space:]]*#[[:space:]]*include' "$file")
done < <(find "$src" -type f \( -name '*.h' -o -name '*.cpp' \) | sort)

if [ "$bad" -ne 0 ]; then
  echo "floor check: FAILED"
  exit 1
fi
echo "floor check: every include looks down"
