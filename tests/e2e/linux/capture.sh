#!/usr/bin/env bash
# Capture: with capture mode on, switching to another program's window takes its title into
# the title field; the last switch wins; Start stays disabled until OK ends the mode.
source "$(dirname "$0")/lib.sh"
start_x
start_wm

FIRST="First capture target $UNIQUE"
SECOND="Second capture target $UNIQUE"
start_target first "$FIRST"
start_target second "$SECOND"
start_dunmoral
expect_names "wait for program terminating"
CAPTURE_BUTTON=(304 96)

step "Capture, then switch to a window"
activate_program
xdotool mousemove --window "$(program_window)" "${CAPTURE_BUTTON[@]}" click 1
expect_field status "please click on target window"
xdotool windowactivate --sync "$first_ID"
activate_program
expect_field title "$FIRST"

step "switch to another window: the last one wins"
xdotool windowactivate --sync "$second_ID"
activate_program
expect_field title "$SECOND"

step "Enter does not start while capturing; OK ends the mode"
xdotool key Return
xdotool mousemove --window "$(program_window)" "${CAPTURE_BUTTON[@]}" click 1
# The title field is read after Enter and OK were handled, and no wait has started.
expect_field title "$SECOND"
has_names "wait for program terminating" || fail "Enter started a wait while capturing"

step "Start waits for the captured window"
xdotool key Return
expect_names "waiting for $SECOND"
kill -TERM "$second_PID"
expect_exit "$DUNMORAL_PID" 5 0
echo PASS
