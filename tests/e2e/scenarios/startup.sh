# The windowed program: a 640x480 window titled Vorlane, the three GL lines
# (vendor, renderer, version) on stdout, Escape ends it with status 0.
start_xvfb
start_game vorlane_windowed
wait_window
size=$(window_size)
[ "$size" = 640x480 ] || fail "window is $size, not 640x480"
quit_with_escape
[ "$STATUS" -eq 0 ] || fail "status $STATUS"
note "stdout: $(tr '\n' '|' <"$GAME_OUT")"
[ "$(lines out)" -eq 3 ] || fail "expected exactly 3 lines on stdout, got $(lines out)"
