#!/usr/bin/env bash
# KWin's window list as our script reports it, through the probe and the program: titles as
# read, the title rule's table, the active window, the watch's events, and the process and app
# id that --list, --pid and --class use.
source "$(dirname "$0")/lib.sh"
start_kwin

# title_reads LOOKUP EXPECTED: the window found by LOOKUP has the title EXPECTED as read.
title_reads() { [ "$(probe title "$1")" = "$2" ]; }

step "titles as they are read"
LONG=$(printf '€%.0s' $(seq 1 100))  # 300 bytes, 100 characters: the buffer holds them all
cases=(
    # title of the window | looked up as | read as
    "Plain $UNIQUE|PLAIN ${UNIQUE}|Plain $UNIQUE"
    "$LONG $UNIQUE|$LONG $UNIQUE|$LONG $UNIQUE"
    # Ends as KWin's own suffixes do, and is the window's title all the same.
    "Tabs (3) <2> {x} $UNIQUE)|tabs (3) <2> {X} $UNIQUE)|Tabs (3) <2> {x} $UNIQUE)"
)
for entry in "${cases[@]}"; do
    IFS='|' read -r shown lookup expected <<<"$entry"
    start_target case "$shown"
    wait_until 10 "\"$lookup\" reads \"$expected\"" title_reads "$lookup" "$expected"
    kill -TERM "$case_PID"
done
has_window "Plain" && fail "a part of a title matched"

step "the title rule's table"
source "$(dirname "$0")/../../fixtures/titles/title_rule.sh"
check_title_rule() {
    local name=$1 window=$2 wanted=$3 found=$4
    start_target rule "$window"
    expect_window "$window"
    if [ "$found" = yes ]; then
        has_window "$wanted" || fail "$name: not found"
    else
        has_window "$wanted" && fail "$name: found"
    fi
    kill -TERM "$rule_PID"
    expect_exit "$rule_PID" 5 0
}
title_rule_cases check_title_rule

step "the watch reports a new title and the end, without polling"
start_target watched "Watched $UNIQUE" "Renamed $UNIQUE"
probe watch "Watched $UNIQUE" >"$WORK/watch.log" 2>&1 &
WATCH_PID=$!
started "$WATCH_PID"
wait_until 10 "the probe watches" grep -q watching "$WORK/watch.log"
kill -USR1 "$watched_PID"
wait_until 10 "the new title reported" grep -q -x "title Renamed $UNIQUE" "$WORK/watch.log"
kill -TERM "$watched_PID"
wait_until 10 "the end reported" grep -q -x gone "$WORK/watch.log"
expect_exit "$WATCH_PID" 5 0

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
