#!/usr/bin/env bash
# The minimised batch wait loads no toolkit until the user restores its taskbar entry: the
# entry's names, class and icon; the restore shows the window where the entry stood with the
# wait's status, and Cancel works; the awaited window ending before, during and after the
# restore; a window module that is missing at the restore. With --wm under openbox (a restore
# is an activation), else on a bare X server (a restore is a client mapping the entry).
source "$(dirname "$0")/../shared/lib.sh"
: "${X11_PROBE:?path of the window-system probe}"
start_x
WM=no
[ "${1:-}" = --wm ] && { start_wm; WM=yes; }

# The toolkit (Qt, or our module that carries it) is in the process's memory map.

expect_no_toolkit() {
    ! toolkit_mapped || fail "the toolkit is loaded before the window is shown"
}

entry_window() { program_window; }

# restore WINDOW: what a user's click on the taskbar entry does.
restore() {
    if [ "$WM" = yes ]; then
        xdotool windowactivate "$1"
    else
        xdotool windowmap "$1"
    fi
}

# restore_and_expect_window ENTRY: restores it and waits for the toolkit's window.
restore_and_expect_window() {
    restore "$1"
    wait_until 20 "the restored window is shown" restored_window_shown "$1"
    toolkit_mapped || fail "a window is shown without the toolkit"
}

# absolute_place WINDOW: where its client area stands on the screen, as X,Y.
absolute_place() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
                             END { print x "," y }'
}

# focus_program: the keyboard goes to the program's window, as a click on it would do.
focus_program() {
    if [ "$WM" = yes ]; then
        activate_program
    else
        xdotool windowfocus --sync "$(program_window)"
    fi
}

status_reads_wait() {
    [[ "$(field_text "${STATUS_LINE[@]}")" =~ ^[0-9].*" waiting for $1"$ ]]
}

step "the wait runs in the entry, without the toolkit"
TITLE="Lean target $UNIQUE"
start_target target "$TITLE"
start_dunmoral "$TITLE"
expect_names "waiting for $TITLE"
wait_until 5 "the entry is iconic" is_iconic
ENTRY=$(entry_window)
[ "$(xprop -id "$ENTRY" _NET_WM_PID | sed 's/.* = //')" = "$DUNMORAL_PID" ] ||
    fail "the entry does not name the program's process"
xprop -id "$ENTRY" WM_PROTOCOLS | grep -q WM_DELETE_WINDOW || fail "the entry offers no close"
icons=$(xprop -id "$ENTRY" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | tr '\n' ' ')
[ "$icons" = "Icon (16 x 16) Icon (32 x 32) Icon (48 x 48) " ] || fail "the entry's icons: $icons"
if [ "$WM" = yes ]; then
    xprop -id "$ENTRY" _NET_WM_STATE | grep -q _NET_WM_STATE_HIDDEN || fail "the entry is not hidden"
else
    is_viewable && fail "without a window manager the entry shows as a plain window"
fi
ENTRY_CLASS=$(xprop -id "$ENTRY" WM_CLASS)
ENTRY_COMMAND=$(xprop -id "$ENTRY" WM_COMMAND)
sleep 0.3  # some ticks
expect_no_toolkit

step "restored: the toolkit's window, where the entry stood, with the wait's status"
ENTRY_PLACE=$(absolute_place "$ENTRY")
restore_and_expect_window "$ENTRY"
WINDOW=$(program_window)
xdotool search --all --pid "$DUNMORAL_PID" --classname '^dunmoral$' | grep -qx "$ENTRY" &&
    fail "the entry is still there beside the window"
[ "$(xprop -id "$WINDOW" WM_CLASS)" = "$ENTRY_CLASS" ] ||
    fail "class differs: entry $ENTRY_CLASS, window $(xprop -id "$WINDOW" WM_CLASS)"
[ "$(xprop -id "$WINDOW" WM_COMMAND)" = "$ENTRY_COMMAND" ] ||
    fail "command differs: entry $ENTRY_COMMAND, window $(xprop -id "$WINDOW" WM_COMMAND)"
[ "$(absolute_place "$WINDOW")" = "$ENTRY_PLACE" ] ||
    fail "the window stands at $(absolute_place "$WINDOW"), the entry stood at $ENTRY_PLACE"
expect_names "waiting for $TITLE"
wait_until 10 "the status shows the wait" status_reads_wait "$TITLE"

step "Cancel stops the wait, the window stays for input"
focus_program
xdotool key Return
expect_names "wait for program terminating"
running "$target_PID" || fail "the target went"
"$X11_PROBE" close "$(program_window)"
expect_exit "$DUNMORAL_PID" 5 0

step "restored during a wait asked for with options: Cancel ends it as cancelled"
start_dunmoral --timeout 600 "$TITLE"
expect_names "waiting for $TITLE"
restore_and_expect_window "$(entry_window)"
focus_program
xdotool key Return
expect_exit "$DUNMORAL_PID" 5 4

step "the awaited window ends before a restore"
start_target before "Before $UNIQUE"
start_dunmoral "Before $UNIQUE"
expect_names "waiting for Before $UNIQUE"
kill -TERM "$before_PID"
expect_exit "$DUNMORAL_PID" 5 0

step "the awaited window ends while the restore loads the toolkit"
start_target during "During $UNIQUE"
start_dunmoral "During $UNIQUE"
expect_names "waiting for During $UNIQUE"
restore "$(entry_window)"
wait_until 10 "the toolkit loads" toolkit_mapped
kill -TERM "$during_PID"
expect_exit "$DUNMORAL_PID" 10 0

step "the awaited window ends after the restore"
start_target after "After $UNIQUE"
start_dunmoral "After $UNIQUE"
expect_names "waiting for After $UNIQUE"
restore_and_expect_window "$(entry_window)"
kill -TERM "$after_PID"
expect_exit "$DUNMORAL_PID" 5 0

step "the entry's close button ends the wait as closing the window does"
start_dunmoral --timeout 600 "$TITLE"
expect_names "waiting for $TITLE"
"$X11_PROBE" close "$(entry_window)"
expect_exit "$DUNMORAL_PID" 5 4

step "the window module missing at the restore: said, and the wait goes on"
mkdir -p "$WORK/alone"
cp "$DUNMORAL" "$WORK/alone/dunmoral"
start_target alone "Alone $UNIQUE"
DUNMORAL=$WORK/alone/dunmoral start_dunmoral "Alone $UNIQUE"
expect_names "waiting for Alone $UNIQUE"
restore "$(entry_window)"
wait_until 10 "the program says why" grep -q "cannot load the window toolkit" "$WORK/dunmoral.log"
grep -q "the wait goes on" "$WORK/dunmoral.log" || fail "the message: $(cat "$WORK/dunmoral.log")"
running "$DUNMORAL_PID" || fail "the wait ended with the failed restore"
[ "$WM" = yes ] && wait_until 5 "the entry is iconic again" is_iconic
kill -TERM "$alone_PID"
expect_exit "$DUNMORAL_PID" 5 0
echo PASS
