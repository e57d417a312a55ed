#!/usr/bin/env bash
# The Wayland window-system service against real windows, through the probe: the lookup, the
# title as read (made valid UTF-8), the long-title table, the foreground window, the watch's events, and the
# compositor's end.
source "$(dirname "$0")/lib.sh"
start_sway

# title_reads LOOKUP EXPECTED: the window found by LOOKUP has the title EXPECTED as read.
title_reads() { [ "$(probe title "$1")" = "$2" ]; }

step "titles as they are read"
EURO=€
LONG=$(printf "$EURO%.0s" $(seq 1 100))  # 300 bytes, 100 characters: the buffer holds them all
REPLACED="Bad $(printf '\xef\xbf\xbd\xef\xbf\xbd') title $UNIQUE"
cases=(
    # title of the window | looked up as | read as
    "Plain $UNIQUE|PLAIN ${UNIQUE}|Plain $UNIQUE"
    "$LONG $UNIQUE|$LONG $UNIQUE|$LONG $UNIQUE"
    "$(printf 'Bad \xff\xfe title') $UNIQUE|$REPLACED|$REPLACED"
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
as_user "$WORK/bin/dunmoral_wayland_probe" watch "Watched $UNIQUE" >"$WORK/watch.log" 2>&1 &
WATCH_PID=$!
started "$WATCH_PID"
wait_until 10 "the probe watches" grep -q watching "$WORK/watch.log"
kill -USR1 "$watched_PID"
wait_until 10 "the new title reported" grep -q -x "title Renamed $UNIQUE" "$WORK/watch.log"
kill -TERM "$watched_PID"
wait_until 10 "the end reported" grep -q -x gone "$WORK/watch.log"
expect_exit "$WATCH_PID" 5 0

step "the foreground window is the activated one"
start_target first "First $UNIQUE"
start_target second "Second $UNIQUE"
for title in "First $UNIQUE" "Second $UNIQUE" "First $UNIQUE"; do
    focus "$title"
    wait_until 10 "\"$title\" in the foreground" eval "[ \"\$(probe foreground)\" = '$title' ]"
done

step "the compositor goes away during a watch"
as_user "$WORK/bin/dunmoral_wayland_probe" watch "First $UNIQUE" >"$WORK/lost.log" 2>&1 &
LOST_PID=$!
started "$LOST_PID"
wait_until 10 "the probe watches" grep -q watching "$WORK/lost.log"
kill -TERM "$SWAY_PID"
expect_exit "$LOST_PID" 10 1
grep -q "lost the connection to the Wayland compositor" "$WORK/lost.log" ||
    fail "no message: $(cat "$WORK/lost.log")"
echo PASS
