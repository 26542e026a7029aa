# --timedemo demos/mission.demo in the 640x480 window: every frame drawn as
# fast as it goes, then the figures and "demo: in sync", exit status 0.
start_xvfb
start_game vorlane_windowed --timedemo demos/mission.demo
wait_window
wait_exit 600
[ "$STATUS" -eq 0 ] || fail "status $STATUS"
has_line out '^timedemo: [0-9]+ frames in [0-9.]+ s: mean [0-9.]+ ms, worst [0-9.]+ ms, [0-9.]+ fps$' ||
  fail "no timedemo figures"
has_line out '^demo: in sync$' || fail "not in sync"
note "$(grep '^timedemo:' "$GAME_OUT")"
