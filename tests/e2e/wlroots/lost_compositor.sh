#!/usr/bin/env bash
# The compositor goes away, gently or at once: the program ends with code 1 and its own message,
# whichever connection notices first (its window list's or the toolkit's own), never with the
# toolkit's words or status. A race is lost only now and then, so every case runs several times.
source "$(dirname "$0")/lib.sh"
ROUNDS=${ROUNDS:-3}

# ends_cleanly PID LOG: ended with code 1 and the program's message about the compositor.
ends_cleanly() {
    local pid=$1 log=$2 code=0
    wait_until 10 "process $pid ends" ended "$pid"
    wait "$pid" || code=$?
    [ "$code" -eq 1 ] || fail "process $pid ended with code $code"
    grep -q "^dunmoral: lost the connection to the Wayland compositor" "$log" ||
        fail "not the program's message about the compositor: $(cat "$log")"
}

# stop_sway SIGNAL: ends the compositor; a new one starts afresh, with sockets of its own.
stop_sway() {
    kill "-$1" "$SWAY_PID"
    wait_until 10 "sway ends" ended "$SWAY_PID"
    { wait "$SWAY_PID" || true; } 2>/dev/null
    rm -f "$XDG_RUNTIME_DIR"/wayland-* "$XDG_RUNTIME_DIR"/sway-ipc.*
    unset WAYLAND_DISPLAY SWAYSOCK
}

for round in $(seq 1 "$ROUNDS"); do
    for signal in TERM KILL; do
        step "round $round, SIG$signal: the program during a wait"
        start_sway
        # A name of its own each time: the output of the last one would pass for this one's.
        title="Doomed $round $signal $UNIQUE"
        start_target "doomed_${round}_$signal" "$title"
        start_dunmoral "$title"
        expect_window "waiting for $title"
        stop_sway "$signal"
        ends_cleanly "$DUNMORAL_PID" "$WORK/dunmoral.log"

        step "round $round, SIG$signal: the interactive window"
        start_sway
        start_dunmoral
        expect_window "wait for program terminating"
        stop_sway "$signal"
        ends_cleanly "$DUNMORAL_PID" "$WORK/dunmoral.log"
    done
done
echo PASS
