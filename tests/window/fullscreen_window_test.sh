#!/usr/bin/env bash
# Full screen (Alt+Enter) under a window manager: there is no title bar, so
# the title's status is shown small in the black border below the picture;
# the picture itself stays exactly the headless dump, and back in a window
# the border is black again.
#
# Usage: bash fullscreen_window_test.sh RUN_DIR BUILD_DIR   (under an X server: own_display.sh, xvfb-run or a desktop)
set -u

RUN_DIR=${1:?run folder}
BUILD_DIR=${2:?build folder}
STEP_TIMEOUT=40  # the title's fade and 600 steps at 60 a second come first

source "$(dirname "$0")/window_lib.sh"
command -v openbox >/dev/null || fail "openbox is missing"

"$BUILD_DIR/sim-record" "$work/run/RINGS.SIM" --from "$work/run/DEFAULT.SIM" steps=600 distribution=rings ||
  fail "cannot write RINGS.SIM"
cat >"$work/reference.script" <<SCRIPT
wait 100
key x
idle
dump-screen $work/ref/1-final-pause.png
SCRIPT
(cd "$work/run" && KOSMODYN_PLATFORM=headless KOSMODYN_SCRIPT="$work/reference.script" \
  timeout 120 ./kosmodyn RINGS >"$work/reference.out" 2>&1)
[ -f "$work/ref/1-final-pause.png" ] || { cat "$work/reference.out"; fail "the headless run left no picture"; }

# Full screen needs a window manager; without it the window keeps its size.
openbox --sm-disable >"$work/wm.out" 2>&1 &
wm_pid=$!
trap 'kill "$wm_pid" 2>/dev/null; cleanup' EXIT
sleep 1

# Dark grey pixels of the status in the window's rows from $1 to $2 (exclusive).
status_pixels() {
  import -window "$window_id" "$work/shots/whole.png" 2>/dev/null || fail "no shot of the window"
  convert "$work/shots/whole.png" -crop "${win_w}x$(($2 - $1))+0+$1" +repage -fill black +opaque '#555555' \
    -fill white -opaque '#555555' -format '%[fx:int(mean*w*h+0.5)]' info:
}

start_window "$work/run/RINGS"
keys alt+Return
sleep 1
measure_window
screen_w=$(xdotool getdisplaygeometry | cut -d' ' -f1)
[ "$win_w" = "$screen_w" ] || fail "Alt+Enter did not make the window fill the screen (${win_w} of $screen_w)"
# A key during the run keeps the program in its final pause (see run_window_test.sh).
sleep 9
keys x
await_title 'finished: press a key' 30
expect_screen 1-final-pause
below=$(status_pixels $((view_y + view_h)) "$win_h")
[ "$below" -gt 100 ] || fail "the border below the picture shows no status ($below grey pixels)"
above=$(status_pixels 0 "$view_y")
[ "$above" = 0 ] || fail "the status is drawn above the picture too ($above grey pixels)"
echo "ok: full screen shows the status below the picture ($below grey pixels)"

keys alt+Return
sleep 1
measure_window
[ "$win_w" -lt "$screen_w" ] || fail "Alt+Enter did not leave full screen"
expect_screen 1-final-pause
expect_black_borders 480

keys ctrl+c
await_exit 10
echo "PASS"
