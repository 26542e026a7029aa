#!/usr/bin/env bash
# Installs what is missing, builds, and starts the windowed game from the
# project root (the game reads data/ relative to the working directory).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
exec ./build/vorlane_windowed
