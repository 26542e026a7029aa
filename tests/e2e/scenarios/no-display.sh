# Without a display: one error line, status 1, at once, nothing on stdout.
started=$(now)
DISPLAY=:7999 start_game vorlane_windowed
wait_exit 10
took=$(elapsed_ms "$started")
note "stderr: $(grep vorlane "$GAME_ERR")"
[ "$STATUS" -eq 1 ] || fail "status $STATUS, expected 1"
[ "$took" -lt 2000 ] || fail "took $took ms to give up"
[ "$(grep -c -v -E '^(ALSA lib|AL lib)' "$GAME_ERR")" -eq 1 ] || fail "expected one line on stderr"
has_line err '^vorlane: cannot open a display' || fail "no error line"
[ ! -s "$GAME_OUT" ] || fail "wrote to standard output"
