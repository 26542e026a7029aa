#!/usr/bin/env bash
# Installs what is missing, builds everything (game, tools, tests, benchmark)
# and runs every test: unit tests, the end-to-end runs of the real programs
# (each under its own Xvfb), and the install and package checks.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh all
cd build
ctest --output-on-failure -j"$(nproc)"
cd ..
# The same tests again under the sanitizers (build-asan, build-tsan).
bash scripts/sanitize.sh
