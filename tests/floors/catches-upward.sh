#!/usr/bin/env bash
# The floor check must fail on a tree with an upward include or a GL header
# outside the platform room, and pass on a clean one.
set -uo pipefail
check=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree"/{world,flight,render,game,platform}
printf '#include "world/Vec3.h"\n#include <vector>\n' >"$tree/flight/Ok.h"
printf '#include "flight/Ok.h"\n#include <GL/gl.h>\n' >"$tree/platform/Ok.cpp"
"$check" "$tree" >/dev/null || { echo "a clean tree failed"; exit 1; }

cases=(
  'world/Up.h|#include "flight/Keys.h"'
  'render/Up.cpp|#  include "game/Phases.h"'
  'flight/Gl.cpp|#include <GL/gl.h>'
  'game/Glfw.cpp|#include <GLFW/glfw3.h>'
  'shell/Lost.cpp|#include <vector>'
)
for c in "${cases[@]}"; do
  file=${c%%|*}
  mkdir -p "$tree/$(dirname "$file")"
  printf '%s\n' "${c#*|}" >"$tree/$file"
  if "$check" "$tree" >/dev/null; then echo "not caught: $file: ${c#*|}"; exit 1; fi
  rm "$tree/$file"
done
echo "every upward include caught"
