# The cabin over the flight view; holding Left lowers the left hand and
# raises the right one (18.75 px each way) against the shot with no key.
start_xvfb
start_game vorlane_windowed
wait_window
# W passes the briefing and the controls at their prompts (13.67 s, 6.67 s).
hold_key_until w 40 "flight showing" screen_shows flight-rest flight_showing
shot flight-rest  # with no key down

# The frame covers the corners and the dashboard; the view shows through
# the middle.
corner=$(mean flight-rest 40x40+0+0)
note "corner level $corner"
[ "$corner" -gt 5 ] || fail "no cabin frame over the corners"

# A hand's vertical shift: where a band of the hand in the resting shot
# best matches the shot with Left held, within 20 px.
left_hand_shift() { vertical_shift flight-rest "$1" 110x60+70+398 20; }
right_hand_shift() { vertical_shift flight-rest "$1" 110x60+460+398 20; }
left_hand_down() { [ "$(left_hand_shift "$1")" -ge 18 ]; }

hold_key_until Left 20 "left hand down" screen_shows flight-left left_hand_down
right=$(right_hand_shift flight-left)
note "hand shifts with Left held: left hand $(left_hand_shift flight-left) px, right hand $right px"
[ "$right" -le -18 ] || fail "right hand did not go up"

quit_with_escape
[ "$STATUS" -eq 0 ] || fail "status $STATUS"
