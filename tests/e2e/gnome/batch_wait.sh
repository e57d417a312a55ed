#!/usr/bin/env bash
# Batch mode under GNOME Shell, which shows its windows to our extension alone: the program's
# window reads "waiting for " and the title, follows a retitle, and the program ends with code 0
# once the window is destroyed or its title empties; a title that no window bears ends it at
# once; --list names the window's process and class; the focus follows the Shell's.
# Strict from the first line: a helper file that cannot be read fails the test.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
start_gnome

batch_wait_steps
real_client_steps
until_steps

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
