#!/usr/bin/env bash
# The program's window list goes away during a wait: the extension is disabled, the Shell is
# killed; the program ends with code 1 and says what it lost. Without the extension the program
# ends at once with code 1 and says how to enable it.
# Strict from the first line: a helper file that cannot be read fails the test.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
start_gnome
TITLE="Lost target $UNIQUE"
start_target target "$TITLE"

step "the extension is disabled during a wait"
start_dunmoral "$TITLE"
expect_window "waiting for $TITLE"
as_user gnome-extensions disable "$EXTENSION_UUID"
expect_exit "$DUNMORAL_PID" 10 1
grep -q "^dunmoral: lost the GNOME Shell extension $EXTENSION_UUID" "$WORK/dunmoral.log" ||
    fail "not the message about the extension: $(cat "$WORK/dunmoral.log")"

step "enabled again, it serves again"
as_user gnome-extensions enable "$EXTENSION_UUID"
wait_until 20 "the extension owns $EXTENSION_NAME" name_has_owner "$EXTENSION_NAME"
start_dunmoral "$TITLE"
expect_window "waiting for $TITLE"

step "the Shell is killed during a wait"
kill_gnome
expect_exit "$DUNMORAL_PID" 10 1
grep -q "^dunmoral: lost " "$WORK/dunmoral.log" ||
    fail "not the message about the Shell: $(cat "$WORK/dunmoral.log")"

step "the Shell without our extension"
start_gnome --without-extension
expect_fault "gnome-extensions enable $EXTENSION_UUID" as_user "$WORK/bin/dunmoral" "$TITLE"
echo PASS
