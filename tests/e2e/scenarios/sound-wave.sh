# The game's sound as a player hears it, through OpenAL Soft's wave writer
# (a device that writes its mix to a file): silent through the briefing and
# the controls screen, the music from the start of the flight on; and at
# exit the device closed (OpenAL, told to warn, has nothing to say) and no
# line of ALSA or OpenAL on standard error.
start_xvfb
wave=$E2E_ARTIFACTS/sound.wav
printf '[general]\ndrivers = wave\nchannels = mono\nfrequency = 44100\nsample-type = int16\ndither = false\n[wave]\nfile = %s\n' \
  "$wave" >"$E2E_WORK/alsoft.conf"
ALSOFT_CONF=$E2E_WORK/alsoft.conf ALSOFT_LOGLEVEL=2 start_game vorlane_windowed
wait_window
# The file's own clock: it grows in real time from the device's opening,
# 88200 bytes a second (16-bit mono at 44100).
file_bytes() { stat -c %s "$wave" 2>/dev/null || echo 0; }
longer_than() { [ "$(file_bytes)" -gt "$1" ]; }
hold_key_until w 30 "controls screen showing" screen_shows controls controls_showing
wait_until 15 "controls text and prompt" screen_shows controls controls_with_prompt
prompt_bytes=$(file_bytes)  # the flight cannot have begun before this
hold_key_until w 20 "flight showing" screen_shows flight flight_showing
flight_bytes=$(file_bytes)
wait_until 20 "two more seconds in the sound file" longer_than $((flight_bytes + 2 * 88200))
quit_with_escape
[ "$STATUS" -eq 0 ] || fail "status $STATUS"

# Levels in the file (sox), in seconds of the file: silence up to the
# controls screen's prompt, the music half a second after the flight showed.
prompt_at=$(awk -v b="$prompt_bytes" 'BEGIN {print b / 88200}')
flight_at=$(awk -v b="$flight_bytes" 'BEGIN {print b / 88200}')
level() { sox "$wave" -n trim "$1" "$2" stat 2>&1 | awk '/Maximum amplitude/ {print $3}'; }
before=$(level 0 "$prompt_at")
after=$(level "$(awk -v t="$flight_at" 'BEGIN {print t + 0.5}')" 1)
note "prompt at $prompt_at s of the sound file, flight at $flight_at s; peak level before ${before:-?}, after ${after:-?}"
awk -v b="$before" 'BEGIN {exit !(b != "" && b == 0)}' || fail "sound before the flight (peak $before)"
awk -v a="$after" 'BEGIN {exit !(a > 0.05)}' || fail "no music in the flight (peak $after)"

grep -q 'not closed' "$GAME_ERR" && fail "the device was not closed: $(grep 'not closed' "$GAME_ERR")"
grep -q -E '^(ALSA lib|AL lib: \(EE\))' "$GAME_ERR" && fail "audio library errors: $(grep -E '^(ALSA lib|AL lib)' "$GAME_ERR" | head -n 3)"
note "stderr: $(tr '\n' '|' <"$GAME_ERR")"
