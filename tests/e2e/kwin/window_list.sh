#!/usr/bin/env bash
# KWin's window list as our script reports it, through the probe and the program: titles as
# read, the title rule's table, the active window, the watch's events, and the process and app
# id that --list, --pid and --class use.
source "$(dirname "$0")/lib.sh"
start_kwin

# Ends as KWin's own suffixes do, and is the window's title all the same.
window_list_steps "Tabs (3) <2> {x} $UNIQUE)|tabs (3) <2> {X} $UNIQUE)|Tabs (3) <2> {x} $UNIQUE)"

step "the active window: KWin activates each new window, and the one before when it goes"
start_target first "First $UNIQUE"
wait_until 10 "\"First $UNIQUE\" active" eval "[ \"\$(probe foreground)\" = 'First $UNIQUE' ]"
start_target second "Second $UNIQUE"
wait_until 10 "\"Second $UNIQUE\" active" eval "[ \"\$(probe foreground)\" = 'Second $UNIQUE' ]"
kill -TERM "$second_PID"
wait_until 10 "\"First $UNIQUE\" active again" \
    eval "[ \"\$(probe foreground)\" = 'First $UNIQUE' ]"

step "--list names the process and the app id; --pid and --class find the window, never ours"
APP_ID="org.example.Editor$UNIQUE"
start_target editor --app-id "$APP_ID" "Notes $UNIQUE"
as_user "$WORK/bin/dunmoral" --list --class "${APP_ID,,}" >"$WORK/out" 2>"$WORK/err" ||
    fail "--list --class: $(cat "$WORK/err")"
grep -q -x -P "0x[0-9a-f]{8}\t$editor_PID\t\Q$APP_ID\E\tNotes \Q$UNIQUE\E" "$WORK/out" &&
    [ "$(wc -l <"$WORK/out")" -eq 1 ] || fail "--list --class printed: $(cat "$WORK/out")"
[ "$(cat "$WORK/err")" = "dunmoral: window system: kwin" ] || fail "--list said: $(cat "$WORK/err")"
start_dunmoral --pid "$editor_PID"
expect_window "waiting for Notes $UNIQUE"
# KWin names the app id of our window: no Dunmoral lists another's.
code=0
as_user "$WORK/bin/dunmoral" --list -m substring "waiting for Notes" >"$WORK/out" 2>&1 || code=$?
[ "$code" -eq 2 ] || fail "--list found our own window: $(cat "$WORK/out")"
kill -TERM "$editor_PID"
expect_exit "$DUNMORAL_PID" 5 0
echo PASS
