# Figures, not a test (so not in the CTest list): the game's CPU use and
# frame rate in flight over 10 s in a 640x480 window, with the default frame
# pacing and with --uncapped, one after the other under the same Xvfb.
#
#   tests/e2e/run.sh BUILD_DIR pacing-figures
#
# CPU is the process's user and system time over the 10 s (every thread:
# the cast's workers and the software OpenGL's too), in percent of one core;
# the frame rate is the mean of the game's --frame-rate lines in that time.
# Under Xvfb OpenGL runs on the processor: the 640x480 window keeps that
# share small and alike for both. Uncapped takes what the machine gives, so
# the figures mean something only on an otherwise idle machine: the load
# average is printed with them.
source "$E2E_ROOT/tests/e2e/desktop.sh"
start_xvfb 640x480

cpu_ticks() { awk '{print $14 + $15}' "/proc/$GAME_PID/stat"; }

# measure LABEL [ARG...]: one run in flight; prints and keeps its figures.
measure() {
  local label=$1 t0 t1 c0 c1 l0 fps cpu
  shift
  start_desktop_game vorlane_windowed --mute --frame-rate "$@"
  wait_window
  hold_key_until w 40 "$label: flight showing" screen_shows "flight-$label" flight_showing
  # A second in flight first, so the frames before it do not count.
  wait_until 5 "$label: a frame-rate line in flight" has_line err 'frames a second'
  l0=$(grep -c 'frames a second' "$GAME_ERR")
  c0=$(cpu_ticks); t0=$EPOCHREALTIME
  sleep 10  # the measured interval itself
  c1=$(cpu_ticks); t1=$EPOCHREALTIME
  fps=$(grep 'frames a second' "$GAME_ERR" | tail -n +$((l0 + 1)) |
    awk '{s += $2; n++} END {if (n) printf "%.1f", s / n; else print "?"}')
  cpu=$(awk -v c="$((c1 - c0))" -v t0="$t0" -v t1="$t1" -v hz="$(getconf CLK_TCK)" \
    'BEGIN {printf "%.0f", 100 * c / hz / (t1 - t0)}')
  note "$label: $fps frames a second, CPU $cpu% of one core" \
    "($(awk "BEGIN{if ($fps > 0) printf \"%.1f\", 10 * $cpu / $fps; else print \"?\"}") ms of CPU a frame)"
  echo "$label $fps $cpu" >>"$E2E_ARTIFACTS/figures.txt"
  quit_with_escape
}

: >"$E2E_ARTIFACTS/figures.txt"
measure default
measure uncapped --uncapped
read -r _ fps_d cpu_d < <(sed -n 1p "$E2E_ARTIFACTS/figures.txt")
read -r _ fps_u cpu_u < <(sed -n 2p "$E2E_ARTIFACTS/figures.txt")
note "load average: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores"
note "default: $fps_d frames/s at $cpu_d% CPU; uncapped: $fps_u frames/s at $cpu_u% CPU;" \
  "default takes $(awk "BEGIN{printf \"%.0f\", 100 * $cpu_d / $cpu_u}")% of the uncapped CPU"
