# --play demos/mission.demo: straight into the flight, the whole mission
# played in real time to the system message screen with Left held all the
# while (live keys are ignored, so it stays in sync), "demo: in sync" on
# standard output; Escape then ends with status 0.

# message_showing IMAGE: a message screen: text in the lines a quarter of the
# way down, down to the seventh line, and no cabin in the corners.
message_showing() {
  local c
  for c in "${CORNERS[@]}"; do
    [ "$(mean "$1" "$c")" -le 5 ] || return 1
  done
  [ "$(lit "$1" "$CONTROLS_TEXT")" -gt 200 ] && [ "$(lit "$1" 576x48+32+196)" -gt 20 ]
}

start_xvfb
start_game vorlane_windowed --play demos/mission.demo
wait_window
wait_until 30 "the flight, with no briefing before it" screen_shows flight flight_showing
hold_key_until Left 420 "the system message after the mission" screen_shows system-message message_showing
wait_line 5 out '^demo: in sync$'
has_line out 'out of sync' && fail "a line says out of sync"
quit_with_escape
[ "$STATUS" -eq 0 ] || fail "status $STATUS"
