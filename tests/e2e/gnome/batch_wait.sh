#!/usr/bin/env bash
# Batch mode under GNOME Shell, which shows its windows to our extension alone: the program's
# window reads "waiting for " and the title, follows a retitle, and the program ends with code 0
# once the window is destroyed or its title empties; a title that no window bears ends it at
# once; --list names the window's process and class; the focus follows the Shell's.
# Strict from the first line: a helper file that cannot be read fails the test.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
start_gnome

step "the target is destroyed"
TITLE="Batch target $UNIQUE"
start_target target "$TITLE" "Renamed target $UNIQUE"
# The lookup ignores letter case; the first check shows the window's own title.
start_dunmoral "${TITLE^^}"
expect_window "waiting for $TITLE"
kill -USR1 "$target_PID"
expect_window "waiting for Renamed target $UNIQUE"
running "$DUNMORAL_PID" || fail "the program ended while the target lives"
kill -TERM "$target_PID"
expect_exit "$DUNMORAL_PID" 5 0

step "the target empties its title"
start_target emptied "Emptied $UNIQUE"
start_dunmoral "Emptied $UNIQUE"
expect_window "waiting for Emptied $UNIQUE"
kill -USR2 "$emptied_PID"
expect_exit "$DUNMORAL_PID" 5 0
kill -TERM "$emptied_PID"

step "no window bears the title"
start_dunmoral "Nobody's title $UNIQUE"
expect_exit "$DUNMORAL_PID" 5 0
has_window "waiting for Nobody's title $UNIQUE" && fail "a window was shown for a title not found"

step "--list names the window's process and class"
start_target listed "Listed $UNIQUE"
as_user "$WORK/bin/dunmoral" --list -m substring "Listed $UNIQUE" >"$WORK/list.out" ||
    fail "--list ended with $?"
[ "$(cut -f 2- "$WORK/list.out")" = "$listed_PID	dunmoral-target	Listed $UNIQUE" ] ||
    fail "--list printed: $(cat "$WORK/list.out")"

step "the focus follows the Shell's"
# The Shell gives a new window the focus, and the one before it when that window closes.
start_target front "Front $UNIQUE"
wait_until 10 "the new window in front" eval "[ \"\$(probe foreground)\" = 'Front $UNIQUE' ]"
kill -TERM "$front_PID"
wait_until 10 "the window before it in front" eval "[ \"\$(probe foreground)\" = 'Listed $UNIQUE' ]"
echo PASS
