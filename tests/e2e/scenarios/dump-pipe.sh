# The camera dumps (P in flight) never stall or end the game.
#
# 1. Standard output a pipe that nobody reads: once the pipe is full the
#    game drops dumps and goes on at its frame rate (--frame-rate lines on
#    stderr keep coming), Escape still ends it with 0, and it says at exit
#    how many dumps it dropped.
# 2. Standard output piped into `head -n 5`: head takes the three GL lines
#    and two lines of the first dump and goes; the game says once that the
#    output was closed, plays on, and Escape ends it with 0.
start_xvfb

# queued FD: bytes waiting in the pipe open on FD of this shell (FIONREAD).
queued() {
  perl -e 'open(my $f, "<&=", $ARGV[0]) or die "$!"; my $n = pack("i", 0);
           ioctl($f, 0x541B, $n) or die "$!"; print unpack("i", $n)' "$1"
}
# pipe_stalled: true once the pipe did not grow over a whole second of
# frames (one frame-rate line to the next) with P held: the game is dropping
# dumps. Keeps its last look in stall_lines and stall_queued.
stall_lines=0
stall_queued=-1
pipe_stalled() {
  local lines q
  lines=$(frame_lines)
  [ "$lines" -gt "$stall_lines" ] || return 1
  q=$(queued 7)
  [ "$q" -gt 0 ] && [ "$q" -eq "$stall_queued" ] && return 0
  stall_lines=$lines
  stall_queued=$q
  return 1
}

# frame_lines: the frame-rate lines the last program wrote so far.
frame_lines() { grep -c 'frames a second' "$GAME_ERR"; }
# last_rate: whole frames a second in the last of them.
last_rate() { grep 'frames a second' "$GAME_ERR" | tail -n 1 | sed 's/^vorlane: \([0-9]*\).*/\1/'; }
more_frame_lines() { [ "$(frame_lines)" -ge "$1" ]; }

# to_flight: W through the briefing and the controls screen.
to_flight() {
  wait_window
  hold_key_until w 40 "flight showing" screen_shows "$1" flight_showing
}

# --- 1: a reader that never reads ---
mkfifo "$E2E_WORK/stalled"
# This shell holds the pipe open at both ends and never reads it; the pipe
# is cut to two pages (F_SETPIPE_SZ), so a few dozen dumps fill it.
exec 7<>"$E2E_WORK/stalled"
perl -e 'open(my $f, "<&=", 7) or die "$!"; fcntl($f, 1031, 8192) or die "F_SETPIPE_SZ: $!"' ||
  fail "could not shrink the pipe"
start_program -l stalled sh -c 'exec "$1" --frame-rate >"$2"' sh \
  "$E2E_BUILD/vorlane_windowed" "$E2E_WORK/stalled"
to_flight flight-stalled
wait_until 5 "a frame-rate line in flight" more_frame_lines $(($(frame_lines) + 1))
before=$(last_rate)
xdotool keydown p
poll_until 30 pipe_stalled ||
  { xdotool keyup p; fail "no whole second of frames with the pipe full ($(queued 7) bytes queued, $(frame_lines) frame-rate lines): the frames stopped, or no dump was ever dropped"; }
full_at=$(frame_lines)
note "pipe full at $(queued 7) bytes"
# Three more seconds of frames with P still held and the pipe still full: a
# frame loop blocked on the pipe would print no more frame-rate lines.
poll_until 15 more_frame_lines $((full_at + 3)) ||
  { xdotool keyup p; fail "frames stopped once the pipe was full"; }
xdotool keyup p
note "frames a second: $before before P; with the pipe full: $(grep 'frames a second' "$GAME_ERR" | tail -n 3 | sed 's/^vorlane: \([0-9.]*\).*/\1/' | tr '\n' ' ')"
quit_with_escape
[ "$STATUS" -eq 0 ] || fail "status $STATUS with the pipe full"
has_line err '^vorlane: standard output: [0-9]+ camera dumps dropped' || fail "no count of dropped dumps"
note "$(grep 'dumps dropped' "$GAME_ERR")"
! has_line err 'no more camera dumps' || fail "a full pipe was taken for a closed one"
exec 7<&-

# --- 2: head -n 5 ---
mkfifo "$E2E_WORK/to-head"
start_program -l head sh -c 'exec head -n 5 <"$1"' sh "$E2E_WORK/to-head"
head_pid=$GAME_PID
head_out=$GAME_OUT
start_program -l head-fed sh -c 'exec "$1" --frame-rate >"$2"' sh \
  "$E2E_BUILD/vorlane_windowed" "$E2E_WORK/to-head"
to_flight flight-head
closed_line() {
  has_line err '^vorlane: standard output: closed by its reader; no more camera dumps$' && return 0
  running || { wait "$GAME_PID"; fail "the game ended (status $?) when its output closed"; }
  return 1
}
hold_key_until p 10 "the game says its output was closed" closed_line
wait_until 5 "head to end" eval '! kill -0 '"$head_pid"' 2>/dev/null'
now_lines=$(frame_lines)
wait_until 10 "frames go on after the output closed" more_frame_lines $((now_lines + 2))
hold_key_until p 5 "frames go on with P held again" more_frame_lines $((now_lines + 3))
quit_with_escape
[ "$STATUS" -eq 0 ] || fail "status $STATUS after head ended"
[ "$(grep -c 'no more camera dumps' "$GAME_ERR")" -eq 1 ] || fail "expected the closed output named once"
[ "$(wc -l <"$head_out")" -eq 5 ] || fail "head got $(wc -l <"$head_out") lines"
grep -q '^posx: 0.583$' "$head_out" || fail "head did not get the first dump: $(tr '\n' '|' <"$head_out")"
