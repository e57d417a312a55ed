#!/usr/bin/env bash
# The interactive window under a Wayland compositor: its title is its taskbar text; Capture takes
# the window activated after the switch; Start waits for it until it closes. A batch wait's
# window, which sway shows and focuses rather than minimise, takes no keystroke as a command
# until it is clicked into.
source "$(dirname "$0")/lib.sh"
start_sway

FIRST="First capture target $UNIQUE"
SECOND="Second capture target $UNIQUE"
start_target first "$FIRST"
start_target second "$SECOND"
start_dunmoral
expect_window "wait for program terminating"

# switch_to TITLE: the window bearing TITLE becomes the active one, as after a click on it.
switch_to() {
    focus "$1"
    wait_until 10 "\"$1\" activated" eval "[ \"\$(probe foreground)\" = '$1' ]"
}

step "Capture, then switch to a window and back: the last one switched to wins"
switch_to "wait for program terminating"
type_keys -M alt c -m alt
for title in "$FIRST" "$SECOND"; do
    switch_to "$title"
    # The program takes the active window from its queue once it has lost the focus; nothing
    # outside shows when it has, so it is given a moment before the focus comes back to it.
    sleep 0.5
    switch_to "wait for program terminating"
done

step "OK ends the mode, Start waits for the captured window"
type_keys -M alt o -m alt
type_keys -M alt s -m alt
expect_window "waiting for $SECOND"
kill -TERM "$second_PID"
expect_exit "$DUNMORAL_PID" 5 0
step "a batch wait's window takes no key typed for another program"
start_target typed "Typed $UNIQUE"
start_dunmoral "Typed $UNIQUE"
expect_window "waiting for Typed $UNIQUE"
switch_to "waiting for Typed $UNIQUE"
type_keys -k Return
type_keys " "
type_keys -k Escape
type_keys -M alt c -m alt
# Were they taken, Cancel would have ended the wait at once; the keys come before the close.
sleep 0.5
running "$DUNMORAL_PID" || fail "a key ended the wait: $(cat "$WORK/dunmoral.log")"
kill -TERM "$typed_PID"
expect_exit "$DUNMORAL_PID" 5 0
echo PASS
