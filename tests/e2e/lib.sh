# Helpers for the end-to-end scenarios; sourced by run.sh, which sets
#
#   E2E_SCENARIO   the scenario's name
#   E2E_BUILD      the build directory (holds the programs)
#   E2E_ROOT       the project root (where data/ lives)
#   E2E_ARTIFACTS  BUILD/e2e/SCENARIO: screenshots and logs, kept after the run
#   E2E_WORK       a scratch directory, removed after the run
#
# Nothing here waits a fixed time: every wait polls a condition against a
# deadline and fails with a description and the logs when it runs out.
# Images are named by a bare NAME (meaning $E2E_ARTIFACTS/NAME.png) or a path.

E2E_POLL=0.1          # seconds between two looks at a condition
E2E_XVFB_PID=
E2E_LOGS=()           # files whose last lines a failure shows
declare -A E2E_PIDS=()  # label -> pid of each program started and not yet reaped
GAME_PID=             # the program last started
GAME_OUT=             # its standard output and error files
GAME_ERR=
GAME_WID=             # its window, once wait_window found it
STATUS=               # exit status collected by wait_exit

# note MESSAGE: a line of the run's story, also kept in run.log.
note() { echo "[$E2E_SCENARIO] $*" | tee -a "$E2E_ARTIFACTS/run.log"; }

# fail MESSAGE: reports on stderr (so that a failure inside $(...) still
# shows), with the last lines of every log, and ends the run.
fail() {
  local f tail
  {
    echo "FAIL [$E2E_SCENARIO]: $*"
    for f in "${E2E_LOGS[@]}"; do
      [ -f "$f" ] || continue
      tail=$(grep -v -E '^(ALSA lib|AL lib)' "$f" | tail -n 15)
      [ -n "$tail" ] || continue
      echo "--- ${f#"$E2E_ARTIFACTS"/}"
      echo "$tail"
    done
    echo "(screenshots and logs: $E2E_ARTIFACTS)"
  } 2>&1 | tee -a "$E2E_ARTIFACTS/run.log" >&2
  exit 1
}

# Seconds since the epoch with microseconds, as a decimal string.
now() { echo "$EPOCHREALTIME"; }

# elapsed_ms START: milliseconds since START (a value of now).
elapsed_ms() {
  local a=${1/./} b=${EPOCHREALTIME/./}
  echo $(((10#$b - 10#$a) / 1000))
}

# ms SECONDS: SECONDS (like 10 or 2.5) in whole milliseconds.
ms() {
  local whole=${1%%.*} frac=
  [ "$whole" = "$1" ] || frac=${1#*.}
  frac=${frac}000
  echo $((10#${whole:-0} * 1000 + 10#${frac:0:3}))
}

# poll_until SECONDS COMMAND...: runs COMMAND every $E2E_POLL s until it
# succeeds (status 0) or SECONDS have passed (status 1). Fails nothing.
poll_until() {
  local limit start=$EPOCHREALTIME
  limit=$(ms "$1")
  shift
  while :; do
    "$@" && return 0
    [ "$(elapsed_ms "$start")" -lt "$limit" ] || return 1
    sleep "$E2E_POLL"
  done
}

# wait_until SECONDS DESCRIPTION COMMAND...: poll_until, failing on timeout.
wait_until() {
  local limit=$1 what=$2 start=$EPOCHREALTIME
  shift 2
  poll_until "$limit" "$@" || fail "timed out after $limit s waiting for: $what"
  note "$what (after $(elapsed_ms "$start") ms)"
}

# hold_key_until KEY SECONDS DESCRIPTION COMMAND...: holds KEY down (an
# xdotool key name) until COMMAND succeeds, then releases it; fails on timeout.
hold_key_until() {
  local key=$1 limit=$2 what=$3 start=$EPOCHREALTIME ok=0
  shift 3
  xdotool keydown "$key" || fail "xdotool keydown $key"
  poll_until "$limit" "$@" || ok=1
  xdotool keyup "$key" 2>/dev/null
  [ "$ok" -eq 0 ] || fail "timed out after $limit s holding $key until: $what"
  note "$what (held $key for $(elapsed_ms "$start") ms)"
}

# start_xvfb [WIDTHxHEIGHT]: a fresh X server (default 640x480, 24 bits) on a
# free display; exports DISPLAY. Stopped by the cleanup.
start_xvfb() {
  local size=${1:-640x480} attempt
  E2E_LOGS+=("$E2E_ARTIFACTS/xvfb.log")
  for attempt in 1 2 3; do
    unset DISPLAY
    : >"$E2E_WORK/display"
    # Xvfb picks a free display itself and writes its number to fd 3.
    # -noreset: otherwise the server resets when the probing client leaves,
    # and a program connecting during that reset is refused.
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset \
      3>"$E2E_WORK/display" >>"$E2E_ARTIFACTS/xvfb.log" 2>&1 &
    E2E_XVFB_PID=$!
    poll_until 10 _xvfb_answers_or_ended
    if [ -n "${DISPLAY:-}" ] && kill -0 "$E2E_XVFB_PID" 2>/dev/null; then
      note "Xvfb $size on $DISPLAY"
      return 0
    fi
    _stop_pid "$E2E_XVFB_PID"
    E2E_XVFB_PID=
    echo "--- attempt $attempt gave up" >>"$E2E_ARTIFACTS/xvfb.log"
  done
  fail "could not start Xvfb"
}

# Sets DISPLAY once the server answers; true then, or when it ended.
_xvfb_answers_or_ended() {
  if [ -s "$E2E_WORK/display" ] &&
    DISPLAY=":$(head -n 1 "$E2E_WORK/display")" xdpyinfo >/dev/null 2>&1; then
    export DISPLAY=":$(head -n 1 "$E2E_WORK/display")"
    return 0
  fi
  ! kill -0 "$E2E_XVFB_PID" 2>/dev/null
}

# start_program [-C DIR] [-l LABEL] COMMAND [ARG...]: runs COMMAND in the
# background from DIR (default: the project root), standard output and error
# to $E2E_ARTIFACTS/LABEL.out and LABEL.err (default label: game). Sets
# GAME_PID, GAME_OUT, GAME_ERR. Environment assignments put before the call
# (VAR=value start_program ...) reach the program.
start_program() {
  local dir=$E2E_ROOT label=game
  while [ $# -gt 0 ]; do
    case $1 in
      -C) dir=$2; shift 2 ;;
      -l) label=$2; shift 2 ;;
      *) break ;;
    esac
  done
  if [ -n "${E2E_PIDS[$label]:-}" ]; then
    kill -0 "${E2E_PIDS[$label]}" 2>/dev/null && fail "a program labelled $label is still running"
    wait "${E2E_PIDS[$label]}"
    unset 'E2E_PIDS[$label]'
  fi
  GAME_OUT=$E2E_ARTIFACTS/$label.out
  GAME_ERR=$E2E_ARTIFACTS/$label.err
  E2E_LOGS+=("$GAME_OUT" "$GAME_ERR")
  GAME_WID=
  (cd "$dir" && exec "$@") >"$GAME_OUT" 2>"$GAME_ERR" &
  GAME_PID=$!
  E2E_PIDS[$label]=$GAME_PID
  note "started $label: $* (in $dir)"
}

# start_game [-C DIR] [-l LABEL] PROGRAM [ARG...]: start_program with a
# program of the build directory (vorlane, vorlane_windowed).
start_game() {
  local opts=()
  while [ $# -gt 0 ]; do
    case $1 in
      -C | -l) opts+=("$1" "$2"); shift 2 ;;
      *) break ;;
    esac
  done
  local program=$1
  shift
  start_program "${opts[@]}" "$E2E_BUILD/$program" "$@"
}

# running: true while the last started program has not exited.
running() { [ -n "$GAME_PID" ] && kill -0 "$GAME_PID" 2>/dev/null; }

# exited: true once the last started program has exited.
exited() { ! running; }

# wait_window [SECONDS]: waits (default 20 s) for a mapped window titled
# Vorlane, sets GAME_WID and gives it the keyboard focus (there is no window
# manager; X refuses the focus to a window not yet mapped).
wait_window() {
  wait_until "${1:-20}" "a window titled Vorlane" _window_found
  xdotool mousemove 320 240 2>/dev/null
  wait_until 5 "keyboard focus on the window" _focus_window
}

_window_found() {
  GAME_WID=$(xdotool search --onlyvisible --name '^Vorlane$' 2>/dev/null | head -n 1)
  [ -n "$GAME_WID" ] && return 0
  running || fail "the program ended before its window showed (server $DISPLAY answers: $(xdpyinfo >/dev/null 2>&1 && echo yes || echo no))"
  return 1
}

_focus_window() {
  xdotool windowfocus "$GAME_WID" 2>/dev/null
  [ "$(xdotool getwindowfocus 2>/dev/null)" = "$GAME_WID" ]
}

# window_size: WIDTHxHEIGHT of GAME_WID, as xwininfo reports it.
window_size() {
  xwininfo -id "$GAME_WID" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'
}

# wait_exit SECONDS: waits for the last started program to exit; sets STATUS.
wait_exit() {
  running && wait_until "$1" "the program to exit" exited
  wait "$GAME_PID"
  STATUS=$?
  _forget_pid "$GAME_PID"
  note "exit status $STATUS"
}

# quit_with_escape [SECONDS]: holds Escape until the program exits (default
# 10 s), then collects its status in STATUS.
quit_with_escape() {
  hold_key_until Escape "${1:-10}" "the program to exit on Escape" exited
  wait_exit 5
}

# has_line out|err REGEX: a line of the last program's stdout/stderr matches.
has_line() {
  local file=$GAME_OUT
  [ "$1" = err ] && file=$GAME_ERR
  grep -q -E -- "$2" "$file"
}

# lines out|err: how many lines the last program wrote to stdout/stderr.
lines() {
  local file=$GAME_OUT
  [ "$1" = err ] && file=$GAME_ERR
  wc -l <"$file"
}

# wait_line SECONDS out|err REGEX: waits for such a line.
wait_line() {
  wait_until "$1" "a line /$3/ on std$2" has_line "$2" "$3"
}

# image NAME|PATH: the file of an image.
image() {
  case $1 in
    */* | *.png) echo "$1" ;;
    *) echo "$E2E_ARTIFACTS/$1.png" ;;
  esac
}

# shot NAME: a screenshot of the whole screen to $E2E_ARTIFACTS/NAME.png.
shot() { import -window root "$(image "$1")" 2>>"$E2E_WORK/import.err" || fail "screenshot $1: $(tail -n 2 "$E2E_WORK/import.err")"; }

# screen_shows NAME PREDICATE [ARG...]: takes the screenshot NAME and tells
# whether PREDICATE NAME ARG... holds for it. Meant as the condition of
# wait_until / hold_key_until: the last look stays in NAME.png.
screen_shows() {
  local name=$1 predicate=$2
  shift 2
  shot "$name"
  "$predicate" "$name" "$@"
}

# mean IMAGE WxH+X+Y [CHANNEL]: mean level 0..255 of a region (y from the
# top); CHANNEL (Red, Green, Blue) for one channel only.
mean() {
  local ch=${3:-}
  convert "$(image "$1")" -crop "$2" +repage ${ch:+-channel $ch -separate} \
    -format '%[fx:int(255*mean+0.5)]' info:
}

# lit IMAGE WxH+X+Y [PERCENT]: how many pixels of a region are brighter than
# PERCENT of full level (default 50: brighter than mid-grey).
lit() {
  convert "$(image "$1")" -crop "$2" +repage -colorspace gray -threshold "${3:-50}%" \
    -format '%[fx:int(w*h*mean+0.5)]' info:
}

# vertical_shift BEFORE AFTER WxH+X+Y MAX: how far (pixels, positive
# downwards, at most MAX either way) the region of BEFORE moved in AFTER: the
# offset at which it best matches AFTER (least RMSE). The region moved by MAX
# either way must stay inside the screen.
vertical_shift() {
  local region=$3 max=$4 w h x y found
  w=${region%%x*}; h=${region#*x}; h=${h%%+*}
  x=${region#*+}; y=${x#*+}; x=${x%%+*}
  convert "$(image "$1")" -crop "$region" +repage "$E2E_WORK/shift-band.png" &&
    convert "$(image "$2")" -crop "${w}x$((h + 2 * max))+$x+$((y - max))" +repage "$E2E_WORK/shift-strip.png" ||
    return 1
  [ "$(identify -format '%wx%h' "$E2E_WORK/shift-strip.png")" = "${w}x$((h + 2 * max))" ] || {
    echo "vertical_shift: $region moved by $max px leaves the image" >&2
    return 1
  }
  # Prints "RMSE (normalised) @ X,Y" for the best place of the band in the strip.
  found=$(compare -metric RMSE -subimage-search "$E2E_WORK/shift-strip.png" "$E2E_WORK/shift-band.png" null: 2>&1 |
    sed -n 's/.* @ [0-9]*,\([0-9]*\)$/\1/p')
  [ -n "$found" ] || return 1
  echo $((found - max))
}

# --- cleanup, run by run.sh on exit ---

_forget_pid() {
  local label
  for label in "${!E2E_PIDS[@]}"; do
    [ "${E2E_PIDS[$label]}" = "$1" ] && unset 'E2E_PIDS[$label]'
  done
}

# _stop_pid PID: TERM, up to 5 s to go, then KILL; reaps it.
_stop_pid() {
  kill "$1" 2>/dev/null || { wait "$1" 2>/dev/null; return 0; }
  poll_until 5 _gone "$1" || kill -KILL "$1" 2>/dev/null
  wait "$1" 2>/dev/null
  return 0
}

_gone() { ! kill -0 "$1" 2>/dev/null; }

# Stops every program still running, then the X server, and waits for each,
# so the next scenario never meets a server still shutting down.
e2e_cleanup() {
  local label
  for label in "${!E2E_PIDS[@]}"; do _stop_pid "${E2E_PIDS[$label]}"; done
  E2E_PIDS=()
  [ -z "$E2E_XVFB_PID" ] || _stop_pid "$E2E_XVFB_PID"
  E2E_XVFB_PID=
  rm -rf "$E2E_WORK"
}
