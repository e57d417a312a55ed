#!/usr/bin/env bash
# The options for scripts under Wine: started from the desktop (no console, no standard
# handles), --help and /? answer in a box and end with 0, and a bad option shows its fault with
# the usage and ends with 1; --appear waits for a window that comes later (0 once it closes) or
# gives up with 2; --timeout ends with 3 while the window stays; closing the program's window
# while it looks ends it with 4.
. "$(dirname "$0")/lib.sh"
exe="\"$(windows_path "$DUNMORAL_EXE")\""

# box_says TEXT...: a box of ours shows every TEXT.
box_says() {
    local box text
    box=$(probe box Dunmoral) || return 1
    for text; do grep -qF "$text" <<<"$box" || return 1; done
}

# answer_case NAME CODE ARGUMENTS TEXT...: a box that shows each TEXT, closed with OK, then CODE.
answer_case() {
    local name=$1 code=$2 arguments=$3
    shift 3
    echo "case: $name"
    start "$WINE" "$PROBE_EXE" run --alone "$exe $arguments"
    local runner=$last_pid
    poll 30 box_says "$@" || fail "$name: no box saying '$*': $(probe box Dunmoral)"
    probe press Dunmoral OK || fail "$name: the box has no OK button"
    wait_exit "$runner" 20
    [ "$exit_code" = "$code" ] || fail "$name: exit code $exit_code, expected $code"
}

usage="Usage: dunmoral TITLE"
answer_case "--help" 0 --help "$usage" "/appear:SECONDS"
answer_case "/?" 0 "/?" "$usage" "/appear:SECONDS"
answer_case "--version" 0 --version "dunmoral $DUNMORAL_VERSION"
answer_case "an unknown option" 1 "/wait:5 T" "unknown option '/wait:5'" "$usage"
answer_case "a malformed number" 1 "--timeout x T" "needs a number of seconds, not 'x'"
answer_case "a fault in other letters" 1 "--timeout \"Größe – 東京\" T" \
    "not 'Größe – 東京'. Try 'dunmoral --help'."

echo "case: --appear, the window comes later"
title=$(unique_title appear)
start "$WINE" "$DUNMORAL_EXE" /appear:30 "$title"
dunmoral=$last_pid
poll 30 window_exists "waiting for $title" || fail "no taskbar entry while looking"
start_target "$title"
renamed="$title renamed"
probe settext "$title" "$renamed" || fail "the target could not be renamed"
poll 20 window_exists "waiting for $renamed" || fail "the wait did not follow the window"
probe close "$renamed"
wait_exit "$dunmoral" 20
[ "$exit_code" = 0 ] || fail "--appear: exit code $exit_code after the window closed"

echo "case: --appear, no window comes"
start "$WINE" "$DUNMORAL_EXE" -a 0.5 "$(unique_title never)"
wait_exit "$last_pid" 30
[ "$exit_code" = 2 ] || fail "--appear 0.5: exit code $exit_code, expected 2"

echo "case: --timeout on a window that stays"
title=$(unique_title timeout)
start_target "$title"
close_at_exit "$title"
start "$WINE" "$DUNMORAL_EXE" --timeout 1 "$title"
wait_exit "$last_pid" 30
[ "$exit_code" = 3 ] || fail "--timeout 1: exit code $exit_code, expected 3"
window_exists "$title" || fail "the window went"
echo "case: closing the window of a wait that options asked for"
title=$(unique_title cancelled)
start "$WINE" "$DUNMORAL_EXE" /appear:30 "$title"
dunmoral=$last_pid
poll 30 window_exists "waiting for $title" || fail "no taskbar entry while looking"
probe close "waiting for $title"
wait_exit "$dunmoral" 20
[ "$exit_code" = 4 ] || fail "closed while looking: exit code $exit_code, expected 4"
echo "PASS: options"
