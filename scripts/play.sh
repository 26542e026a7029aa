#!/usr/bin/env bash
# Installs what building and playing need, builds the game alone (no tests,
# tools or benchmark), and starts the windowed game. Its options pass on to
# the game: scripts/play.sh --help.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --play
bash scripts/build.sh game
exec ./build/vorlane_windowed "$@"
