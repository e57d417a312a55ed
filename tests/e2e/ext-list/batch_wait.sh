#!/usr/bin/env bash
# Batch mode through the ext window list: the wait follows a retitle and ends with 0 once the
# window is destroyed or its title empties; a title not found ends it at once with 0; the same
# for a toolkit's window. Sway offers both lists: without --backend the wlroots one serves, and
# a wait through it ends too.
source "$(dirname "$0")/lib.sh"
start_ext_sway

batch_wait_steps

step "a toolkit's window (zenity, GTK 4): listed with its app id, waited for until it closes"
command -v zenity >/dev/null || fail "zenity is missing (the chroot's package list has it)"
as_user GDK_BACKEND=wayland zenity --info --title "Zenity $UNIQUE" --text "" >"$WORK/zenity.log" 2>&1 &
ZENITY_PID=$!
started "$ZENITY_PID"
expect_window "Zenity $UNIQUE" 20
run_dunmoral --backend ext-list --list "Zenity $UNIQUE"
[ "$CODE" -eq 0 ] && [ "$(cut -f 2- "$WORK/out")" = "$(printf -- '-\tzenity\tZenity %s' "$UNIQUE")" ] ||
    fail "--list of zenity's window: exit code $CODE, printed $(cat "$WORK/out" "$WORK/err")"
start_dunmoral "Zenity $UNIQUE"
expect_window "waiting for Zenity $UNIQUE"
kill -TERM "$ZENITY_PID"
expect_exit "$DUNMORAL_PID" 5 0

step "without --backend sway's wlroots list serves; --list names the one in use"
start_target listed "Listed $UNIQUE"
for backend in "" wlroots ext-list; do
    run_dunmoral ${backend:+--backend "$backend"} --list "Listed $UNIQUE"
    [ "$CODE" -eq 0 ] && [ "$(wc -l <"$WORK/out")" -eq 1 ] ||
        fail "--backend '$backend' --list: exit code $CODE, printed $(cat "$WORK/out")"
    [ "$(cat "$WORK/err")" = "dunmoral: window system: ${backend:-wlroots}" ] ||
        fail "--backend '$backend' --list: standard error reads: $(cat "$WORK/err")"
done

step "a wait through the wlroots list ends as the window closes"
BACKEND=wlroots start_dunmoral "Listed $UNIQUE"
expect_window "waiting for Listed $UNIQUE"
kill -TERM "$listed_PID"
expect_exit "$DUNMORAL_PID" 5 0
echo PASS
