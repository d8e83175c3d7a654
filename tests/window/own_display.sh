#!/usr/bin/env bash
# Runs a command under an X server of its own: Xvfb picks a free display
# itself (-displayfd), so that window tests side by side, and other servers
# on the machine, never race for a number as xvfb-run -a can.
# Usage: own_display.sh WIDTHxHEIGHTxDEPTH COMMAND...
set -u
screen=$1
shift
folder=$(mktemp -d "${TMPDIR:-/tmp}/kosmodyn-xvfb.XXXXXX")
mkfifo "$folder/display"
# -noreset: by default the server resets whenever its last client leaves,
# and a program that connects at that moment (as a test's xdotool or
# xwininfo call ends) is turned away and finds no display.
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$folder/display" >"$folder/xvfb.log" 2>&1 &
xvfb_pid=$!
stop_server() {
  kill "$xvfb_pid" 2>/dev/null
  wait "$xvfb_pid" 2>/dev/null
  rm -rf "$folder"
}
trap stop_server EXIT
# The server writes its number once it accepts clients; an end without it
# leaves the read empty.
number=""
read -r -t 30 number <"$folder/display"
if [ -z "$number" ]; then
  echo "FAIL: Xvfb did not start"
  cat "$folder/xvfb.log"
  exit 1
fi
DISPLAY=:$number "$@"
