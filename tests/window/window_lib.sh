# What the window tests share: a work folder with a copy of the run folder,
# the window's picture area, shots brought back to the screen's own pixels,
# and the wait for a picture that must equal a headless dump.
# Sourced by the tests; expects RUN_DIR, BUILD_DIR and STEP_TIMEOUT.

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
[ -n "${DISPLAY:-}" ] || fail "no DISPLAY (run it under own_display.sh or xvfb-run)"
[ -x "$RUN_DIR/kosmodyn" ] || fail "no program in $RUN_DIR"

mkdir -p "$work/run" "$work/ref" "$work/shots"
cp -a "$RUN_DIR"/. "$work/run/" || fail "cannot copy $RUN_DIR"


# Starts the program in the window with the given arguments and waits for it.
start_window() {
  export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-x11}
  "$work/run/kosmodyn" "$@" >"$work/window.out" 2>&1 &
  program_pid=$!
  window_id=$(timeout 20 xdotool search --sync --onlyvisible --name '^Kosmodyn( - |$)' 2>/dev/null | head -n 1)
  [ -n "$window_id" ] || fail "the window did not appear within 20 s"
  timeout 10 xdotool windowfocus --sync "$window_id" || fail "the window did not take the focus"
  measure_window
}

# The window's scaling: sharp (the default: whole multiples k of 640x480,
# the text screen's 400 lines k * 480 / 400 window lines each, centred with
# black borders) or fill (the largest 4:3 area, both screens stretched to it).
# Alt+F12 switches; a test that presses it sets SCALING to match.
SCALING=sharp

# Sets view_x, view_y, view_w, view_h: the place of a screen of $1 lines.
place_picture() {
  local lines=$1 k=$((win_w / 640 < win_h / 480 ? win_w / 640 : win_h / 480))
  if [ "$SCALING" = sharp ] && [ "$k" -ge 1 ]; then
    view_w=$((640 * k)) view_h=$((lines * (k * 480 / lines)))
  elif [ $((win_w * 3)) -le $((win_h * 4)) ]; then
    view_w=$win_w view_h=$((win_w * 3 / 4))
  else
    view_w=$((win_h * 4 / 3)) view_h=$win_h
  fi
  view_x=$(((win_w - view_w) / 2)) view_y=$(((win_h - view_h) / 2))
}

measure_window() {
  eval "$(xdotool getwindowgeometry --shell "$window_id")"
  win_w=$WIDTH win_h=$HEIGHT
  place_picture 480
  echo "window ${win_w}x${win_h}, $SCALING, graphics ${view_w}x${view_h}+${view_x}+${view_y}"
}

# The window pixel at the middle of a text cell.
cell_x() { place_picture 400; echo $((view_x + ($1 * 8 + 4) * view_w / 640)); }
cell_y() { place_picture 400; echo $((view_y + ($1 * 16 + 8) * view_h / 400)); }

move_to_cell() {
  # Two moves inside the cell, so that the window sees a motion even when the
  # X pointer is already there.
  xdotool mousemove --window "$window_id" "$(cell_x "$1")" "$(($(cell_y "$2") - 1))"
  xdotool mousemove --window "$window_id" "$(cell_x "$1")" "$(cell_y "$2")"
}

# Shot of the window, brought back to the screen's own pixels.
shoot() {
  local out=$1 height=$2
  place_picture "$height"
  import -window "$window_id" "$work/shots/raw.png" 2>/dev/null || return 1
  convert "$work/shots/raw.png" -crop "${view_w}x${view_h}+${view_x}+${view_y}" +repage \
    -filter point -resize "640x${height}!" "$out" 2>/dev/null
}

# The window outside the picture of a screen of $1 lines is black (nothing
# left of an earlier place or scaling).
expect_black_borders() {
  place_picture "$1"
  import -window "$window_id" "$work/shots/borders.png" 2>/dev/null || fail "no shot of the window"
  local brightest
  brightest=$(convert "$work/shots/borders.png" -fill black \
    -draw "rectangle $view_x,$view_y $((view_x + view_w - 1)),$((view_y + view_h - 1))" -format '%[fx:maxima]' info:)
  [ "$brightest" = 0 ] || fail "the window is not black around the picture ($SCALING, ${win_w}x${win_h})"
  echo "ok: black borders"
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


# --- the clock: CPU time of the program and the emulated machine's speed ------

# CPU time the program has used so far, in microseconds (user and system,
# from the scheduler's count in nanoseconds).
cpu_us() { echo $(( $(cut -d' ' -f1 "/proc/$program_pid/schedstat") / 1000 )); }
now_us() { echo $(( $(date +%s%N) / 1000 )); }

# KOSMODYN.KNF with the built-in colours and the given performance index.
write_index() {
  python3 -c "import sys; sys.stdout.buffer.write(bytes([0x5E,0x5E,0x30,0x5B]) + int(sys.argv[1]).to_bytes(2,'little'))" \
    "$1" >"$work/run/KOSMODYN.KNF" || fail "cannot write KOSMODYN.KNF"
}

# The predicted duration of a run in seconds, by the MODEL screen's formula:
# steps, particles, index, tails (0/1), small distance (0/1).
predicted_seconds() {
  python3 -c "
import sys
steps, particles, index, tails, small = map(int, sys.argv[1:])
s = (steps * 0.000100875 * particles + steps * 0.000420748) * 1000.0 / index
if small: s *= 1.10509
if tails: s /= 1.2405
print(f'{s:.4f}')" "$@"
}

# Waits until the window's title matches the pattern (grep -E), for at most
# the given seconds; sets seen_us to the moment (now_us) and seen_title.
await_title() {
  local pattern=$1 limit=$2 deadline
  deadline=$((SECONDS + limit))
  while [ $SECONDS -lt $deadline ]; do
    seen_title=$(xdotool getwindowname "$window_id" 2>/dev/null)
    if echo "$seen_title" | grep -Eq -- "$pattern"; then
      seen_us=$(now_us)
      return 0
    fi
    sleep 0.02
  done
  fail "the title did not show '$pattern' within $limit s (it says '$seen_title')"
}

# Waits for the program to end by itself; sets ended_us to the moment.
await_exit() {
  local limit=$1 deadline
  deadline=$((SECONDS + limit))
  while kill -0 "$program_pid" 2>/dev/null; do
    [ $SECONDS -lt $deadline ] || fail "the program did not end within $limit s"
    sleep 0.01
  done
  ended_us=$(now_us)
  wait "$program_pid" 2>/dev/null
  program_pid=""
}

# Whether the measured value lies within the relative tolerance of the
# expected one: within A B TOLERANCE (0.01 is 1%).
within() {
  python3 -c "import sys; a, b, t = map(float, sys.argv[1:]); sys.exit(0 if abs(a - b) <= t * b else 1)" "$@"
}
less_than() { python3 -c "import sys; a, b = map(float, sys.argv[1:]); sys.exit(0 if a < b else 1)" "$@"; }
