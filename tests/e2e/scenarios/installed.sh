# The game as a player installs it: cmake --install into a prefix under the
# build tree, then the menu entry's command started from / with nothing
# pointing at the data. The briefing text is readable (glyphs, not solid
# cells), the flight shows the view through the cabin, no data file is
# reported. With the data directory gone the program says where it looked
# and exits with 1 before any window.
prefix=$E2E_WORK/prefix
cmake --install "$E2E_BUILD" --prefix "$prefix" >"$E2E_ARTIFACTS/install.log" 2>&1 ||
  fail "cmake --install: $(tail -n 3 "$E2E_ARTIFACTS/install.log")"
entry=$prefix/share/applications/org.vorlane.Vorlane.desktop
command=$(sed -n 's/^Exec=//p' "$entry")
[ -n "$command" ] || fail "no Exec line in $entry"
note "menu entry runs: $command"

# Only the installed programs on the path, a home of its own, no variable.
mkdir -p "$E2E_WORK/home"
as_player=(env -u VORLANE_DATA PATH="$prefix/bin:/usr/bin:/bin" HOME="$E2E_WORK/home"
  XDG_CONFIG_HOME="$E2E_WORK/home/.config")

start_xvfb
# shellcheck disable=SC2086  # the Exec line is a command and its words
start_program -C / "${as_player[@]}" $command
wait_window

# The first line of the briefing (cells 16 pixels high from y = 20): once a
# good part of it is out, its lit pixels fill well under half of their
# bounding box, where solid cells would fill nearly all of it.
FIRST_LINE=640x24+0+16
line_out() { [ "$(lit "$1" "$FIRST_LINE")" -gt 600 ]; }
wait_until 30 "the first briefing line written out" screen_shows briefing line_out
fill=$(convert "$(image briefing)" -crop "$FIRST_LINE" +repage -colorspace gray -threshold 50% \
  -trim +repage -format '%[fx:int(100*mean+0.5)]' info:)
note "briefing line: $(lit briefing "$FIRST_LINE") lit pixels, filling $fill% of their box"
[ "$fill" -lt 50 ] || fail "briefing text is solid blocks ($fill% of its box lit), not glyphs"

# W passes the briefing and the controls at their prompts.
hold_key_until w 40 "flight showing" screen_shows flight flight_showing
shot flight
# The view in the window: lit by the world's colours, not a white sheet.
seen=$(lit flight "$VIEW_CENTRE" 4)
white=$(lit flight "$VIEW_CENTRE" 95)
note "view centre: $seen pixels lit, $white near white (of 30000)"
[ "$seen" -gt 3000 ] || fail "no view in the window"
[ "$white" -lt 3000 ] || fail "the window is white, not the view"
quit_with_escape
[ "$STATUS" -eq 0 ] || fail "status $STATUS"
! has_line err '^vorlane: /' || fail "a data file was reported: $(grep '^vorlane: /' "$GAME_ERR")"

# The data directory gone: one line naming where it looked, status 1, no
# window (nothing on stdout).
mv "$prefix/share/vorlane" "$E2E_WORK/data-away"
start_program -C / -l gone "${as_player[@]}" "$prefix/bin/vorlane_windowed"
wait_exit 5
note "without data: $(cat "$GAME_ERR")"
[ "$STATUS" -eq 1 ] || fail "without data: status $STATUS, expected 1"
[ "$(lines err)" -eq 1 ] || fail "without data: expected one line on stderr"
has_line err "^vorlane: no game data found: .*$prefix/share/vorlane" ||
  fail "without data: the line does not name $prefix/share/vorlane"
[ ! -s "$GAME_OUT" ] || fail "without data: a window was opened"
