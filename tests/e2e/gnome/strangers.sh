#!/usr/bin/env bash
# Programs of the user's own session that speak for GNOME Shell or its extension are never
# believed: a WindowRemoved sent to the program directly, the extension's name owned before the
# Shell's extension has it, queued for and taken when the user disables the extension during a
# wait, and KWin's name owned under GNOME. Each is refused or ignored (the program says who holds
# the extension's name), and a wait ends with 0 only when the real window closes.
# Strict from the first line: a helper file that cannot be read fails the test.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/../shared/bus_stranger.sh"
install -m 755 "$BUS_STRANGER" "$WORK/bin/"
BUS_STRANGER=$WORK/bin/$(basename "$BUS_STRANGER")
start_gnome
WINDOWS=(/org/example/Dunmoral/Windows org.example.Dunmoral.Windows)
LEAD="GNOME Shell shows its windows only to its extensions"

# window_id TITLE: the extension's id of the window, from its list.
window_id() {
    as_user gdbus call --session --dest "$EXTENSION_NAME" --object-path "${WINDOWS[0]}" \
        --method "${WINDOWS[1]}.List" | grep -o "uint64 [0-9]*, '$1'" | sed 's/uint64 \([0-9]*\),.*/\1/'
}

# forge_removal ID: the stranger sends WindowRemoved of ID to every connection of the program,
# and to anyone who listens.
forge_removal() {
    local name
    for name in $(unique_names "$DUNMORAL_PID") -; do
        stranger signal "$name" "${WINDOWS[@]}" WindowRemoved t "$1"
    done
}

extension_disabled() { ! name_has_owner "$EXTENSION_NAME"; }

step "a WindowRemoved sent to the program directly, by a stranger"
start_target direct "Direct $UNIQUE"
id=$(window_id "Direct $UNIQUE")
[ -n "$id" ] || fail "the extension does not list the window"
start_dunmoral "Direct $UNIQUE"
expect_window "waiting for Direct $UNIQUE"
wait_until 10 "the program on the bus" eval '[ -n "$(unique_names "$DUNMORAL_PID")" ]'
start_stranger
forge_removal "$id"
sleep 0.5
running "$DUNMORAL_PID" || fail "a stranger's signal ended the wait: $(cat "$WORK/dunmoral.log")"
kill -TERM "$direct_PID"
expect_exit "$DUNMORAL_PID" 10 0

step "the extension's name owned by a stranger while the extension is disabled"
start_target held "Held $UNIQUE"
as_user gnome-extensions disable "$EXTENSION_UUID"
wait_until 10 "the extension disabled" extension_disabled
stranger own "$EXTENSION_NAME"
stranger_said "owned $EXTENSION_NAME" || fail "the stranger did not get $EXTENSION_NAME"
HELD="(org.example.Dunmoral.Windows is held by another program, not GNOME Shell: process $STRANGER_PID (dunmoral_bus_st))"
expect_fault_line "$LEAD: run \`gnome-extensions enable $EXTENSION_UUID\` $HELD" \
    as_user "$WORK/bin/dunmoral" "Held $UNIQUE"

step "enabled behind the stranger, the extension waits for the name; the program says who has it"
as_user gnome-extensions enable "$EXTENSION_UUID"
wait_until 20 "the Shell has our extension active" \
    eval "extension_call GetExtensionInfo | grep -q \"'state': <1\\.0>\""
expect_fault_line "$LEAD, and ours ($EXTENSION_UUID) is active but does not own $EXTENSION_NAME on the session bus $HELD" \
    as_user "$WORK/bin/dunmoral" "Held $UNIQUE"

step "the stranger lets the name go: the extension takes it and the program serves"
stranger release "$EXTENSION_NAME"
wait_until 10 "the Shell's extension owns its name" \
    eval '[ "$(bus_names "$SHELL_PID" | grep -cx "$EXTENSION_NAME")" -eq 1 ]'
start_dunmoral "Held $UNIQUE"
expect_window "waiting for Held $UNIQUE"
kill -TERM "$held_PID"
expect_exit "$DUNMORAL_PID" 10 0

step "a stranger queued for the name gets it when the user disables the extension during a wait"
start_target queued "Queued $UNIQUE"
id=$(window_id "Queued $UNIQUE")
stranger queue "$EXTENSION_NAME"
stranger_said "queued $EXTENSION_NAME" || fail "the stranger did not queue: $(cat "$WORK/stranger.out")"
start_dunmoral "Queued $UNIQUE"
expect_window "waiting for Queued $UNIQUE"
disabled_at=$SECONDS
as_user gnome-extensions disable "$EXTENSION_UUID"
wait_until 10 "the name passes to the stranger" stranger_said "owned $EXTENSION_NAME"
forge_removal "$id"
sleep 0.5
running "$DUNMORAL_PID" || fail "the stranger's removal ended the wait: $(cat "$WORK/dunmoral.log")"
# Nothing the stranger says counts: once the grace is over, the wait ends with 1 and says why.
expect_exit "$DUNMORAL_PID" 20 1
[ $((SECONDS - disabled_at)) -ge 9 ] || fail "the wait ended within the grace"
grep -q '^dunmoral: lost the GNOME Shell extension "Dunmoral window list" (another program, not GNOME Shell, holds its name on the session bus' \
    "$WORK/dunmoral.log" || fail "not the message about the stranger: $(cat "$WORK/dunmoral.log")"
stop_stranger
as_user gnome-extensions enable "$EXTENSION_UUID"
wait_until 20 "the extension owns $EXTENSION_NAME" name_has_owner "$EXTENSION_NAME"

step "a stranger that owns KWin's name under GNOME is not taken for KWin"
start_stranger
stranger own org.kde.KWin
stranger_said "owned org.kde.KWin" || fail "the stranger did not get org.kde.KWin"
as_user "$WORK/bin/dunmoral" --list -m substring "Queued $UNIQUE" >"$WORK/list.out" \
    2>"$WORK/list.err" || fail "--list ended with $?: $(cat "$WORK/list.err")"
[ "$(cat "$WORK/list.err")" = "dunmoral: window system: gnome" ] ||
    fail "--list said: $(cat "$WORK/list.err")"
[ "$(cut -f 4 "$WORK/list.out")" = "Queued $UNIQUE" ] || fail "--list printed: $(cat "$WORK/list.out")"
start_dunmoral "Queued $UNIQUE"
expect_window "waiting for Queued $UNIQUE"
sleep 0.5
running "$DUNMORAL_PID" || fail "the wait ended at once: $(cat "$WORK/dunmoral.log")"
kill -TERM "$queued_PID"
expect_exit "$DUNMORAL_PID" 10 0
stop_stranger
echo PASS
