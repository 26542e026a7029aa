# The bad-input matrix: the game plays from a copy of data/ with one file
# broken per case. Sourced by the scenarios bad-images, bad-sounds and
# bad-font (after lib.sh).
#
# Each case starts the game once, from a copy of the program outside the
# build tree (so no build-tree marker leads it back to the real data/),
# with --data pointing at the copy, no VORLANE_DATA, and a home and config
# directory of its own. Logs: $E2E_ARTIFACTS/FILE.STATE.out and .err.

# Every way a data file can be bad.
BAD_STATES=(missing empty truncated garbage directory fifo device oversized)

BAD_DATA=$E2E_WORK/data
BAD_PROGRAM=$E2E_WORK/bin/vorlane_windowed

# bad_data_setup: the copy of data/ and of the program.
bad_data_setup() {
  mkdir -p "$BAD_DATA" "$E2E_WORK/bin" "$E2E_WORK/home"
  cp "$E2E_ROOT"/data/* "$BAD_DATA"/ || fail "copying data/"
  cp "$E2E_BUILD/vorlane_windowed" "$BAD_PROGRAM" || fail "copying the program"
}

# break_file FILE STATE: puts FILE of the copy into STATE.
break_file() {
  local file=$BAD_DATA/$1 good=$E2E_ROOT/data/$1 size
  size=$(stat -c %s "$good")
  rm -rf "$file"
  case $2 in
    missing) ;;
    empty) : >"$file" ;;
    truncated) head -c $((size / 2)) "$good" >"$file" ;;  # the first half
    garbage) yes 'not game data' | head -c "$size" >"$file" ;;
    directory) mkdir "$file" ;;
    fifo) mkfifo "$file" ;;  # no writer: a read would wait for ever
    device) ln -s /dev/zero "$file" ;;  # endless zeros
    oversized) cp "$good" "$file" && truncate -s 1G "$file" ;;  # its header, then a sparse GiB
    *) fail "no state $2" ;;
  esac
}

restore_file() {
  rm -rf "${BAD_DATA:?}/$1"
  cp "$E2E_ROOT/data/$1" "$BAD_DATA/$1"
}

# start_bad_game LABEL: the copied program on the broken copy.
start_bad_game() {
  start_program -C "$E2E_WORK" -l "$1" env -u VORLANE_DATA HOME="$E2E_WORK/home" \
    XDG_CONFIG_HOME="$E2E_WORK/home/.config" "$BAD_PROGRAM" --data "$BAD_DATA"
}

# names_file out|err FILE: a line of the last program names FILE of the copy.
names_file() {
  local file=$GAME_OUT
  [ "$1" = err ] && file=$GAME_ERR
  grep -q -F -- "$BAD_DATA/$2" "$file"
}

# bad_file_plays FILE STATE: with FILE in STATE the game opens its window
# within seconds, names the file on stderr, and Escape ends it with 0.
bad_file_plays() {
  local label=$1.$2 started=$EPOCHREALTIME
  break_file "$1" "$2"
  start_bad_game "$label"
  wait_window 20
  wait_until 10 "$label: a line naming $1" names_file err "$1"
  quit_with_escape 10
  [ "$STATUS" -eq 0 ] || fail "$label: exit status $STATUS, expected 0"
  note "$label: $(grep -F -m 1 -- "$BAD_DATA/$1" "$GAME_ERR") ($(elapsed_ms "$started") ms)"
  restore_file "$1"
}

# bad_font_stops STATE: with the font in STATE the game says so and ends
# with 1 at once, before any window (nothing on stdout).
bad_font_stops() {
  local label=font.$1
  break_file IBMCGA8x8 "$1"
  start_bad_game "$label"
  wait_exit 5
  [ "$STATUS" -eq 1 ] || fail "$label: exit status $STATUS, expected 1"
  has_line err 'IBMCGA8x8' || fail "$label: no line names the font"
  [ ! -s "$GAME_OUT" ] || fail "$label: a window was opened (stdout: $(head -c 200 "$GAME_OUT"))"
  note "$label: $(grep -m 1 IBMCGA8x8 "$GAME_ERR")"
  restore_file IBMCGA8x8
}
