#!/usr/bin/env bash
# Batch mode: waits iconic, names follow the target's title, ends with code 0 once the target
# is destroyed or untitled. With --wm under openbox, else on a bare X server.
source "$(dirname "$0")/../shared/lib.sh"
start_x
[ "${1:-}" = --wm ] && start_wm

step "the target is destroyed"
TITLE="Batch target $UNIQUE"
start_target target "$TITLE" "Renamed target $UNIQUE"
# The lookup ignores letter case; the first check shows the window's own title.
start_dunmoral "${TITLE^^}"
expect_names "waiting for $TITLE"
wait_until 5 "the program is iconic" is_iconic
kill -USR1 "$target_PID"
expect_names "waiting for Renamed target $UNIQUE"
running "$DUNMORAL_PID" || fail "the program ended while the target lives"
kill -TERM "$target_PID"
expect_exit "$DUNMORAL_PID" 5 0

step "a target that rewrites its title every millisecond is still followed to its end"
start_target flood --flood "Flood $UNIQUE" "Flood renamed $UNIQUE"
start_dunmoral "Flood $UNIQUE"
expect_names "waiting for Flood $UNIQUE"
kill -USR1 "$flood_PID"
expect_names "waiting for Flood renamed $UNIQUE"
kill -TERM "$flood_PID"
expect_exit "$DUNMORAL_PID" 5 0

step "the target empties its title"
start_target emptied "Emptied $UNIQUE"
start_dunmoral "Emptied $UNIQUE"
expect_names "waiting for Emptied $UNIQUE"
kill -USR2 "$emptied_PID"
expect_exit "$DUNMORAL_PID" 5 0

step "a title in UTF-8 holding Qt's modified mark"
TITLE="Straße [*] № $UNIQUE"
start_target utf8 "$TITLE"
start_dunmoral "$TITLE"
wait_until 10 "names read the title" sh -c \
    "xprop -id \$(xdotool search --all --pid $DUNMORAL_PID --classname '^dunmoral\$' | head -n 1) \
     _NET_WM_NAME _NET_WM_ICON_NAME | grep -c -F 'waiting for $TITLE' | grep -qx 2"
kill -TERM "$utf8_PID"
expect_exit "$DUNMORAL_PID" 5 0

step "a program that sets only WM_NAME in ISO 8859-1"
start_target legacy --legacy-name "$(printf 'Caf\xe9 %s' "$UNIQUE")"
start_dunmoral "Café $UNIQUE"
wait_until 10 "the wait runs" sh -c \
    "xprop -id \$(xdotool search --all --pid $DUNMORAL_PID --classname '^dunmoral\$' | head -n 1) \
     _NET_WM_NAME | grep -q -F 'waiting for Café $UNIQUE'"
kill -TERM "$legacy_PID"
expect_exit "$DUNMORAL_PID" 5 0
echo PASS
