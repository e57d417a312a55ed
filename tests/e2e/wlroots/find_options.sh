#!/usr/bin/env bash
# Finding windows by what a Wayland compositor tells: --class is the app id, --list shows no
# process ("-"), --pid is refused with exit 1 and a message, and the program never finds its own
# window.
source "$(dirname "$0")/lib.sh"
start_sway

APP_ID="org.example.Editor$UNIQUE"
start_target editor --app-id "$APP_ID" "Notes $UNIQUE"
start_target other "Other $UNIQUE"

step "--list: id, no process, the app id and the title"
run_dunmoral --list --class "${APP_ID,,}"
[ "$CODE" -eq 0 ] || fail "--list --class: exit code $CODE: $(cat "$WORK/err")"
grep -q -x -P "0x[0-9a-f]{8}\t-\t\Q$APP_ID\E\tNotes \Q$UNIQUE\E" "$WORK/out" &&
    [ "$(wc -l <"$WORK/out")" -eq 1 ] || fail "--list --class printed: $(cat "$WORK/out")"
run_dunmoral --list -m substring "$UNIQUE"
[ "$CODE" -eq 0 ] || fail "--list -m substring: exit code $CODE: $(cat "$WORK/err")"
[ "$(cut -f 2- "$WORK/out" | sort)" = "$(printf -- '-\t%s\t%s\n' "$APP_ID" "Notes $UNIQUE" \
    dunmoral-target "Other $UNIQUE" | sort)" ] || fail "--list -m substring printed: $(cat "$WORK/out")"
[ "$(cut -f 1 "$WORK/out" | sort -u | wc -l)" -eq 2 ] || fail "two windows, one id: $(cat "$WORK/out")"
run_dunmoral --list --class "nothing.$UNIQUE"
[ "$CODE" -eq 2 ] && [ ! -s "$WORK/out" ] &&
    [ "$(cat "$WORK/err")" = "dunmoral: window system: wlroots" ] ||
    fail "--list of no window: exit code $CODE, printed \"$(cat "$WORK/out" "$WORK/err")\""

step "--pid: the compositor tells no process, so it is refused"
for request in "--pid|$other_PID" "--pid|$other_PID|Other $UNIQUE" "--list|--pid|$other_PID"; do
    IFS='|' read -r -a arguments <<<"$request"
    run_dunmoral "${arguments[@]}"
    [ "$CODE" -eq 1 ] || fail "${arguments[*]}: exit code $CODE"
    [ ! -s "$WORK/out" ] || fail "${arguments[*]}: printed $(cat "$WORK/out")"
    [ "$(wc -l <"$WORK/err")" -eq 1 ] && grep -q -- "--pid cannot be used here" "$WORK/err" ||
        fail "${arguments[*]}: standard error reads: $(cat "$WORK/err")"
done
has_window "waiting for Other $UNIQUE" && fail "a window was shown for a refused --pid"

step "--class: the window of that app id is waited for until it closes"
start_dunmoral --class "${APP_ID^^}"
expect_window "waiting for Notes $UNIQUE"
kill -TERM "$editor_PID"
expect_exit "$DUNMORAL_PID" 5 0
running "$other_PID" || fail "the window of another app id went"

step "the program never finds its own window"
start_dunmoral --appear 8 -m substring "Own $UNIQUE"
expect_window "waiting for Own $UNIQUE"
expect_exit "$DUNMORAL_PID" 20 2
echo PASS
