#!/usr/bin/env bash
# Batch mode under KWin, whose windows our script reports: the wait follows a retitle and ends
# with code 0 once the window is destroyed or its title empties; a title that no window bears
# ends it at once with 0; --appear waits for a window to take the title.
source "$(dirname "$0")/lib.sh"
start_kwin

batch_wait_steps
real_client_steps
until_steps

step "--appear: a window takes the title later"
start_target late "Early $UNIQUE" "Late $UNIQUE"
start_dunmoral --appear 20 "Late $UNIQUE"
# It looks for the window under a window of its own; one that never took the renamed window
# would still look when the window goes, and end with 2 once the time is up.
expect_window "waiting for Late $UNIQUE"
kill -USR1 "$late_PID"
expect_window "Late $UNIQUE"
kill -TERM "$late_PID"
expect_exit "$DUNMORAL_PID" 5 0

step "two windows of one title: KWin numbers the second, the program sees the title as set"
start_target twin1 "Twin $UNIQUE"
start_target twin2 "Twin $UNIQUE"
kill -TERM "$twin1_PID"
start_dunmoral "Twin $UNIQUE"
expect_window "waiting for Twin $UNIQUE"
kill -TERM "$twin2_PID"
expect_exit "$DUNMORAL_PID" 5 0
echo PASS
