# Helpers for the desktop scenarios: the 640x480 screen scaled into a window
# or a full screen of any size, F12 screenshots, Alt+Enter. Sourced by those
# scenarios after lib.sh and screens.sh (whose predicates read 640x480
# images: a scaled picture is cropped and sampled back to that size first).

# fit WIDTH HEIGHT: the picture's place in a framebuffer of that size,
# WxH+X+Y with y from the top: the largest 4:3 rectangle, centred, an odd
# spare pixel to the right and top bars.
fit() {
  local w=$1 h=$2 pw ph
  if [ $((w * 3)) -ge $((h * 4)) ]; then ph=$h; pw=$((h * 4 / 3)); else pw=$w; ph=$((w * 3 / 4)); fi
  echo "${pw}x${ph}+$(((w - pw) / 2))+$((h - ph - (h - ph) / 2))"
}

# picture_box IMAGE: WxH+X+Y of the part of IMAGE that is not black.
picture_box() {
  convert "$(image "$1")" -bordercolor black -border 1 -fuzz 1% -format '%@' info: |
    awk -F'[x+]' '{printf "%dx%d+%d+%d\n", $1, $2, $3 - 1, $4 - 1}'
}

# picture_of IMAGE WxH+X+Y OUT: the picture in that place of IMAGE, sampled
# to 640x480 (each pixel from under its centre) into OUT.
picture_of() {
  convert "$(image "$1")" -crop "$2" +repage -sample '640x480!' "$(image "$3")" ||
    fail "cannot crop $2 of $1"
}

# scaled_shows NAME WxH+X+Y PREDICATE: takes the screenshot NAME, and tells
# whether PREDICATE holds for its picture at that place (kept as NAME-640).
scaled_shows() {
  shot "$1"
  picture_of "$1" "$2" "$1-640"
  "$3" "$1-640"
}

# scaled_region WxH+X+Y BOX: a region of the 640x480 screen where it lies on
# a screen showing the picture in BOX (rounded outwards).
scaled_region() {
  awk -v r="$1" -v b="$2" 'BEGIN {
    split(r, a, /[x+]/); split(b, p, /[x+]/); s = p[1] / 640
    x0 = int(p[3] + a[3] * s); y0 = int(p[4] + a[4] * s)
    x1 = p[3] + (a[3] + a[1]) * s; y1 = p[4] + (a[4] + a[2]) * s
    x1 = (x1 == int(x1)) ? x1 : int(x1) + 1; y1 = (y1 == int(y1)) ? y1 : int(y1) + 1
    printf "%dx%d+%d+%d\n", x1 - x0, y1 - y0, x0, y0 }'
}

# extent IMAGE WxH+X+Y: "W H" of the part of that region that is not black.
extent() {
  convert "$(image "$1")" -crop "$2" +repage -bordercolor black -border 1 -fuzz 1% \
    -format '%@' info: | awk -F'[x+]' '{print $1, $2}'
}

# differing A B: how many pixels of two same-sized images differ.
differing() { compare -metric AE "$(image "$1")" "$(image "$2")" null: 2>&1 | sed 's/ .*//'; }

# refocus: the keyboard back to the game's window (there is no window
# manager to do it after the window changed between full screen and not).
refocus() { wait_until 5 "keyboard focus on the window" _focus_refocus; }
_focus_refocus() {
  xdotool windowfocus "$GAME_WID" 2>/dev/null
  [ "$(xdotool getwindowfocus 2>/dev/null)" = "$GAME_WID" ]
}

# window_box: WxH+X+Y of the game's window on the screen.
window_box() {
  xwininfo -id "$GAME_WID" |
    awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4}
         /Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h "+" x "+" y}'
}

# window_is WxH: the game's window has that size.
window_is() { [ "$(window_size)" = "$1" ]; }

# take_f12 NAME: presses F12, waits for the path on standard output and
# copies the PNG to NAME.png; checks it is 640x480.
take_f12() {
  local before path size
  before=$(grep -c '\.png$' "$GAME_OUT")
  xdotool key F12
  wait_until 10 "a screenshot path on stdout" _more_png_lines "$before"
  path=$(grep '\.png$' "$GAME_OUT" | tail -n 1)
  [ -f "$path" ] || fail "F12 printed $path, which is not a file"
  cp "$path" "$(image "$1")"
  size=$(identify -format '%wx%h' "$(image "$1")")
  note "F12 wrote $path ($size)"
  [ "$size" = 640x480 ] || fail "the screenshot is $size, not 640x480"
}
_more_png_lines() { [ "$(grep -c '\.png$' "$GAME_OUT")" -gt "$1" ]; }

# start_desktop_game PROGRAM [ARG...]: the game with a home, config place and
# screenshot directory of the run's own (no player's settings reach it).
start_desktop_game() {
  mkdir -p "$E2E_WORK/home" "$E2E_WORK/config"
  HOME=$E2E_WORK/home XDG_CONFIG_HOME=$E2E_WORK/config \
    start_game "$@" --screenshot-dir "$E2E_ARTIFACTS/f12"
}

# full_screen_checks WIDTHxHEIGHT EXPECTED_BOX: the full-screen program on a
# screen of that size: the window covers it; the controls screen shows
# scaled into EXPECTED_BOX with its glyphs scaled alike; F12 writes the
# 640x480 picture; Alt+Enter makes a 640x480 window and back; in flight the
# picture (the cabin reaches its corners) fills exactly EXPECTED_BOX.
full_screen_checks() {
  local screen=$1 expected=$2 box w0 w1 h0 h1 scale_w scale_h diff
  start_xvfb "$screen"
  start_desktop_game vorlane
  wait_window
  wait_until 10 "the window covers the ${screen} screen" window_is "$screen"
  box=$(fit "${screen%x*}" "${screen#*x}")
  [ "$box" = "$expected" ] || fail "the fit of $screen is $box, expected $expected"

  hold_key_until w 30 "controls screen showing (scaled)" scaled_shows controls "$box" controls_showing
  wait_until 15 "controls prompt showing (scaled)" scaled_shows controls "$box" controls_with_prompt
  take_f12 controls-f12
  # The glyphs scale with the picture: the controls text's extent in the
  # window against its extent in the 640x480 screenshot.
  read -r w0 h0 < <(extent controls-f12 "$CONTROLS_TEXT")
  read -r w1 h1 < <(extent controls "$(scaled_region "$CONTROLS_TEXT" "$box")")
  scale_w=$(awk "BEGIN{printf \"%.3f\", $w1 / $w0}")
  scale_h=$(awk "BEGIN{printf \"%.3f\", $h1 / $h0}")
  note "controls text ${w0}x${h0} in the screenshot, ${w1}x${h1} on the screen: x$scale_w, x$scale_h (picture x$(awk "BEGIN{printf \"%.3f\", ${box%%x*} / 640}"))"
  awk "BEGIN{s = ${box%%x*} / 640; exit !($w1 >= $w0 * s - 3 && $w1 <= $w0 * s + 3 && $h1 >= $h0 * s - 3 && $h1 <= $h0 * s + 3)}" ||
    fail "the text did not scale with the picture"
  # The screenshot holds the picture: the screen's picture sampled back to
  # 640x480 matches it but for the odd column or row sampled next door.
  diff=$(differing controls-640 controls-f12)
  note "screenshot against the screen's picture sampled to 640x480: $diff of 307200 pixels differ"
  [ "$diff" -lt 3072 ] || fail "the screenshot does not match the screen ($diff pixels differ)"

  xdotool key alt+Return
  wait_until 10 "Alt+Enter: a 640x480 window" window_is 640x480
  refocus
  xdotool key alt+Return
  wait_until 10 "Alt+Enter again: full screen" window_is "$screen"
  refocus

  hold_key_until w 20 "flight showing (scaled)" scaled_shows flight "$box" flight_showing
  note "picture in flight: $(picture_box flight), expected $expected"
  [ "$(picture_box flight)" = "$expected" ] || fail "the picture is not the centred 4:3 fit"
  quit_with_escape
  [ "$STATUS" -eq 0 ] || fail "status $STATUS"
}
