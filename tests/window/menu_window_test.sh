#!/usr/bin/env bash
# The real window under X: the menus that keys and clicks lead to must look
# exactly like the headless dumps of the same input, the waiting main menu
# must use next to no CPU, and Ctrl+C must end the program cleanly.
#
# Usage: bash menu_window_test.sh RUN_DIR BUILD_DIR   (inside xvfb-run or on a desktop)
set -u

RUN_DIR=${1:?run folder}
BUILD_DIR=${2:?build folder}
STEP_TIMEOUT=20     # seconds for the window to show one expected screen
MAX_CPU_PERCENT=10  # of one core, while the main menu waits

work=$(mktemp -d "${TMPDIR:-/tmp}/kosmodyn-window.XXXXXX")
failures="$BUILD_DIR/window-test-failures"
program_pid=""

cleanup() {
  if [ -n "$program_pid" ] && kill -0 "$program_pid" 2>/dev/null; then
    kill "$program_pid" 2>/dev/null
    sleep 0.5
    kill -9 "$program_pid" 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  if [ -f "$work/window.out" ]; then
    echo "--- program output ---"
    cat "$work/window.out"
  fi
  exit 1
}

for tool in xdotool import convert compare identify timeout; do
  command -v "$tool" >/dev/null || fail "$tool is missing"
done
[ -n "${DISPLAY:-}" ] || fail "no DISPLAY (run it inside xvfb-run)"
[ -x "$RUN_DIR/kosmodyn" ] || fail "no program in $RUN_DIR"

mkdir -p "$work/run" "$work/ref" "$work/shots"
cp -a "$RUN_DIR"/. "$work/run/" || fail "cannot copy $RUN_DIR"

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
for n in 1-title 2-main-menu 3-down-down 4-model-menu 5-back-in-main-menu \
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
[ "$no_display_status" = 0 ] || fail "without a display the program ended with exit code $no_display_status"
[[ $no_display == *"Graphic error: "*"no display available"* ]] ||
  fail "without a display the program wrote: $no_display"
echo "ok: no display"

# --- the window ----------------------------------------------------------------------
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-x11}
export KOSMODYN_PRINTER="$work/printer.txt"
"$work/run/kosmodyn" >"$work/window.out" 2>&1 &
program_pid=$!

window_id=$(timeout 20 xdotool search --sync --onlyvisible --name '^Kosmodyn$' 2>/dev/null | head -n 1)
[ -n "$window_id" ] || fail "the window did not appear within 20 s"
timeout 10 xdotool windowfocus --sync "$window_id" || fail "the window did not take the focus"

# The picture fills the largest 4:3 area of the window, centred (black bars).
measure_window() {
  eval "$(xdotool getwindowgeometry --shell "$window_id")"
  win_w=$WIDTH win_h=$HEIGHT
  if [ $((win_w * 3)) -eq $((win_h * 4)) ]; then
    view_w=$win_w view_h=$win_h
  elif [ $((win_w * 3)) -lt $((win_h * 4)) ]; then
    view_w=$win_w view_h=$((win_w * 3 / 4))
  else
    view_w=$((win_h * 4 / 3)) view_h=$win_h
  fi
  view_x=$(((win_w - view_w) / 2)) view_y=$(((win_h - view_h) / 2))
  echo "window ${win_w}x${win_h}, picture ${view_w}x${view_h}+${view_x}+${view_y}"
}
measure_window

# The window pixel at the middle of a text cell (the 400 text lines fill the picture).
cell_x() { echo $((view_x + ($1 * 8 + 4) * view_w / 640)); }
cell_y() { echo $((view_y + ($1 * 16 + 8) * view_h / 400)); }

move_to_cell() {
  # Two moves inside the cell, so that the window sees a motion even when the
  # X pointer is already there.
  xdotool mousemove --window "$window_id" "$(cell_x "$1")" "$(($(cell_y "$2") - 1))"
  xdotool mousemove --window "$window_id" "$(cell_x "$1")" "$(cell_y "$2")"
}

# Shot of the window, brought back to the screen's own pixels.
shoot() {
  local out=$1 height=$2
  import -window "$window_id" "$work/shots/raw.png" 2>/dev/null || return 1
  convert "$work/shots/raw.png" -crop "${view_w}x${view_h}+${view_x}+${view_y}" +repage \
    -filter point -resize "640x${height}!" "$out" 2>/dev/null
}

# Waits until the window shows the reference picture; on time-out reports
# how many pixels differ and where (in text cells), and keeps the pictures.
expect_screen() {
  local name=$1 ref="$work/ref/$1.png" height differing
  height=$(identify -format '%h' "$ref")
  local deadline=$((SECONDS + STEP_TIMEOUT))
  while [ $SECONDS -lt $deadline ]; do
    if [ -n "${2:-}" ]; then move_to_cell $POINTER_COL $POINTER_ROW; fi
    if shoot "$work/shots/$name.png" "$height" &&
       differing=$(compare -metric AE "$work/shots/$name.png" "$ref" null: 2>&1) &&
       [ "$differing" = 0 ]; then
      echo "ok: $name"
      return 0
    fi
    sleep 0.25
  done
  mkdir -p "$failures"
  cp "$work/shots/$name.png" "$failures/$name-window.png" 2>/dev/null
  cp "$ref" "$failures/$name-headless.png"
  local box
  box=$(convert "$work/shots/$name.png" "$ref" -compose difference -composite \
          -threshold 0 -format '%@' info: 2>/dev/null)
  local region=""
  if [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]]; then
    local w=${BASH_REMATCH[1]} h=${BASH_REMATCH[2]} x=${BASH_REMATCH[3]} y=${BASH_REMATCH[4]}
    local cell_h=$((height == 400 ? 16 : 1))
    if [ "$height" = 400 ]; then
      region="cells (0-based) columns $((x / 8))..$(((x + w - 1) / 8)), rows $((y / cell_h))..$(((y + h - 1) / cell_h))"
    else
      region="pixels ${w}x${h}+${x}+${y}"
    fi
  fi
  fail "$name: the window differs from the headless dump in ${differing:-?} pixels ${region:+($region)}; pictures in $failures"
}

# Keys go to the window that has the focus.
keys() { xdotool key --delay 80 "$@"; }

expect_screen 1-title
keys space
expect_screen 2-main-menu move-pointer
keys Down Down
expect_screen 3-down-down
keys Up Return
expect_screen 4-model-menu
keys Escape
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
