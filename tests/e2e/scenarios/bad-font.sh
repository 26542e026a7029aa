# The font missing, empty, truncated, garbage, a directory, a FIFO, a device
# or oversized: the game names it and ends with 1 at once, with no window.
source "$E2E_ROOT/tests/e2e/bad-data.sh"
bad_data_setup
start_xvfb
for state in "${BAD_STATES[@]}"; do bad_font_stops "$state"; done
