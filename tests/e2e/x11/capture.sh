#!/usr/bin/env bash
# Capture: with capture mode on, switching to another program's window takes its title into
# the title field; the last switch wins; Start stays disabled until OK ends the mode.
source "$(dirname "$0")/../shared/lib.sh"
start_x
start_wm

FIRST="First capture target $UNIQUE"
SECOND="Second capture target $UNIQUE"
start_target first "$FIRST"
start_target second "$SECOND"
start_dunmoral
expect_names "wait for program terminating"
CAPTURE_BUTTON=(304 96)

# capture_from WINDOW TITLE: switches to WINDOW and back until the title field reads TITLE.
# The program takes the active window from its queue once it has lost the focus, and nothing
# outside shows when it has. The toolkit takes no focus loss that is undone at once for one (on
# an idle machine the switch back comes within its grace), and on a busy machine the focus may
# come back before the program has read the active window: the target holds the focus a little
# longer at every attempt.
capture_from() {
    local attempt deadline
    for attempt in 1 2 3 4 5; do
        xdotool windowactivate --sync "$1"
        sleep "0.$((attempt * 2 - 1))"
        activate_program
        deadline=$((SECONDS + 3))
        until field_reads title "$2" >/dev/null 2>&1; do
            [ "$SECONDS" -lt "$deadline" ] || continue 2
            sleep 0.02
        done
        return 0
    done
    fail "after five switches the title field does not read \"$2\""
}

step "Capture, then switch to a window"
activate_program
xdotool mousemove --window "$(program_window)" "${CAPTURE_BUTTON[@]}" click 1
expect_field status "please click on target window"
capture_from "$first_ID" "$FIRST"

step "switch to another window: the last one wins"
capture_from "$second_ID" "$SECOND"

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
