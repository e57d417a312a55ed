#!/usr/bin/env bash
# The waits for a moment other than the end, under Wine: /until:present when the window comes,
# /until:active when the fixture's window is made the foreground one (SetForegroundWindow),
# /until:inactive when another is; none shows a window of the program's own.
. "$(dirname "$0")/lib.sh"

first=$(unique_title "until first")
second=$(unique_title "until second")

echo "case: /until:present, when the window comes"
start "$WINE" "$DUNMORAL_EXE" /until:present /timeout:60 "$first"
dunmoral=$last_pid
start_target "$first"
close_at_exit "$first"
wait_exit "$dunmoral" 20
[ "$exit_code" = 0 ] || fail "/until:present: exit code $exit_code"

echo "case: /until:present, none in time"
start "$WINE" "$DUNMORAL_EXE" /until:present /timeout:0.5 "$(unique_title nobody)"
wait_exit "$last_pid" 20
[ "$exit_code" = 2 ] || fail "/until:present of no window: exit code $exit_code"

echo "case: /until:active, when the window becomes the foreground one"
start_target "$second"
close_at_exit "$second"
probe activate "$first" && poll 10 probe active "$first" || fail "the first window is not active"
start "$WINE" "$DUNMORAL_EXE" /until:active /timeout:60 "$second"
dunmoral=$last_pid
sleep 0.5  # were the other window taken for it, the wait would have ended by now
wait_exit "$dunmoral" 0
[ "$exit_code" = running ] || fail "/until:active ended while another is active ($exit_code)"
! window_exists "waiting for $second" || fail "the wait shows a window"
probe activate "$second" || fail "the second window cannot be activated"
wait_exit "$dunmoral" 20
[ "$exit_code" = 0 ] || fail "/until:active: exit code $exit_code"

echo "case: /until:inactive, when another window becomes the foreground one"
poll 10 probe active "$second" || fail "the second window is not active"
start "$WINE" "$DUNMORAL_EXE" /until:inactive /timeout:60 "$second"
dunmoral=$last_pid
sleep 0.5
probe activate "$first" || fail "the first window cannot be activated"
wait_exit "$dunmoral" 20
[ "$exit_code" = 0 ] || fail "/until:inactive: exit code $exit_code"
echo "PASS: until"
