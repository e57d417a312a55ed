#!/usr/bin/env bash
# The X server goes away during a wait: the program ends with its own message and exit code,
# never by a signal (a crash or an abort), nor through the toolkit's handler.
source "$(dirname "$0")/../shared/lib.sh"
: "${X11_PROBE:?path of the window-system probe}"

# ends_cleanly PID LOG: ended with code 1 and the program's message about the connection.
ends_cleanly() {
    local pid=$1 log=$2 code=0
    wait_until 10 "process $pid ends" ended "$pid"
    wait "$pid" || code=$?
    [ "$code" -eq 1 ] || fail "process $pid ended with code $code"
    grep -q -x "dunmoral: lost the connection to the X display" "$log" ||
        fail "not the program's message about the lost display: $(cat "$log")"
}

# The toolkit's connection usually notices first, so the service's own is tried alone too.
step "the window-system service alone"
start_x
start_target target "Doomed display $UNIQUE"
"$X11_PROBE" poll "$target_ID" >"$WORK/probe.log" 2>&1 &
PROBE_PID=$!
started "$PROBE_PID"
wait_until 10 "the probe polls" grep -q polling "$WORK/probe.log"
kill -TERM "$X_PID"
ends_cleanly "$PROBE_PID" "$WORK/probe.log"
wait_until 10 "the first X server ends" ended "$X_PID"

step "the program during a wait"
start_x
start_target waited "Doomed display $UNIQUE"
start_dunmoral "Doomed display $UNIQUE"
expect_names "waiting for Doomed display $UNIQUE"
kill -TERM "$X_PID"
ends_cleanly "$DUNMORAL_PID" "$WORK/dunmoral.log"
wait_until 10 "the second X server ends" ended "$X_PID"

step "the interactive window"
start_x
start_dunmoral
expect_names "wait for program terminating"
kill -TERM "$X_PID"
ends_cleanly "$DUNMORAL_PID" "$WORK/dunmoral.log"
echo PASS
