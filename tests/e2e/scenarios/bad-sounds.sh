# The music and the seven effects, each missing, empty, truncated, garbage,
# a directory, a FIFO, a device or oversized: the game starts, names the
# file, never hangs, and Escape ends it with 0.
source "$E2E_ROOT/tests/e2e/bad-data.sh"
bad_data_setup
start_xvfb
for file in Vorlane.ogg bam.wav bonk.wav clap.wav snap.wav get.wav motor.wav sonar.wav; do
  for state in "${BAD_STATES[@]}"; do bad_file_plays "$file" "$state"; done
done
