#!/usr/bin/env bash
# Configures and builds build/ (Release).
#
#   scripts/build.sh game   only the two game programs (what play.sh needs)
#   scripts/build.sh all    everything: the game, the tools, the tests and
#                           the benchmark (what test.sh needs)
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
case "${1:-}" in
  game)
    # Leaves the build's other options as they are; builds the game alone.
    cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build build -j"$jobs" --target vorlane vorlane_windowed
    ;;
  all)
    cmake -S . -B build -DCMAKE_BUILD_TYPE=Release \
      -DVORLANE_BUILD_TESTS=ON -DVORLANE_BUILD_TOOLS=ON -DVORLANE_BUILD_BENCH=ON >/dev/null
    cmake --build build -j"$jobs"
    ;;
  *)
    echo "usage: $0 game|all" >&2
    exit 2
    ;;
esac
