#!/usr/bin/env bash
# The interactive window driven with xdotool under openbox: type, Enter starts, Cancel stops,
# the target's end or closing the window through the window manager ends it with code 0.
source "$(dirname "$0")/../shared/lib.sh"
start_x
start_wm

TITLE="Interactive target $UNIQUE"

# Alt+F4, which the window manager turns into a close of the active window, sent while the
# program's window is the active one: a key that comes before the window is ready for it is
# lost (under the sanitizers, on a busy machine), so it is sent again, never to another window.
close_program_by_keys() {
    local attempt
    for attempt in 1 2 3 4 5; do
        is_active_and_viewable && xdotool key alt+F4
        local deadline=$((SECONDS + 2))
        while [ "$SECONDS" -lt "$deadline" ]; do
            ended "$DUNMORAL_PID" && return
            sleep 0.05
        done
    done
}

start_target target "$TITLE"

step "a title that no window bears"
start_dunmoral
expect_names "wait for program terminating"
# Fixed size: the window manager offers neither resizing nor maximising, but minimising.
actions=$(xprop -id "$(program_window)" _NET_WM_ALLOWED_ACTIONS)
case $actions in
    *MAXIMIZE* | *RESIZE*) fail "the window can be resized or maximised: $actions" ;;
    *MINIMIZE*) ;;
    *) fail "the window cannot be minimised: $actions" ;;
esac
activate_program
xdotool mousemove --window "$(program_window)" "${TITLE_FIELD[@]}" click 1
xdotool type --delay 10 "Missing $UNIQUE"
expect_field status "Missing $UNIQUE not found"
xdotool key Return  # Start is disabled: nothing happens

step "type the title and press Enter"
xdotool mousemove --window "$(program_window)" "${TITLE_FIELD[@]}" click 1 key ctrl+a
xdotool type --delay 10 "$TITLE"
xdotool key Return
expect_names "waiting for $TITLE"

step "Cancel"
xdotool key Return  # the same button now reads Cancel
expect_names "wait for program terminating"
expect_field status "waiting for input"

step "Start again, then the target goes"
xdotool key Return
expect_names "waiting for $TITLE"
kill -TERM "$target_PID"
expect_exit "$DUNMORAL_PID" 5 0

step "closing the idle window through the window manager"
start_dunmoral
expect_names "wait for program terminating"
activate_program
close_program_by_keys
expect_exit "$DUNMORAL_PID" 10 0

step "restoring the iconic window during a wait, then closing it"
start_target second "Second target $UNIQUE"
start_dunmoral "Second target $UNIQUE"
expect_names "waiting for Second target $UNIQUE"
wait_until 5 "the program is iconic" is_iconic
# The entry is replaced by the toolkit's window, which takes the focus once shown.
xdotool windowactivate "$(program_window)"
wait_until 10 "the window is shown and active" is_active_and_viewable
# The close goes to the window, not to an entry on its way out.
wait_until 10 "the entry has gone" eval \
    '[ "$(xdotool search --all --pid "$DUNMORAL_PID" --classname "^dunmoral\$" | wc -l)" -eq 1 ]'
wait_until 10 "the window is active" is_active_and_viewable
close_program_by_keys
expect_exit "$DUNMORAL_PID" 10 0
running "$second_PID" || fail "the target went with the program"
echo PASS
