#!/usr/bin/env bash
# How long the windowed game takes from its start to the first frame of the
# briefing, under its own Xvfb, as a player would see it: the screen is
# read every few milliseconds (xwd) until "LOADING..." has shown and gone.
#
#   bench/startup-time.sh [BUILD_DIR [BASELINE_BUILD_DIR...]]
#
# BUILD_DIR  holds vorlane_windowed (default: build); each baseline is
#            another build (of an older commit, say), timed in the same
#            rounds, so that the ratio holds on a busy machine too
# RUNS       (environment) how many starts of each to time (default: 7)
# SOUND      (environment) none: the machine's own audio (none on a machine
#            without a sound card); null: OpenAL Soft's null device, which
#            mixes as a sound card would and so decodes every sound
#            (default: "none null", both)
#
# For each start it prints when the window first showed "LOADING..." and
# when the briefing replaced it, in milliseconds since the program
# was started; then the medians, and each baseline's over the first build's.
# A figure, not a test: it never fails on time. Each look at the screen
# costs a few milliseconds of processor, so the times are to within about
# 10 ms, and only those of an otherwise idle machine are the game's own.
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
[ $# -gt 0 ] || set -- "$root/build"
builds=()
for dir in "$@"; do
  dir=$(cd "$dir" && pwd) || exit 2
  [ -x "$dir/vorlane_windowed" ] || { echo "no $dir/vorlane_windowed: build it first" >&2; exit 2; }
  builds+=("$dir")
done
runs=${RUNS:-7}
sounds=${SOUND:-none null}
for tool in Xvfb xwd xdpyinfo perl; do
  command -v "$tool" >/dev/null || { echo "startup-time: $tool is missing (scripts/install-deps.sh)" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/vorlane-startup.XXXXXX")
xvfb_pid=
game_pid=
cleanup() {
  [ -z "$game_pid" ] || { kill "$game_pid" 2>/dev/null; wait "$game_pid" 2>/dev/null; }
  [ -z "$xvfb_pid" ] || { kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; }
  rm -rf "$work"
}
trap cleanup EXIT

# A black root (-br), so nothing is lit before the game draws.
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp -noreset -br 3>"$work/display" \
  >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 200); do
  [ -s "$work/display" ] && DISPLAY=":$(head -n 1 "$work/display")" xdpyinfo >/dev/null 2>&1 && break
  sleep 0.05
done
export DISPLAY=":$(head -n 1 "$work/display")"
xdpyinfo >/dev/null 2>&1 || { echo "startup-time: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }

printf '[general]\ndrivers = null\n' >"$work/null.conf"

# Whether the screen shows LOADING..., from an xwd dump on standard input:
# "loading" when its ten cells (160x16 at 240,224) hold lit glyph pixels,
# else "clear". The briefing's first frame clears them (its text starts at
# the top, its view fades in from black over seconds), so the first "clear"
# after a "loading" is the first briefing frame. Pixels are 32-bit.
screen_state() {
  perl -e '
    binmode STDIN; local $/; my $d = <STDIN>;
    exit 1 if length($d) < 100;
    my @h = unpack("N25", $d);
    my ($hsize, $bpl, $ncolors) = ($h[0], $h[12], $h[19]);
    my $base = $hsize + 12 * $ncolors;
    my $lit = 0;
    for my $r (224 .. 239) {
      my @p = unpack("C*", substr($d, $base + $r * $bpl + 4 * 240, 4 * 160));
      for (my $i = 0; $i < @p; $i += 4) { $lit++ if $p[$i] + $p[$i+1] + $p[$i+2] > 384; }
    }
    print $lit > 200 ? "loading\n" : "clear\n";'
}

ms_since() {  # ms_since START: milliseconds from START (an EPOCHREALTIME) to now
  local a=${1/./} b=${EPOCHREALTIME/./}
  echo $(((10#$b - 10#$a) / 1000))
}

median_of() {  # median_of FILE: the median of its numbers, one a line; "-" for none
  [ -s "$1" ] || { echo -; return; }
  sort -n "$1" | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'
}

# time_start BUILD SOUND: starts the game once; prints "LOADING_MS BRIEFING_MS"
# ("-" for what was not seen within 20 s).
time_start() {
  local conf= start state at loading=- briefing=-
  [ "$2" = null ] && conf=$work/null.conf
  start=$EPOCHREALTIME
  (cd "$root" && exec env ${conf:+ALSOFT_CONF=$conf} "$1/vorlane_windowed") \
    >"$work/game.out" 2>"$work/game.err" &
  game_pid=$!
  while [ "$(ms_since "$start")" -lt 20000 ]; do
    state=$(xwd -root -silent 2>/dev/null | screen_state)
    at=$(ms_since "$start")
    [ "$state" = loading ] && [ "$loading" = - ] && loading=$at
    if [ "$state" = clear ] && [ "$loading" != - ]; then briefing=$at; break; fi
    kill -0 "$game_pid" 2>/dev/null || break
  done
  kill "$game_pid" 2>/dev/null
  wait "$game_pid" 2>/dev/null
  game_pid=
  echo "$loading $briefing"
}

# Rounds: every build with every sound once per round, so that a change in
# the machine's load falls on all of them alike.
for run in $(seq "$runs"); do
  for i in "${!builds[@]}"; do
    for sound in $sounds; do
      read -r loading briefing < <(time_start "${builds[$i]}" "$sound")
      echo "run $run, build $i, sound $sound: LOADING... at $loading ms, briefing at $briefing ms"
      [ "$loading" = - ] || echo "$loading" >>"$work/loading.$i.$sound"
      [ "$briefing" = - ] || echo "$briefing" >>"$work/briefing.$i.$sound"
      [ "$briefing" != - ] || { echo "  (no briefing seen; the game said:)"; tail -n 5 "$work/game.err"; }
    done
  done
done

echo
echo "medians of $runs starts, milliseconds from the start to LOADING... / to the first briefing frame:"
for sound in $sounds; do
  first=
  for i in "${!builds[@]}"; do
    l=$(median_of "$work/loading.$i.$sound")
    b=$(median_of "$work/briefing.$i.$sound")
    line="  sound $sound: ${builds[$i]}: $l / $b"
    if [ -z "$first" ]; then
      first=$b
    elif [ "$b" != - ] && [ "$first" != - ]; then
      line+=" ($(awk -v a="$b" -v b="$first" 'BEGIN {printf "%.2f", a / b}') times the first build's)"
    fi
    echo "$line"
  done
done
