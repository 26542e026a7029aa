# Full screen on a 1920x1080 screen: the desktop's size, no mode switch; the
# picture 1440x1080 with 240-pixel bars left and right (desktop.sh).
source "$E2E_ROOT/tests/e2e/desktop.sh"
full_screen_checks 1920x1080 1440x1080+240+0
