# Settings from the config file and the command line: the file in
# $XDG_CONFIG_HOME/vorlane/vorlane.conf turns the full-screen program into a
# window with integer scaling and no sound; its bad lines give one warning
# each with file and line; --config reads another file; the command line
# wins over the file; a --config file that is missing is said and skipped.
source "$E2E_ROOT/tests/e2e/desktop.sh"
start_xvfb 1280x1024
conf=$E2E_WORK/config/vorlane/vorlane.conf
mkdir -p "${conf%/*}"
cat >"$conf" <<'CONF'
# settings for the end-to-end run
[vorlane]
window = yes
integer-scale = yes
volume = loud
bogus = 1
mute = yes
CONF

start_desktop_game vorlane
wait_window
[ "$(window_size)" = 640x480 ] || fail "the file's window = yes was not taken: $(window_size)"
wait_line 5 err 'vorlane\.conf:5: volume: not a whole number'
wait_line 5 err 'vorlane\.conf:6: unknown setting .bogus.'
[ "$(grep -c '^vorlane: .*vorlane\.conf:' "$GAME_ERR")" -eq 2 ] || fail "expected two warnings"
has_line err 'no audio device' && fail "muted, the game still looked for an audio device"
# Integer scaling: in a 1000x900 window the picture stays 640x480, centred.
xdotool windowsize "$GAME_WID" 1000 900
wait_until 10 "window resized to 1000x900" window_is 1000x900
outside_integer_box() {
  shot "$1"
  convert "$(image "$1")" -crop 1000x900+0+0 +repage -fill black -draw 'rectangle 180,210 819,689' \
    -colorspace gray -threshold 1% -format '%[fx:int(w*h*mean+0.5)]' info:
}
integer_picture() {
  [ "$(outside_integer_box "$1")" -eq 0 ] || return 1
  picture_of "$1" 640x480+180+210 "$1-640"
  briefing_text_showing "$1-640"
}
wait_until 20 "briefing text at 1:1 in the middle of 1000x900" integer_picture integer
quit_with_escape
[ "$STATUS" -eq 0 ] || fail "status $STATUS"

# --config FILE instead of the default file; --fullscreen on the command
# line wins over the file's window = yes.
other=$E2E_WORK/other.conf
printf 'window = yes\nvolume = 20\n' >"$other"
start_desktop_game vorlane --config "$other" --fullscreen
wait_window
wait_until 10 "full screen, as the command line says" window_is 1280x1024
has_line err 'vorlane\.conf' && fail "the default file was read besides --config"
quit_with_escape
[ "$STATUS" -eq 0 ] || fail "status $STATUS"

# A --config file that is not there: said once, and the game plays on.
start_desktop_game vorlane_windowed --config "$E2E_WORK/none.conf"
wait_window
wait_line 5 err "none\.conf: no such file"
quit_with_escape
[ "$STATUS" -eq 0 ] || fail "status $STATUS"
