#!/usr/bin/env bash
# The program's window list goes away during a wait: the extension is disabled (for longer than
# the program's grace of 10 s), the Shell is killed; the program ends with code 1 and says what it
# lost. An extension disabled and enabled again within the grace leaves the wait going. Without the extension serving, the
# program ends at once with code 1 and says why, as the Shell tells: disabled, not installed,
# installed since the Shell started.
# Strict from the first line: a helper file that cannot be read fails the test.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
start_gnome
TITLE="Lost target $UNIQUE"
start_target target "$TITLE"

step "the extension disabled and enabled again during a wait: the wait goes on"
start_dunmoral "$TITLE"
expect_window "waiting for $TITLE"
as_user gnome-extensions disable "$EXTENSION_UUID"
wait_until 10 "the extension gives up $EXTENSION_NAME" eval '! name_has_owner "$EXTENSION_NAME"'
sleep 1
as_user gnome-extensions enable "$EXTENSION_UUID"
wait_until 10 "the extension owns $EXTENSION_NAME" name_has_owner "$EXTENSION_NAME"
# Past the grace counted from the disable: the wait took the extension back.
sleep 10
running "$DUNMORAL_PID" || fail "the wait ended: $(cat "$WORK/dunmoral.log")"

step "the extension is disabled during that wait, for longer than the grace"
disabled_at=$SECONDS
as_user gnome-extensions disable "$EXTENSION_UUID"
expect_exit "$DUNMORAL_PID" 20 1
[ $((SECONDS - disabled_at)) -ge 9 ] || fail "the wait ended within the grace"
grep -q '^dunmoral: lost the GNOME Shell extension "Dunmoral window list" (it gave up its name on the session bus, and it has not come back within 10 s' \
    "$WORK/dunmoral.log" || fail "not the message about the extension: $(cat "$WORK/dunmoral.log")"

step "disabled, the Shell tells so and the program says how to enable it"
expect_fault_line \
    "GNOME Shell shows its windows only to its extensions: run \`gnome-extensions enable $EXTENSION_UUID\`" \
    as_user "$WORK/bin/dunmoral" "$TITLE"

step "enabled again, it serves again"
as_user gnome-extensions enable "$EXTENSION_UUID"
wait_until 20 "the extension owns $EXTENSION_NAME" name_has_owner "$EXTENSION_NAME"

step "a window closed while the extension was away: its list read anew ends the wait with 0"
start_target away "Away $UNIQUE"
start_dunmoral "Away $UNIQUE"
expect_window "waiting for Away $UNIQUE"
as_user gnome-extensions disable "$EXTENSION_UUID"
wait_until 10 "the extension gives up $EXTENSION_NAME" eval '! name_has_owner "$EXTENSION_NAME"'
kill -TERM "$away_PID"
wait_until 10 "the window gone" ended "$away_PID"
sleep 0.5
running "$DUNMORAL_PID" || fail "the wait ended while the extension was away"
as_user gnome-extensions enable "$EXTENSION_UUID"
expect_exit "$DUNMORAL_PID" 10 0
wait_until 20 "the extension owns $EXTENSION_NAME" name_has_owner "$EXTENSION_NAME"

start_dunmoral "$TITLE"
expect_window "waiting for $TITLE"

step "the Shell is killed during a wait"
kill_gnome
expect_exit "$DUNMORAL_PID" 10 1
grep -q "^dunmoral: lost " "$WORK/dunmoral.log" ||
    fail "not the message about the Shell: $(cat "$WORK/dunmoral.log")"

# The Shell also reads the machine's data folders, where a package may have put a form of ours:
# then neither case can be made here.
step "the Shell without our extension, nor the extension installed"
start_gnome --without-extension
installed=$(ls -d /usr/local/share/gnome-shell/extensions/*@dunmoral.example.org \
    /usr/share/gnome-shell/extensions/*@dunmoral.example.org 2>/dev/null || true)
if [ -n "$installed" ]; then
    echo "skipped: the machine's folders hold" $installed
else
    # The program looks for installed extensions in the test's folder, as this Shell does.
    expect_fault "ours ($EXTENSION_UUID) is not installed" \
        as_user XDG_DATA_DIRS="$WORK/data" "$WORK/bin/dunmoral" "$TITLE"

    step "the extension installed since the Shell started"
    mkdir -p "$WORK/data/gnome-shell/extensions"
    cp -r "$GNOME_EXTENSIONS/." "$WORK/data/gnome-shell/extensions/"
    chmod -R a+rX "$WORK/data"
    expect_fault "ours ($EXTENSION_UUID) was installed since the login: log in again" \
        as_user XDG_DATA_DIRS="$WORK/data" "$WORK/bin/dunmoral" "$TITLE"
fi
echo PASS
