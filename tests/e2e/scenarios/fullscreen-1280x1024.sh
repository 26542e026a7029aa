# Full screen on a 1280x1024 screen: the picture 1280x960 with 32-pixel bars
# top and bottom (desktop.sh).
source "$E2E_ROOT/tests/e2e/desktop.sh"
full_screen_checks 1280x1024 1280x960+0+32
