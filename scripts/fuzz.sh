#!/usr/bin/env bash
# Fuzzes one reader with libFuzzer for a while:
#
#   scripts/fuzz.sh TARGET SECONDS     e.g. scripts/fuzz.sh tga 300
#
# TARGET is a name from tests/fuzz/CMakeLists.txt (tga, sound, ...). Builds
# build-fuzz with clang (VORLANE_FUZZ: coverage, AddressSanitizer and
# UndefinedBehaviorSanitizer everywhere), then fuzzes starting from the
# committed seeds in tests/fuzz/corpus/TARGET. New inputs go to
# build-fuzz/fuzz/TARGET/corpus, never into the source tree; a crashing input
# is saved in build-fuzz/fuzz/TARGET/ and the run fails. To keep an input as a
# seed, copy it into tests/fuzz/corpus/TARGET/ (small files only).
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 TARGET SECONDS" >&2
  exit 2
fi
target=$1
seconds=$2
cd "$(dirname "$0")/.."
seeds=tests/fuzz/corpus/$target
[ -d "$seeds" ] || { echo "no fuzz target $target (no $seeds)" >&2; exit 2; }

cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DVORLANE_FUZZ=ON -DVORLANE_BUILD_TESTS=ON >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target "fuzz_$target"

work=build-fuzz/fuzz/$target
mkdir -p "$work/corpus"
binary=$(find build-fuzz/tests/fuzz -maxdepth 1 -type f -name "fuzz_$target")
# Standard error of the target closed (the readers name every bad file
# there); the sanitizers' reports still come through.
LSAN_OPTIONS=suppressions=$PWD/tests/fuzz/lsan-suppressions.txt \
  "$binary" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 -rss_limit_mb=4096 \
  -close_fd_mask=2 -artifact_prefix="$work/" "$work/corpus" "$seeds"
