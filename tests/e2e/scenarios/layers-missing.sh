# Cabin layers that did not load are left out, not drawn as white sheets
# over the view: with all four broken (garbage, truncated, a directory,
# missing) the game names each file and the flight shows the bare view.
source "$E2E_ROOT/tests/e2e/bad-data.sh"
bad_data_setup
break_file FR garbage
break_file LH truncated
break_file RH directory
break_file ST missing
start_xvfb
start_bad_game game
wait_window
for file in FR LH RH ST; do
  wait_until 10 "a line naming $file" names_file err "$file"
done
note "$(grep -F -- "$BAD_DATA/" "$GAME_ERR" | tr '\n' '|')"

# The flight without its cabin: the view in the middle, nothing where the
# frame would be at the top (the text screens have their first line there).
TOP_BAND=640x40+0+0
bare_flight_showing() {
  [ "$(lit "$1" "$VIEW_CENTRE" 4)" -gt 3000 ] && [ "$(lit "$1" "$TOP_BAND" 4)" -eq 0 ]
}
hold_key_until w 40 "the flight view without the cabin" screen_shows flight bare_flight_showing
shot flight
white=$(lit flight 640x480+0+0 95)
note "near-white pixels on the whole screen: $white"
[ "$white" -lt 3000 ] || fail "$white near-white pixels: a layer is drawn without its picture"
quit_with_escape
[ "$STATUS" -eq 0 ] || fail "status $STATUS"
