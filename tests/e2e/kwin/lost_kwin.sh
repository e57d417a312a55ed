#!/usr/bin/env bash
# KWin or the session bus goes away during a wait: the program ends with code 1 and one line of
# its own saying what it lost (KWin's name on the bus, the bus, or the compositor's connection,
# whichever it notices first), never with code 0 as if the window had closed.
source "$(dirname "$0")/lib.sh"

# ends_with_loss: the program ended with code 1 and its message about what it lost.
ends_with_loss() {
    expect_exit "$DUNMORAL_PID" 10 1
    grep -q -E "^dunmoral: lost (KWin|the session bus|the connection to the Wayland compositor) \(" \
        "$WORK/dunmoral.log" || fail "not the program's message: $(cat "$WORK/dunmoral.log")"
    echo "    $(cat "$WORK/dunmoral.log")"
}

for signal in TERM KILL; do
    step "KWin ends (SIG$signal) during a wait"
    start_kwin
    start_target "doomed_$signal" "Doomed $signal $UNIQUE"
    start_dunmoral "Doomed $signal $UNIQUE"
    expect_window "waiting for Doomed $signal $UNIQUE"
    stop_kwin "$signal"
    ends_with_loss
done

step "the session bus ends during a wait"
start_kwin
start_target orphan "Orphan $UNIQUE"
start_dunmoral "Orphan $UNIQUE"
expect_window "waiting for Orphan $UNIQUE"
# The command that the bus's session runs: its end ends the bus.
kill -TERM "$(cat "$XDG_RUNTIME_DIR/bus.address.pid")"
ends_with_loss
echo PASS
