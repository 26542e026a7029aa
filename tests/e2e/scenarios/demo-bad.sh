# Demo files that cannot be played: each gives one line on standard error
# naming the file and the reason, and exit status 2; all but the one from
# another world before any window opens.
start_xvfb
mission=$E2E_ROOT/demos/mission.demo
size=$(stat -c %s "$mission")
w=$E2E_WORK

{ printf 'XORLDEMO'; tail -c +9 "$mission"; } >"$w/identifier.demo"
{ head -c 8 "$mission"; printf '\002\000'; tail -c +11 "$mission"; } >"$w/version.demo"
head -c 5 "$mission" >"$w/cut-5.demo"
head -c 30 "$mission" >"$w/cut-30.demo"
head -c 2000 "$mission" >"$w/cut-2000.demo"
head -c $((size - 1)) "$mission" >"$w/cut-last.demo"
: >"$w/empty.demo"
yes vorlane | head -c 3000 >"$w/garbage.demo"
cp "$mission" "$w/damaged.demo"
printf '\377' | dd of="$w/damaged.demo" bs=1 seek=$((size - 20)) conv=notrunc 2>/dev/null  # a state check
mkdir "$w/directory.demo"

# file | reason (an extended regular expression)
cases=(
  "identifier.demo|not a demo file \(no VORLDEMO identifier\)"
  "version.demo|demo format version 2 is unknown \(this build reads 1\)"
  "cut-5.demo|not a demo file"
  "cut-30.demo|truncated in the header"
  "cut-2000.demo|truncated in the frames"
  "cut-last.demo|truncated in the trailer"
  "empty.demo|not a demo file"
  "garbage.demo|not a demo file"
  "damaged.demo|damaged \(its checksum does not match\)"
  "directory.demo|is a directory"
  "missing.demo|no such file"
)
for row in "${cases[@]}"; do
  file=$w/${row%%|*}
  reason=${row#*|}
  start_game -l "${row%%|*}" vorlane_windowed --play "$file"
  wait_exit 10
  [ "$STATUS" -eq 2 ] || fail "${row%%|*}: status $STATUS"
  [ "$(lines err)" -eq 1 ] || fail "${row%%|*}: $(lines err) lines on standard error"
  has_line err "^vorlane: $file: $reason" || fail "${row%%|*}: $(cat "$GAME_ERR")"
  [ "$(lines out)" -eq 0 ] || fail "${row%%|*}: the game started (a window opened)"
  note "${row%%|*}: $(cat "$GAME_ERR")"
done

# Recorded in another world: found once the world has grown.
start_game -l other-world vorlane_windowed --timedemo "$E2E_ROOT/tests/e2e/data/other-world.demo"
wait_exit 30
[ "$STATUS" -eq 2 ] || fail "other world: status $STATUS"
has_line err "^vorlane: .*other-world.demo: recorded in another world \(its world check does not match\)$" ||
  fail "other world: $(cat "$GAME_ERR")"
has_line out '^demo:' && fail "other world: something was played"

# Two demo options at once: the usage, status 2.
start_game -l two vorlane_windowed --play "$mission" --timedemo "$mission"
wait_exit 10
[ "$STATUS" -eq 2 ] || fail "two demo options: status $STATUS"
has_line err 'only one of --record, --play and --timedemo' || fail "two demo options: $(head -n 1 "$GAME_ERR")"
