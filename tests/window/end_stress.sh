#!/usr/bin/env bash
# The window's end under load: the program is started again and again and
# ended by Ctrl+C, by Quit and by closing the window, while every core is
# busy; every end must give exit status 0 and no X error. Too long for
# make test; run it by hand after a change to the window's end.
#
# Usage: bash own_display.sh 1600x1200x24 bash end_stress.sh RUN_DIR BUILD_DIR [STARTS_EACH]
set -u

RUN_DIR=${1:?run folder}
BUILD_DIR=${2:?build folder}
STARTS=${3:-50}
STEP_TIMEOUT=20

source "$(dirname "$0")/window_lib.sh"
here=$(cd "$(dirname "$0")" && pwd)

# Every core busy; the busy loops are ended when the script ends.
hogs=()
stop_hogs() {
  for pid in "${hogs[@]}"; do kill "$pid" 2>/dev/null; done
  cleanup
}
trap stop_hogs EXIT
for _ in $(seq 1 "$(nproc)"); do
  (while :; do :; done) &
  hogs+=($!)
done

end_by() {
  case $1 in
    ctrl-c) keys ctrl+c ;;
    quit) keys Up Return ;;
    close) python3 "$here/close_window.py" "$window_id" || fail "cannot ask the window to close" ;;
  esac
}

# The title and the main menu as the headless program shows them: each
# start waits for both, so that every end meets the same screen.
POINTER_COL=70 POINTER_ROW=20
cat >"$work/reference.script" <<SCRIPT
idle
dump-screen $work/ref/1-title.png
key Space
idle
move $POINTER_COL $POINTER_ROW
idle
dump-screen $work/ref/2-main-menu.png
SCRIPT
KOSMODYN_PLATFORM=headless KOSMODYN_SCRIPT="$work/reference.script" \
  timeout 120 "$work/run/kosmodyn" >"$work/reference.out" 2>&1
[ -f "$work/ref/2-main-menu.png" ] || fail "the headless run left no main menu"

failed=0
for way in ctrl-c quit close; do
  for n in $(seq 1 "$STARTS"); do
    start_window >/dev/null
    expect_screen 1-title >/dev/null
    keys space
    expect_screen 2-main-menu move-pointer >/dev/null
    # The end at a moment that varies with the load.
    sleep "0.$((RANDOM % 3))"
    end_by "$way"
    deadline=$((SECONDS + 30))
    while kill -0 "$program_pid" 2>/dev/null && [ $SECONDS -lt $deadline ]; do sleep 0.02; done
    kill -0 "$program_pid" 2>/dev/null && fail "$way, start $n: the program did not end within 30 s"
    wait "$program_pid"
    status=$?
    program_pid=""
    if [ "$status" != 0 ] || grep -q "X Error" "$work/window.out"; then
      echo "FAIL: $way, start $n: exit status $status; $(grep -A4 'X Error' "$work/window.out" | tr '\n' ' ')"
      failed=$((failed + 1))
    fi
  done
  echo "$way: $STARTS starts"
done
[ "$failed" = 0 ] || fail "$failed of $((3 * STARTS)) ends failed"
echo "PASS: $((3 * STARTS)) ends, each with exit status 0 and no X error"
