#!/usr/bin/env bash
# The Shell's screen lock switches its session mode to "unlock-dialog" and disables every
# extension that does not list that mode. Ours lists it: a wait goes on across a lock and an
# unlock (longer than the program's grace for an extension that is away), ends with 0 when the
# window closes after it, and also when it closes behind the lock. The mode is switched by a
# helper extension of the tests' (lib.sh), as the lock itself switches it.
# Strict from the first line: a helper file that cannot be read fails the test.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
start_gnome
TITLE="Locked target $UNIQUE"

# extension_active: the Shell holds our extension enabled (state 1), its name on the Shell's bus.
extension_active() {
    extension_call GetExtensionInfo | grep -q "'state': <1\.0>" && name_has_owner "$EXTENSION_NAME"
}

step "a wait goes on across the lock and the unlock, then ends with 0 as the window closes"
start_target target "$TITLE"
start_dunmoral "$TITLE"
expect_window "waiting for $TITLE"
session_mode_call Push unlock-dialog >/dev/null
wait_until 10 "the Shell in the lock's mode" session_mode_is unlock-dialog
# Past the program's grace: an extension that the lock had disabled would have ended the wait.
for second in $(seq 1 12); do
    extension_active || fail "the lock disabled our extension: $(extension_report)"
    running "$DUNMORAL_PID" || fail "the lock ended the wait: $(cat "$WORK/dunmoral.log")"
    sleep 1
done
session_mode_call Pop unlock-dialog >/dev/null
wait_until 10 "the Shell in the user's mode again" session_mode_is user
extension_active || fail "the unlock left our extension disabled: $(extension_report)"
running "$DUNMORAL_PID" || fail "the unlock ended the wait: $(cat "$WORK/dunmoral.log")"
kill -TERM "$target_PID"
expect_exit "$DUNMORAL_PID" 10 0

step "a window that closes behind the lock ends the wait with 0 then"
start_target behind "Behind $UNIQUE"
start_dunmoral "Behind $UNIQUE"
expect_window "waiting for Behind $UNIQUE"
session_mode_call Push unlock-dialog >/dev/null
wait_until 10 "the Shell in the lock's mode" session_mode_is unlock-dialog
kill -TERM "$behind_PID"
expect_exit "$DUNMORAL_PID" 10 0
session_mode_call Pop unlock-dialog >/dev/null
wait_until 10 "the Shell in the user's mode again" session_mode_is user
echo PASS
