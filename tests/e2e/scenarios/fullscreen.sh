# The full-screen program takes the 640x480 display mode; Escape ends it with
# status 0.
start_xvfb 640x480
start_game vorlane
wait_window
size=$(window_size)
note "window $size"
[ "${size%x*}" = 640 ] || fail "full-screen window is $size, not 640 wide"
quit_with_escape
[ "$STATUS" -eq 0 ] || fail "status $STATUS"
