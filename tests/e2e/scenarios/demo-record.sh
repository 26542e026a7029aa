# A flight recorded in the real game with --record (keys sent with xdotool)
# plays back in sync with --timedemo, with the same camera dumps; a recording
# ended by SIGTERM is finished properly (the game then ends by the signal)
# and plays back in sync too.

# dumps: camera dumps the last program wrote so far.
dumps() { grep -c '^-------------------$' "$GAME_OUT"; }
at_least_dumps() { [ "$(dumps)" -ge "$1" ]; }

# record_flight DEMO: starts the game recording into DEMO and flies it to
# the flight screen.
record_flight() {
  start_game vorlane_windowed --record "$1"
  wait_window
  hold_key_until w 30 "controls screen showing" screen_shows controls controls_showing
  hold_key_until w 20 "flight showing" screen_shows flight flight_showing
}

# The dumps of a run, without the three GL lines before them.
dump_text() { grep -v -E '^(demo|timedemo):' "$1" | sed -n '4,$p'; }

start_xvfb

# Flown by hand: thrust with P held (a dump a frame, the game's own clock),
# then a turn, then Escape.
record_flight "$E2E_WORK/flown.demo"
xdotool keydown w
hold_key_until p 20 "40 camera dumps while thrusting" at_least_dumps 40
xdotool keydown Left Up
hold_key_until p 20 "40 more while turning" at_least_dumps 80
xdotool keyup w Left Up
quit_with_escape
[ "$STATUS" -eq 0 ] || fail "status $STATUS"
has_line out "^demo: recorded [0-9]+ frames" || fail "no line about the recording"
[ -s "$E2E_WORK/flown.demo" ] || fail "no demo written"
dump_text "$GAME_OUT" | grep -v '^demo: recorded' >"$E2E_ARTIFACTS/recorded-dumps.txt"

start_game -l replay vorlane_windowed --timedemo "$E2E_WORK/flown.demo"
wait_exit 120
[ "$STATUS" -eq 0 ] || fail "timedemo status $STATUS"
has_line out '^demo: in sync$' || fail "the recorded flight plays back out of sync"
dump_text "$GAME_OUT" >"$E2E_ARTIFACTS/replayed-dumps.txt"
cmp -s "$E2E_ARTIFACTS/recorded-dumps.txt" "$E2E_ARTIFACTS/replayed-dumps.txt" ||
  fail "the camera dumps played back differ from those recorded"
note "$(grep -c '^-------------------$' "$E2E_ARTIFACTS/replayed-dumps.txt") camera dumps the same"

# Stopped by SIGTERM in flight.
record_flight "$E2E_WORK/stopped.demo"
hold_key_until p 20 "20 camera dumps" at_least_dumps 20
kill -TERM "$GAME_PID"
wait_exit 10
[ "$STATUS" -eq 143 ] || fail "status $STATUS after SIGTERM (expected 143: ended by the signal)"
[ -s "$E2E_WORK/stopped.demo" ] || fail "no demo written on SIGTERM"
start_game -l replay vorlane_windowed --timedemo "$E2E_WORK/stopped.demo"
wait_exit 120
[ "$STATUS" -eq 0 ] || fail "timedemo status $STATUS"
has_line out '^demo: in sync$' || fail "the stopped flight plays back out of sync"
