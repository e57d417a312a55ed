#!/usr/bin/env bash
# Batch mode under a Wayland compositor: the program's own window reads "waiting for " and the
# title, follows a retitle, and the program ends with code 0 once the window is destroyed or its
# title empties; a title that no window bears ends it at once; without any display it ends
# with code 1 and says why; where the window toolkit cannot start (its platform plugin missing),
# the wait goes on without a window and says so once, and the interactive window ends with 1.
source "$(dirname "$0")/lib.sh"

step "neither a Wayland compositor nor an X display"
for display in "" "wayland-none"; do
    as_user WAYLAND_DISPLAY="$display" "$WORK/bin/dunmoral" "Some title" >"$WORK/dunmoral.log" 2>&1 &&
        fail "the program ran without a display"
    grep -q "cannot open a Wayland or X display" "$WORK/dunmoral.log" ||
        fail "no message: $(cat "$WORK/dunmoral.log")"
done

start_sway

batch_wait_steps
real_client_steps
until_steps

step "no platform of the toolkit can start: the wait goes on without a window"
start_target nowindow "No window wait $UNIQUE"
as_user QT_QPA_PLATFORM=no-such-platform "$WORK/bin/dunmoral" "No window wait $UNIQUE" \
    >"$WORK/dunmoral.log" 2>&1 &
DUNMORAL_PID=$!
started "$DUNMORAL_PID"
wait_until 10 "the program says the wait goes on" \
    grep -q "^dunmoral: the wait goes on without a window (no Qt platform can start here" \
    "$WORK/dunmoral.log"
has_window "waiting for No window wait $UNIQUE" && fail "a window was shown"
running "$DUNMORAL_PID" || fail "the wait ended: $(cat "$WORK/dunmoral.log")"
kill "$nowindow_PID"
expect_exit "$DUNMORAL_PID" 5 0
[ "$(grep -c . "$WORK/dunmoral.log")" -eq 1 ] || fail "more than one line: $(cat "$WORK/dunmoral.log")"

step "no platform of the toolkit can start: the interactive window ends with 1"
code=0
as_user QT_QPA_PLATFORM=no-such-platform "$WORK/bin/dunmoral" >"$WORK/dunmoral.log" 2>&1 ||
    code=$?
[ "$code" -eq 1 ] || fail "exit code $code: $(cat "$WORK/dunmoral.log")"
grep -q "^dunmoral: cannot show the window (no Qt platform can start here" "$WORK/dunmoral.log" ||
    fail "no message: $(cat "$WORK/dunmoral.log")"
echo PASS
