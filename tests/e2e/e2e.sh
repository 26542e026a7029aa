#!/usr/bin/env bash
# End-to-end runs of the real programs under Xvfb, driven with xdotool.
#
#   e2e.sh BUILD_DIR SCENARIO
#
# Each scenario starts its own Xvfb (640x480, so the full-screen build gets
# its display mode) on a free display, runs a program from the project root
# (where data/ lives), presses keys, takes screenshots and checks pixels with
# ImageMagick. Screenshots are kept in $E2E_ARTIFACTS (default
# tests/artifacts/e2e) for looking at.
set -uo pipefail

build=$(cd "$1" && pwd)
scenario=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
artifacts=${E2E_ARTIFACTS:-$root/tests/artifacts/e2e}
mkdir -p "$artifacts"
work=$(mktemp -d)
cd "$root"

xvfb_pid=
game_pid=
cleanup() {
  # Wait for both to be gone, so the next scenario's Xvfb never meets a
  # server that is still shutting down on the same display.
  if [ -n "$game_pid" ]; then kill "$game_pid" 2>/dev/null; wait "$game_pid" 2>/dev/null; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL [$scenario]: $*"
  for f in xvfb.log err.txt out.txt; do
    [ -s "$work/$f" ] && { echo "--- $f"; grep -v -E '^(ALSA lib|AL lib)' "$work/$f" | tail -n 15; }
  done
  exit 1
}
note() { echo "[$scenario] $*"; }

start_xvfb() {
  # Xvfb picks a free display itself and writes its number to the fd.
  # -noreset: otherwise the server resets when the probing client leaves, and
  # a game connecting during that reset is refused.
  local attempt
  for attempt in 1 2 3; do
    : >"$work/display"
    Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do
      if [ -s "$work/display" ]; then
        export DISPLAY=":$(head -n 1 "$work/display")"
        xdpyinfo >/dev/null 2>&1 && return 0
      fi
      kill -0 "$xvfb_pid" 2>/dev/null || break
      sleep 0.1
    done
    kill "$xvfb_pid" 2>/dev/null
    sleep 0.5
  done
  fail "could not start Xvfb"
}

# start_game PROGRAM: runs it in the background, stdout/stderr to files.
start_game() {
  "$build/$1" >"$work/out.txt" 2>"$work/err.txt" &
  game_pid=$!
  wid=
  for _ in $(seq 100); do
    wid=$(xdotool search --name '^Vorlane$' 2>/dev/null | head -n 1)
    [ -n "$wid" ] && break
    kill -0 "$game_pid" 2>/dev/null ||
      fail "program died on $DISPLAY (server alive: $(kill -0 "$xvfb_pid" 2>/dev/null && echo yes || echo no), answers: $(xdpyinfo >/dev/null 2>&1 && echo yes || echo no))"
    sleep 0.1
  done
  [ -n "$wid" ] || fail "no window titled Vorlane"
  # Keyboard focus to the game window (there is no window manager).
  xdotool mousemove 320 240 windowfocus --sync "$wid" 2>/dev/null
}

# wait_exit SECONDS: waits for the game to end; sets status.
wait_exit() {
  local i
  for i in $(seq $(($1 * 10))); do
    if ! kill -0 "$game_pid" 2>/dev/null; then
      wait "$game_pid"
      status=$?
      game_pid=
      return 0
    fi
    sleep 0.1
  done
  fail "program still running after $1 s"
}

shot() { import -window root "$artifacts/$1.png" || fail "screenshot $1"; }

# mean NAME WxH+X+Y [CHANNEL]: mean brightness 0..255 of a region (y from the top).
mean() {
  local ch=${3:-}
  convert "$artifacts/$1.png" -crop "$2" +repage ${ch:+-channel $ch -separate} \
    -format '%[fx:int(255*mean+0.5)]' info:
}

# lit NAME WxH+X+Y: how many pixels of a region are brighter than mid-grey.
lit() {
  convert "$artifacts/$1.png" -crop "$2" +repage -colorspace gray -threshold 50% \
    -format '%[fx:int(w*h*mean+0.5)]' info:
}

key_hold() { xdotool keydown "$1"; sleep "$2"; xdotool keyup "$1"; }

case "$scenario" in
no-display)
  # Without a display: one error line, status 1, at once.
  start=$(date +%s%N)
  DISPLAY=:7999 "$build/vorlane_windowed" >"$work/out.txt" 2>"$work/err.txt"
  status=$?
  elapsed=$(( ($(date +%s%N) - start) / 1000000 ))
  note "status $status after $elapsed ms: $(cat "$work/err.txt" | grep vorlane)"
  [ "$status" -eq 1 ] || fail "status $status, expected 1"
  [ "$elapsed" -lt 2000 ] || fail "took $elapsed ms"
  grep -q '^vorlane: cannot open a display' "$work/err.txt" || fail "no error line"
  [ ! -s "$work/out.txt" ] || fail "wrote to standard output"
  ;;

loading)
  # Start-up shows LOADING... in both buffers before the world is grown:
  # stop the program at world generation and look.
  start_xvfb
  gdb -q -batch -ex 'set pagination off' -ex 'break generateOctree' -ex run \
    -ex "shell import -window root '$artifacts/loading.png'" \
    -ex "shell xwininfo -name Vorlane > '$work/wininfo.txt'" -ex kill \
    "$build/vorlane_windowed" >"$work/gdb.txt" 2>&1
  [ -f "$artifacts/loading.png" ] || fail "no screenshot (gdb: $(tail -3 "$work/gdb.txt"))"
  grep -q 'Width: 640' "$work/wininfo.txt" || fail "window width: $(cat "$work/wininfo.txt")"
  grep -q 'Height: 480' "$work/wininfo.txt" || fail "window height"
  # Ten 16-pixel cells from x = 240 to 400, lower edge on the middle line
  # (y = 240 from the top): glyphs there, nothing elsewhere.
  inside=$(lit loading 160x16+240+224)
  above=$(lit loading 640x200+0+0)
  below=$(lit loading 640x200+0+280)
  note "lit pixels: text cells $inside, above $above, below $below"
  [ "$inside" -gt 200 ] || fail "no LOADING... glyphs in their cells"
  [ "$above" -eq 0 ] && [ "$below" -eq 0 ] || fail "stray pixels outside the text"
  ;;

startup)
  # The windowed program: 640x480 window titled Vorlane, the three GL lines,
  # Escape ends it with status 0.
  start_xvfb
  start_game vorlane_windowed
  xwininfo -id "$wid" >"$work/wininfo.txt"
  grep -q 'Width: 640' "$work/wininfo.txt" && grep -q 'Height: 480' "$work/wininfo.txt" ||
    fail "window is not 640x480: $(grep -E 'Width|Height' "$work/wininfo.txt")"
  sleep 1
  key_hold Escape 0.3
  wait_exit 10
  [ "$status" -eq 0 ] || fail "status $status"
  lines=$(wc -l <"$work/out.txt")
  note "stdout: $(tr '\n' '|' <"$work/out.txt")"
  [ "$lines" -eq 3 ] || fail "expected exactly 3 lines on stdout, got $lines"
  ;;

fullscreen)
  start_xvfb
  start_game vorlane
  xwininfo -id "$wid" >"$work/wininfo.txt"
  grep -q 'Width: 640' "$work/wininfo.txt" || fail "full-screen window is not 640 wide"
  sleep 1
  key_hold Escape 0.3
  wait_exit 10
  [ "$status" -eq 0 ] || fail "status $status"
  ;;

phases)
  # Briefing: text only on black for 5.25 s, then the turning square; W held
  # passes the briefing and the controls at their prompts; P in flight dumps
  # the camera; Escape ends with status 0.
  start_xvfb
  start_game vorlane_windowed
  sleep 2.5
  shot briefing-early
  centre_early=$(lit briefing-early 200x150+220+165)
  sleep 5.5
  shot briefing-view
  centre_late=$(lit briefing-view 200x150+220+165)
  note "lit pixels in the view's centre: early $centre_early, after 5.25 s $centre_late"
  [ "$centre_early" -eq 0 ] || fail "the briefing view shows before 5.25 s"
  grain=$(mean briefing-view 100x60+270+210)
  note "mean level at the view's centre after 5.25 s: $grain"
  [ "$grain" -gt 0 ] || fail "no view after 5.25 s"
  # Hold W: the briefing prompt comes at 13.67 s, the controls prompt 6.67 s later.
  xdotool keydown w
  sleep 7
  shot controls  # the briefing ended at its prompt
  sleep 8
  xdotool keyup w
  shot flight
  flight_mean=$(mean flight 200x150+220+165)
  note "flight view mean level $flight_mean"
  xdotool keydown p; sleep 0.5; xdotool keyup p
  sleep 0.5
  key_hold Escape 0.3
  wait_exit 10
  [ "$status" -eq 0 ] || fail "status $status"
  grep -q '^posx: ' "$work/out.txt" || fail "no camera dump on P: $(tail -5 "$work/out.txt")"
  grep -A16 -m1 '^posx: ' "$work/out.txt" > "$artifacts/camera-dump.txt"
  note "dump: $(tr '\n' '|' < "$artifacts/camera-dump.txt")"
  grep -q -- '^-------------------$' "$work/out.txt" || fail "dump not closed by the hyphens"
  ;;

overlay)
  # The cabin over the flight view; holding Left lowers the left hand and
  # raises the right one (18.75 px each way) against the shot with no key.
  start_xvfb
  start_game vorlane_windowed
  xdotool keydown w
  sleep 21.5  # the briefing prompt (13.67 s) and the controls prompt (6.67 s)
  xdotool keyup w
  sleep 1
  shot flight-rest
  xdotool keydown Left
  sleep 0.5
  shot flight-left
  xdotool keyup Left
  key_hold Escape 0.3
  wait_exit 10
  [ "$status" -eq 0 ] || fail "status $status"
  # The frame covers the corners and the dashboard; the view shows through
  # the middle.
  corner=$(mean flight-rest 40x40+0+0)
  note "corner level $corner"
  [ "$corner" -gt 5 ] || fail "no cabin frame over the corners"
  # Find the vertical shift of each hand: a band of the hand in the resting
  # shot matches the Left shot best at some offset.
  shift_of() {  # X WIDTH -> offset in pixels (positive: moved down)
    local x=$1 w=$2 best= bestd= d err
    convert "$artifacts/flight-rest.png" -crop "${w}x70+$x+395" +repage "$work/a.png"
    for d in -20 -19 -18 -1 0 1 18 19 20; do
      convert "$artifacts/flight-left.png" -crop "${w}x70+$x+$((395 + d))" +repage "$work/b.png"
      err=$(compare -metric RMSE "$work/a.png" "$work/b.png" null: 2>&1 | sed 's/ .*//')
      if [ -z "$best" ] || awk "BEGIN{exit !($err < $best)}"; then best=$err; bestd=$d; fi
    done
    echo "$bestd"
  }
  left=$(shift_of 70 110)
  right=$(shift_of 460 110)
  note "hand shifts with Left held: left hand $left px, right hand $right px"
  [ "$left" -ge 18 ] || fail "left hand did not go down"
  [ "$right" -le -18 ] || fail "right hand did not go up"
  ;;

*)
  fail "unknown scenario"
  ;;
esac

note "passed"
exit 0
