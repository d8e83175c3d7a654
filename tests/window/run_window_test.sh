#!/usr/bin/env bash
# A run in the real window: a parameter file named on the command line runs
# at once; a key during the run keeps the program for its final pause, where
# P saves a picture (its PNG must equal the headless graphics dump outside
# the stamp), a turn, a zoom and the wheel redraw the picture; Enter leads
# to the menu.
# Every picture must equal the headless dump of the same input. Rings make the
# galaxies without random numbers, so both runs compute the same bits.
#
# Usage: bash run_window_test.sh RUN_DIR BUILD_DIR   (under an X server: own_display.sh, xvfb-run or a desktop)
set -u

RUN_DIR=${1:?run folder}
BUILD_DIR=${2:?build folder}
STEP_TIMEOUT=40  # the title's fade and 600 steps at 60 a second come first

source "$(dirname "$0")/window_lib.sh"

# The defaults on rings, 600 steps.
"$BUILD_DIR/sim-record" "$work/run/RINGS.SIM" --from "$work/run/DEFAULT.SIM" steps=600 distribution=rings ||
  fail "cannot write RINGS.SIM"

POINTER_COL=70 POINTER_ROW=20
cat >"$work/reference.script" <<SCRIPT
wait 100
key x
idle
dump-screen $work/ref/1-final-pause.png
dump-graphics $work/ref/final-graphics.png
key p
idle
key Up
idle
dump-screen $work/ref/2-turned.png
key +
idle
dump-screen $work/ref/3-zoomed.png
wheel up
idle
dump-screen $work/ref/3-wheel-zoomed.png
key Enter
idle
move $POINTER_COL $POINTER_ROW
idle
dump-screen $work/ref/4-menu.png
SCRIPT
(cd "$work/run" && KOSMODYN_PLATFORM=headless KOSMODYN_SCRIPT="$work/reference.script" \
  timeout 120 ./kosmodyn RINGS >"$work/reference.out" 2>&1)
for n in 1-final-pause final-graphics 2-turned 3-zoomed 3-wheel-zoomed 4-menu; do
  [ -f "$work/ref/$n.png" ] || { cat "$work/reference.out"; fail "the headless run left no $n.png"; }
done
# The window's P must make its own picture.
rm -f "$work/run"/*.PCX "$work/run"/*.PNG

# The file by its path: a bare name is looked for only where the program was started.
start_window "$work/run/RINGS"
# Any key during the run keeps the program after it (the title's fades take
# 6.4 s, the run 0.9 s and then 10 s).
sleep 10
keys x
expect_screen 1-final-pause

# P saves the picture as a PCX with a PNG beside it; the PNG shows the screen
# as the headless dump does, and the stamp at the top right.
keys p
png=""
for _ in $(seq 1 100); do
  png=$(ls "$work/run"/*.PNG 2>/dev/null | head -n 1)
  [ -n "$png" ] && break
  sleep 0.1
done
[ -n "$png" ] || fail "P saved no PNG"
sleep 0.5  # the PNG is complete once it has its name; the notice goes then
[ -f "${png%.PNG}.PCX" ] || fail "no PCX beside $(basename "$png")"
stamp_area="rectangle 500,0 616,8"
convert "$png" -fill black -draw "$stamp_area" "$work/shots/picture-unstamped.png" || fail "cannot read $png"
convert "$work/ref/final-graphics.png" -fill black -draw "$stamp_area" "$work/shots/dump-unstamped.png"
differing=$(compare -metric AE "$work/shots/picture-unstamped.png" "$work/shots/dump-unstamped.png" null: 2>&1)
[ "$differing" = 0 ] || fail "the PNG differs from the headless dump outside the stamp in $differing pixels"
stamp_yellow=$(convert "$png" -crop 117x9+500+0 +repage -fill black +opaque '#FFFF55' -fill white -opaque '#FFFF55' \
                 -format '%[fx:int(mean*w*h+0.5)]' info:)
[ "$stamp_yellow" -gt 20 ] || fail "the PNG has no stamp (only $stamp_yellow yellow pixels at the top right)"
echo "ok: P saved $(basename "$png") beside its PCX"
keys Up
expect_screen 2-turned
keys plus
expect_screen 3-zoomed
# The wheel zooms as + does (X button 4 is the wheel up).
xdotool mousemove --window "$window_id" 20 20 click 4
expect_screen 3-wheel-zoomed

# A window of no whole multiple: sharp shows the picture at 1x in black
# borders; Alt+F12 fills the window, the rest of the test in that scaling.
timeout 10 xdotool windowsize --sync "$window_id" 1000 750 || fail "the window could not be resized"
sleep 0.5
measure_window
expect_screen 3-wheel-zoomed
expect_black_borders 480
keys alt+F12
SCALING=fill
measure_window
expect_screen 3-wheel-zoomed
keys Return
expect_screen 4-menu move-pointer
keys Up Return
for _ in $(seq 1 100); do
  kill -0 "$program_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$program_pid" 2>/dev/null && fail "Quit did not end the program"
program_pid=""
echo "PASS"
