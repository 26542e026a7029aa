# The windowed program: a 640x480 window whose F12 screenshot is the window's
# picture pixel for pixel; resized with xdotool, the picture rescales into
# the centred 4:3 fit with black bars and the glyphs scale alike, while F12
# still writes the same 640x480 picture; Alt+Enter goes full screen and back
# to the size it had. Then --classic: a fixed-size window showing the very
# same picture.
source "$E2E_ROOT/tests/e2e/desktop.sh"
start_xvfb 1280x1024
start_desktop_game vorlane_windowed
wait_window
[ "$(window_box)" = 640x480+0+0 ] || fail "the window is $(window_box), not 640x480 at the origin"

hold_key_until w 30 "controls screen showing" screen_shows controls controls_showing
wait_until 15 "controls prompt showing" screen_shows controls controls_with_prompt
take_f12 controls-f12
convert "$(image controls)" -crop 640x480+0+0 +repage "$(image controls-window)"
diff=$(differing controls-window controls-f12)
note "F12 against the window's screenshot: $diff pixels differ"
[ "$diff" -eq 0 ] || fail "the F12 screenshot differs from the window in $diff pixels"

# resized_to WxH: the window at that size shows the controls screen in the
# fit, black around it, text scaled as the picture.
resized_to() {
  local size=$1 box bars w0 h0 w1 h1
  xdotool windowsize "$GAME_WID" "${size%x*}" "${size#*x}"
  wait_until 10 "window resized to $size" window_is "$size"
  box=$(fit "${size%x*}" "${size#*x}")
  wait_until 10 "controls scaled into $box" scaled_shows "resized-$size" "$box" controls_with_prompt
  convert "$(image "resized-$size")" -crop "${size}+0+0" +repage "$(image "window-$size")"
  # Everything lit lies inside the fit.
  bars=$(convert "$(image "window-$size")" -fill black -draw "rectangle $(awk -F'[x+]' \
    '{print $3 "," $4 " " $3 + $1 - 1 "," $4 + $2 - 1}' <<<"$box")" -colorspace gray \
    -threshold 1% -format '%[fx:int(w*h*mean+0.5)]' info:)
  read -r w0 h0 < <(extent controls-f12 "$CONTROLS_TEXT")
  read -r w1 h1 < <(extent "window-$size" "$(scaled_region "$CONTROLS_TEXT" "$box")")
  note "at $size: picture in $box, lit pixels outside it $bars, text ${w1}x${h1} (${w0}x${h0} at 640x480)"
  [ "$bars" -eq 0 ] || fail "lit pixels outside the picture at $size"
  awk "BEGIN{s = ${box%%x*} / 640; exit !($w1 >= $w0 * s - 3 && $w1 <= $w0 * s + 3 && $h1 >= $h0 * s - 3 && $h1 <= $h0 * s + 3)}" ||
    fail "the text did not scale with the picture at $size"
}
resized_to 1000x500
take_f12 wide-f12
[ "$(differing wide-f12 controls-f12)" -eq 0 ] || fail "F12 in the wide window is not the 640x480 picture"
resized_to 600x800

xdotool key alt+Return
wait_until 10 "Alt+Enter: full screen" window_is 1280x1024
refocus
xdotool key F11
wait_until 10 "F11: back to the window as it was" window_is 600x800
refocus
quit_with_escape
[ "$STATUS" -eq 0 ] || fail "status $STATUS"

# Classic: the window keeps its size (its size hints say so) and shows the
# controls screen exactly as the scaled game's canvas does.
start_desktop_game vorlane_windowed --classic
wait_window
xprop -id "$GAME_WID" WM_NORMAL_HINTS >"$E2E_ARTIFACTS/classic-hints.txt"
grep -q 'maximum size: 640 by 480' "$E2E_ARTIFACTS/classic-hints.txt" ||
  fail "the classic window may be resized: $(tr '\n' ' ' <"$E2E_ARTIFACTS/classic-hints.txt")"
hold_key_until w 30 "classic: controls screen showing" screen_shows classic controls_showing
wait_until 15 "classic: controls prompt showing" screen_shows classic controls_with_prompt
convert "$(image classic)" -crop 640x480+0+0 +repage "$(image classic-window)"
diff=$(differing classic-window controls-window)
note "classic window against the default window: $diff pixels differ"
[ "$diff" -eq 0 ] || fail "the classic picture differs in $diff pixels"
quit_with_escape
[ "$STATUS" -eq 0 ] || fail "status $STATUS"
