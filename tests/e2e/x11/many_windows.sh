#!/usr/bin/env bash
# Thousands of top-level windows of one client (the lookup benchmark's fixture): the time limits
# of a wait that looks for a window or follows every match still end it, with their codes, and
# --all ends once the last match goes. Every bound is generous (twice the limit and 5 s): the
# test fails on the end not coming, never on how long it took.
# With --wm under openbox, else on a bare X server.
source "$(dirname "$0")/../shared/lib.sh"
start_x
[ "${1:-}" = --wm ] && start_wm
COUNT=${MANY_WINDOWS:-3000}

# A match of its own, started first: a window manager busy with thousands of windows is slow
# to map one more.
start_target last "notes last $UNIQUE"
step "$COUNT windows"
"$MANY_WINDOWS_FIXTURE" "$COUNT" >"$WORK/many.out" 2>"$WORK/many.log" &
MANY_PID=$!
started "$MANY_PID"
wait_until 180 "$COUNT windows mapped" grep -q '^ready' "$WORK/many.out"
# Under a window manager they count once it lists them all.
listed() { [ "$("$DUNMORAL" --list -m prefix notes 2>/dev/null | wc -l)" -ge "$COUNT" ]; }
wait_until 120 "$COUNT windows listed" listed

# LIMIT OPTIONS... CODE: the wait ends with CODE within twice LIMIT and 5 s.
expect_limit() {
    local limit=$1 code=${!#}
    local options=("${@:2:$(($# - 2))}")
    step "${options[*]}: ends with $code"
    start_dunmoral "${options[@]}"
    expect_exit "$DUNMORAL_PID" $((2 * limit + 5)) "$code"
}
expect_limit 3 --appear 3 "no such title $UNIQUE" 2
expect_limit 3 --timeout 3 --appear 60 "no such title $UNIQUE" 2
expect_limit 3 --all --timeout 3 -m prefix notes 3
expect_limit 3 --all --timeout 3 -m regex '^notes-0*1\.txt' 3

step "--all: every match awaited, until the last one goes"
start_dunmoral --all -m prefix notes
wait_until 120 "the wait runs" eval "ended $DUNMORAL_PID || xdotool search --name '^waiting for ' >/dev/null"
kill -TERM "$MANY_PID"
sleep 2
running "$DUNMORAL_PID" || fail "the wait ended while a match was still open: $(cat "$WORK/dunmoral.log")"
kill -TERM "$last_PID"
expect_exit "$DUNMORAL_PID" 120 0
echo PASS
