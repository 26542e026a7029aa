#!/usr/bin/env bash
# Builds the game and its tests with the compiler's sanitizers and runs them.
#
#   build-asan  AddressSanitizer and UndefinedBehaviorSanitizer, halting on
#               the first report. Every unit test (not the install and
#               package checks) with leak detection on, then the
#               end-to-end runs (all but the two that play the whole mission
#               demo) with leak detection off: the GL driver that
#               GLFW loads and unloads leaks a few hundred bytes whose stack
#               shows only an unknown module.
#   build-tsan  ThreadSanitizer: the tests of the cast (its worker crew) and
#               of the sound bank, the two places with threads.
#
# Usage: scripts/sanitize.sh [asan] [tsan]   (both when none is named)
# Run by scripts/test.sh after the plain build's tests; assumes the packages
# of scripts/install-deps.sh are there.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=$(nproc)

# The binaries of the ThreadSanitizer run (CMake targets, run whole).
tsan_tests=(render_tests sound_silent_tests sound_output_tests)

# configure DIR FLAGS: a build with FLAGS on every C and C++ compile and link.
configure() {
  cmake -S . -B "$1" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVORLANE_BUILD_TESTS=ON -DCMAKE_C_FLAGS="$2" -DCMAKE_CXX_FLAGS="$2" >/dev/null
}

run_asan() {
  echo "== AddressSanitizer + UndefinedBehaviorSanitizer (build-asan)"
  configure build-asan "-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
  cmake --build build-asan -j"$jobs"
  local common=halt_on_error=1:abort_on_error=0:detect_stack_use_after_return=1:check_initialization_order=1
  export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
  # Not the packaging checks: they install and package the programs, which
  # the plain build's run has done; here they would only take time.
  (cd build-asan && ASAN_OPTIONS=$common:detect_leaks=1 \
    ctest --output-on-failure -j"$jobs" -LE 'e2e|packaging')
  # Not the two that play the whole mission demo (over four minutes here):
  # the demo unit tests above play both committed demos through the same
  # code under the sanitizers, and the plain run plays them end to end.
  (cd build-asan && ASAN_OPTIONS=$common:detect_leaks=0 \
    ctest --output-on-failure -L e2e -E '^e2e_(demo-play|timedemo)$')
}

run_tsan() {
  echo "== ThreadSanitizer (build-tsan): ${tsan_tests[*]}"
  configure build-tsan "-fsanitize=thread"
  cmake --build build-tsan -j"$jobs" --target "${tsan_tests[@]}"
  local t binary failed=()
  for t in "${tsan_tests[@]}"; do
    binary=$(find build-tsan/tests -type f -name "$t" -perm -u+x | head -n 1)
    [ -n "$binary" ] || { echo "no binary for $t"; exit 1; }
    echo "-- $t"
    # From the project root, where data/ is, as ctest runs them.
    if ! TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 "$root/$binary" --gtest_brief=1; then
      failed+=("$t")
    fi
  done
  if [ ${#failed[@]} -gt 0 ]; then
    echo "ThreadSanitizer run failed: ${failed[*]}"
    exit 1
  fi
}

runs=("$@")
[ ${#runs[@]} -gt 0 ] || runs=(asan tsan)
for r in "${runs[@]}"; do
  case $r in
    asan) run_asan ;;
    tsan) run_tsan ;;
    *) echo "usage: $0 [asan] [tsan]" >&2; exit 2 ;;
  esac
done
echo "sanitizers: all passed"
