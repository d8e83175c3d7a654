#!/usr/bin/env bash
# The real window under X: the menus that keys, clicks and the wheel lead to must look
# exactly like the headless dumps of the same input, the waiting main menu
# must use next to no CPU, and Ctrl+C must end the program cleanly.
#
# Usage: bash menu_window_test.sh RUN_DIR BUILD_DIR   (under an X server: own_display.sh, xvfb-run or a desktop)
set -u

RUN_DIR=${1:?run folder}
BUILD_DIR=${2:?build folder}
STEP_TIMEOUT=20     # seconds for the window to show one expected screen
MAX_CPU_PERCENT=10  # of one core, while the main menu waits

source "$(dirname "$0")/window_lib.sh"

# --- the headless reference: every checkpoint dumped from one run ------------------
# Cells are 0-based. The main menu's items are in rows 8 + item (0-based), from
# column 31; the pointer is parked where no menu reacts to it.
POINTER_COL=70 POINTER_ROW=20
MODEL_ROW=9 INITIAL_VALUES_ROW=10 ITEM_COL=35

cat >"$work/reference.script" <<EOF
idle
dump-screen $work/ref/1-title.png
key Space
idle
move $POINTER_COL $POINTER_ROW
idle
dump-screen $work/ref/2-main-menu.png
key Down
key Down
idle
dump-screen $work/ref/3-down-down.png
key Up
key Enter
idle
dump-screen $work/ref/4-model-menu.png
key Esc
idle
dump-screen $work/ref/5-back-in-main-menu.png
wheel down
idle
dump-screen $work/ref/5-wheel-down.png
wheel up
idle
click left $ITEM_COL $INITIAL_VALUES_ROW
idle
dump-screen $work/ref/6-clicked-initial-values.png
key Esc
idle
dump-screen $work/ref/7-back-again.png
click left $ITEM_COL $MODEL_ROW
idle
dump-screen $work/ref/8-clicked-model.png
EOF
KOSMODYN_PLATFORM=headless KOSMODYN_SCRIPT="$work/reference.script" \
  timeout 120 "$work/run/kosmodyn" >"$work/reference.out" 2>&1
for n in 1-title 2-main-menu 3-down-down 4-model-menu 5-back-in-main-menu 5-wheel-down \
         6-clicked-initial-values 7-back-again 8-clicked-model; do
  [ -f "$work/ref/$n.png" ] || {
    cat "$work/reference.out"
    fail "the headless run left no $n.png"
  }
done

# --- without any display the program says so instead of showing nothing -------------
unset KOSMODYN_PLATFORM KOSMODYN_SCRIPT
no_display=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 20 "$work/run/kosmodyn" 2>&1)
no_display_status=$?
[ "$no_display_status" = 1 ] || fail "without a display the program ended with exit code $no_display_status"
[[ $no_display == *"Graphic error: "*"no display available"* ]] ||
  fail "without a display the program wrote: $no_display"
echo "ok: no display"

# --- a failed start without a terminal is shown in a desktop message box -------------
SDL_VIDEODRIVER=x11 "$work/run/kosmodyn" NOSUCH </dev/null >"$work/box.out" 2>"$work/box.err" &
box_pid=$!
# Its title is UTF-8, which xdotool's search does not read.
box_id=""
for _ in $(seq 1 200); do
  box_id=$(xwininfo -name Kosmodyn 2>/dev/null | awk '/Window id:/ { print $4 }')
  [ -n "$box_id" ] && break
  kill -0 "$box_pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$box_id" ]; then
  if kill -0 "$box_pid" 2>/dev/null; then
    kill "$box_pid"
    fail "a failed start from no terminal showed no message box in 20 s; it wrote: $(cat "$work/box.err")"
  fi
  wait "$box_pid"
  fail "a failed start from no terminal ended with exit code $? and no message box; it wrote: $(cat "$work/box.err")"
fi
timeout 10 xdotool windowfocus --sync "$box_id" || fail "the message box did not take the focus"
xdotool key Return
for _ in $(seq 1 100); do
  kill -0 "$box_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$box_pid" 2>/dev/null && { kill "$box_pid"; fail "the message box did not end the program"; }
wait "$box_pid"
box_status=$?
[ "$box_status" = 1 ] || fail "the failed start ended with exit code $box_status"
[ "$(cat "$work/box.err")" = "Error reading NOSUCH" ] || fail "the failed start wrote: $(cat "$work/box.err")"
echo "ok: a failed start shows a message box"

# --- the window ----------------------------------------------------------------------
export KOSMODYN_PRINTER="$work/printer.txt"
start_window
expect_screen 1-title
keys space
expect_screen 2-main-menu move-pointer
# Alt+F12: the text screen fills the window's 4:3 area, its 400 lines
# stretched; again: back to whole multiples.
keys alt+F12
SCALING=fill
expect_screen 2-main-menu move-pointer
keys alt+F12
SCALING=sharp
expect_screen 2-main-menu move-pointer
expect_black_borders 400
keys Down Down
expect_screen 3-down-down
keys Up Return
expect_screen 4-model-menu
keys Escape
expect_screen 5-back-in-main-menu
# The wheel moves the highlight as Down and Up do (X buttons 5 and 4).
xdotool click 5
expect_screen 5-wheel-down
xdotool click 4
expect_screen 5-back-in-main-menu

xdotool mousemove --window "$window_id" "$(cell_x $ITEM_COL)" "$(cell_y $INITIAL_VALUES_ROW)" click 1
expect_screen 6-clicked-initial-values
keys Escape
expect_screen 7-back-again

# A wide window: black bars left and right, and a click still hits its cell.
timeout 10 xdotool windowsize --sync "$window_id" 1000 500 || fail "the window could not be resized"
sleep 0.5
measure_window
[ "$view_x" -gt 0 ] || fail "the window was not resized"
xdotool mousemove --window "$window_id" "$(cell_x $ITEM_COL)" "$(cell_y $MODEL_ROW)" click 1
expect_screen 8-clicked-model
keys Escape

# --- the waiting main menu sleeps ----------------------------------------------------------
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$program_pid/stat"; }
ticks_per_second=$(getconf CLK_TCK)
before=$(cpu_ticks)
sleep 5
after=$(cpu_ticks)
cpu_percent=$(((after - before) * 100 / (5 * ticks_per_second)))
echo "CPU use of the waiting main menu: ${cpu_percent}% of one core"
[ "$cpu_percent" -lt "$MAX_CPU_PERCENT" ] || fail "the waiting main menu uses ${cpu_percent}% CPU"

# --- Shift+F12 prints the text screen: 25 rows of 80 characters and CR LF ---------------
keys shift+F12
for _ in $(seq 1 100); do
  [ "$(stat -c %s "$work/printer.txt" 2>/dev/null || echo 0)" -ge 2050 ] && break
  sleep 0.1
done
printed=$(stat -c %s "$work/printer.txt" 2>/dev/null || echo 0)
[ "$printed" = 2050 ] || fail "Shift+F12 printed $printed bytes, not 2050"
grep -q "MAIN MENU" "$work/printer.txt" || fail "the print-out does not show the main menu"
echo "ok: Shift+F12 prints the screen"

# --- Ctrl+C breaks off as Ctrl+Break does --------------------------------------------------
keys ctrl+c
for _ in $(seq 1 100); do
  kill -0 "$program_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$program_pid" 2>/dev/null && fail "the program did not end within 10 s of Ctrl+C"
wait "$program_pid"
status=$?
program_pid=""
[ "$status" = 0 ] || fail "the program ended with exit code $status after Ctrl+C"
grep -q "Program abort" "$work/window.out" || fail "no \"Program abort\" after Ctrl+C"
echo "ok: Ctrl+C ends the program"
echo "PASS"
