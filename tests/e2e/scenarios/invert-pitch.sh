# Inverted pitch, set in the config file: Up acts as Down does, lowering
# both hands (18.75 px) where it would raise them, and Down raises them.
source "$E2E_ROOT/tests/e2e/desktop.sh"
start_xvfb
mkdir -p "$E2E_WORK/config/vorlane"
echo "invert-pitch = yes" >"$E2E_WORK/config/vorlane/vorlane.conf"
start_desktop_game vorlane_windowed --mute
wait_window
hold_key_until w 40 "flight showing" screen_shows flight-rest flight_showing
shot flight-rest  # with no key down

left_hand_shift() { vertical_shift flight-rest "$1" 110x60+70+398 20; }
right_hand_shift() { vertical_shift flight-rest "$1" 110x60+460+398 20; }
hands_down() { [ "$(left_hand_shift "$1")" -ge 18 ] && [ "$(right_hand_shift "$1")" -ge 18 ]; }
hands_up() { [ "$(left_hand_shift "$1")" -le -18 ] && [ "$(right_hand_shift "$1")" -le -18 ]; }

hold_key_until Up 20 "Up lowers both hands" screen_shows flight-up hands_down
hold_key_until Down 20 "Down raises both hands" screen_shows flight-down hands_up
quit_with_escape
[ "$STATUS" -eq 0 ] || fail "status $STATUS"
