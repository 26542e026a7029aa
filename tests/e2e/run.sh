#!/usr/bin/env bash
# Runs one end-to-end scenario of the real programs:
#
#   run.sh BUILD_DIR SCENARIO
#
# The scenario is tests/e2e/scenarios/SCENARIO.sh, sourced after lib.sh (the
# helpers) and screens.sh (what the game's screens look like). Its screenshots and logs go to BUILD_DIR/e2e/SCENARIO/,
# emptied first and kept afterwards; it gets a scratch directory in
# $E2E_WORK. Whatever the scenario started is stopped on the way out.
set -uo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 BUILD_DIR SCENARIO" >&2
  exit 2
fi

here=$(cd "$(dirname "$0")" && pwd)
E2E_ROOT=$(cd "$here/../.." && pwd)
E2E_BUILD=$(cd "$1" && pwd) || exit 2
E2E_SCENARIO=$2
scenario_file=$here/scenarios/$E2E_SCENARIO.sh
if [ ! -f "$scenario_file" ]; then
  echo "no scenario $E2E_SCENARIO ($scenario_file)" >&2
  exit 2
fi

E2E_ARTIFACTS=$E2E_BUILD/e2e/$E2E_SCENARIO
rm -rf "$E2E_ARTIFACTS"
mkdir -p "$E2E_ARTIFACTS"
E2E_WORK=$(mktemp -d "$E2E_BUILD/e2e/.work-$E2E_SCENARIO.XXXXXX")
export E2E_ROOT E2E_BUILD E2E_SCENARIO E2E_ARTIFACTS E2E_WORK
# The player's own config file (and pictures directory) never reach a run;
# a scenario that wants a config file writes one here or names its own.
export XDG_CONFIG_HOME=$E2E_WORK/config

# shellcheck source=lib.sh
source "$here/lib.sh"
# shellcheck source=screens.sh
source "$here/screens.sh"
trap e2e_cleanup EXIT
trap 'fail "interrupted"' INT TERM

e2e_start=$EPOCHREALTIME
# shellcheck source=/dev/null
source "$scenario_file"
note "passed in $(elapsed_ms "$e2e_start") ms"
exit 0
