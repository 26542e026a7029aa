# Start-up shows LOADING... in both buffers before the world is grown: stop
# the program where the world is generated and look.
world_symbol=generateOctree

start_xvfb
start_program -l gdb gdb -q -batch -ex 'set pagination off' -ex "break $world_symbol" -ex run \
  -ex "shell import -window root '$E2E_ARTIFACTS/loading.png'" \
  -ex "shell xwininfo -name Vorlane > '$E2E_ARTIFACTS/wininfo.txt'" -ex kill \
  "$E2E_BUILD/vorlane_windowed"
gdb_done() {
  grep -q "\"$world_symbol\" not defined" "$E2E_ARTIFACTS/gdb.err" && fail "no function $world_symbol to stop at"
  exited
}
wait_until 60 "gdb stops at $world_symbol, looks and ends" gdb_done
wait_exit 5
[ -s "$E2E_ARTIFACTS/loading.png" ] || fail "no screenshot"
grep -q 'Width: 640' "$E2E_ARTIFACTS/wininfo.txt" || fail "window width: $(cat "$E2E_ARTIFACTS/wininfo.txt")"
grep -q 'Height: 480' "$E2E_ARTIFACTS/wininfo.txt" || fail "window height"

# Glyphs in the ten cells, nothing elsewhere.
inside=$(lit loading "$LOADING_CELLS")
above=$(lit loading 640x200+0+0)
below=$(lit loading 640x200+0+280)
note "lit pixels: text cells $inside, above $above, below $below"
[ "$inside" -gt 200 ] || fail "no LOADING... glyphs in their cells"
[ "$above" -eq 0 ] && [ "$below" -eq 0 ] || fail "stray pixels outside the text"
