# The phases in order: the briefing's text on black, its turning view from
# 5.25 s; W, held, passes the briefing at its prompt (13.67 s) and the
# controls screen (text, no view) at its own (6.67 s); the flight shows the
# view in the cabin. P in flight dumps the camera; Escape ends with status 0.
start_xvfb
start_game vorlane_windowed
wait_window

wait_until 30 "briefing text showing" screen_shows briefing-early briefing_text_showing
early=$(lit briefing-early "$VIEW_CENTRE" 4)
note "view centre pixels off black as the text starts: $early"
[ "$early" -eq 0 ] || fail "the briefing view shows before 5.25 s"

wait_until 15 "briefing view showing" screen_shows briefing-view briefing_view_showing
grain=$(mean briefing-view 100x60+270+210)
note "mean level at the view's centre: $grain"
[ "$grain" -gt 0 ] || fail "no view after 5.25 s"

hold_key_until w 30 "controls screen showing" screen_shows controls controls_showing
wait_until 15 "controls text and prompt, no view" screen_shows controls controls_with_prompt
note "controls: text pixels $(lit controls "$CONTROLS_TEXT"), off black under the text $(lit controls "$UNDER_CONTROLS" 2)"

hold_key_until w 20 "flight showing" screen_shows flight flight_showing
flight_mean=$(mean flight "$VIEW_CENTRE")
note "flight view mean level $flight_mean"
[ "$flight_mean" -ge 10 ] || fail "the flight view is dark (mean level $flight_mean)"

hold_key_until p 10 "a camera dump closed by its hyphens" has_line out '^-------------------$'
quit_with_escape
[ "$STATUS" -eq 0 ] || fail "status $STATUS"
# After the three GL lines, the first dump.
sed -n '4,/^-------------------$/p' "$GAME_OUT" >"$E2E_ARTIFACTS/camera-dump.txt"
note "dump: $(tr '\n' '|' <"$E2E_ARTIFACTS/camera-dump.txt")"
head -n 1 "$E2E_ARTIFACTS/camera-dump.txt" | grep -q '^posx: ' || fail "the dump does not begin with posx:"
