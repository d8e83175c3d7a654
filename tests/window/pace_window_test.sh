#!/usr/bin/env bash
# The window keeps the emulated machine's pace: a run from the command line
# takes the duration that the MODEL screen predicts, measured from the title's
# first "step" to the end of the program (less the run's 0.9 s wait after the
# last step and the program's end); P names its picture in the title;
# Ctrl+F12 speeds the rest of a run up; the
# window sleeps during a run and in a waiting menu instead of spinning (CPU
# time from the scheduler against the wall clock, and its wake-ups).
#
# Usage: bash pace_window_test.sh RUN_DIR BUILD_DIR   (under an X server: own_display.sh, xvfb-run or a desktop)
set -u

RUN_DIR=${1:?run folder}
BUILD_DIR=${2:?build folder}
STEP_TIMEOUT=30
AFTER_LAST_STEP_S=0.9
PROGRAM_END_S=2.042

source "$(dirname "$0")/window_lib.sh"

# Seconds from the moment seen_us to the end of the program, less its ends.
run_seconds_since() {
  python3 -c "print(($ended_us - $1) / 1e6 - $AFTER_LAST_STEP_S - $PROGRAM_END_S)"
}

# CPU share (per cent of a core) over the next SECONDS of wall time.
cpu_share_over() {
  local cpu_before wall_before
  cpu_before=$(cpu_us) wall_before=$(now_us)
  sleep "$1"
  python3 -c "print(($(cpu_us) - $cpu_before) / ($(now_us) - $wall_before) * 100)"
}

# The times the program went to sleep and was woken (the scheduler's count).
wakes() { awk '/^voluntary_ctxt_switches/ { print $2 }' "/proc/$program_pid/status"; }

make_set() {
  "$BUILD_DIR/sim-record" "$work/run/$1.SIM" --from "$work/run/DEFAULT.SIM" "${@:2}" || fail "cannot write $1.SIM"
}

# A whole run from the command line: NAME, the speed the title shows, the
# predicted seconds and a description. The run must take its prediction
# within 1%, and use far less than a core (it sleeps between its frames
# instead of spinning).
timed_run() {
  local name=$1 speed=$2 expected=$3 what=$4 begun share measured
  start_window "$work/run/$name"
  await_title " - $name\\.SIM - step [0-9]+ of [0-9]+ - speed $speed%\$" 30
  begun=$seen_us
  share=$(cpu_share_over 4)
  await_exit 60
  measured=$(run_seconds_since "$begun")
  echo "$what: predicted $expected s, measured $measured s; CPU: $share% of a core"
  within "$measured" "$expected" 0.01 || fail "$what took $measured s instead of the predicted $expected s"
  less_than "$share" 50 || fail "$what used $share% of a core"
}

# --- the default set, 300 of its 1968 steps at the built-in index 1000: 13.5 s -----
make_set SHORT steps=300
timed_run SHORT 100 "$(predicted_seconds 300 442 1000 0 0)" "the default set, 300 steps"

# --- Ctrl+F12 three times: 125%, 156%, 195% for the rest of the run -----------------
make_set FASTER steps=400
start_window "$work/run/FASTER"
await_title ' - step [3-9][0-9] of 400' 30
keys ctrl+F12 ctrl+F12 ctrl+F12
await_title ' - step [0-9]+ of 400 - speed 195%$' 5
[[ $seen_title =~ step\ ([0-9]+)\ of ]] || fail "no step in '$seen_title'"
step_then=${BASH_REMATCH[1]}
await_exit 60
expected=$(predicted_seconds $((400 - step_then)) 442 1954 0 0)
measured=$(run_seconds_since "$seen_us")
echo "after Ctrl+F12 three times at step $step_then: predicted $expected s, measured $measured s"
within "$measured" "$expected" 0.02 || fail "the rest of the run took $measured s instead of $expected s"

# --- 2 x 5460 particles in tails at index 32767: 8.1 s -------------------------------
make_set LARGE steps=300 distribution=random random1=5460 random2=5460 display=tails
write_index 32767
timed_run LARGE 3277 "$(predicted_seconds 300 10920 32767 1 0)" "2 x 5460 in tails at 32767, 300 steps"
rm -f "$work/run/KOSMODYN.KNF"

# --- P saves a picture, and the title names it for a few seconds ------------------
# (a key during a run keeps the program after it: Ctrl+C ends it)
start_window "$work/run/SHORT"
await_title ' - step [0-9]+ of 300' 30
keys p
await_title ' - step [0-9]+ of 300 - speed 100% - saved [0-9]{8}\.PCX$' 5
saved=${seen_title##* }
[ -f "$work/run/$saved" ] || fail "the title names $saved, which is not in the run folder"
echo "ok: the title says '$seen_title'"
keys ctrl+c
await_exit 10

# --- a waiting menu wakes only for input and the blinking cursor's edges ----------
# (3.75 a second; a poll with a 10 ms timeout woke it about 93 times a second)
start_window
sleep 7  # the title's fades (6.4 s) take no keys
keys space
sleep 2
wakes_before=$(wakes)
share=$(cpu_share_over 10)
wakes_per_second=$(( ($(wakes) - wakes_before) / 10 ))
echo "waiting main menu: $share% of a core, $wakes_per_second wake-ups a second"
[ "$wakes_per_second" -le 15 ] || fail "the waiting menu woke $wakes_per_second times a second"
keys Up Return
await_exit 10
echo "PASS"
