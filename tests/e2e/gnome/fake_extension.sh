#!/usr/bin/env bash
# The GNOME service against a stand-in for our extension on a private session bus, without a
# compositor: the lookup by the title rule's table, the reports in the order the extension sends
# them (a rename right after the list's reply, the watch's titles and end), the focus, the
# process and class; what cannot be read, and an extension that is missing or goes away: code 1
# and one line that says why.
# Strict from the first line: a helper file that cannot be read fails the test.
set -euo pipefail
: "${FAKE_EXTENSION:?path of the stand-in extension}" "${WAYLAND_PROBE:?path of the probe}"
TARGET_WINDOW=${WAYLAND_TARGET:?path of the Wayland target window}
source "$(dirname "$0")/../shared/lib.sh"

# No display at all: the program and the probe are told to use the GNOME service, which a
# Wayland session would choose by itself.
unset WAYLAND_DISPLAY DISPLAY
export DBUS_SESSION_BUS_ADDRESS="unix:path=$WORK/session_bus"
dbus-daemon --session --nofork --address="$DBUS_SESSION_BUS_ADDRESS" >"$WORK/bus.log" 2>&1 &
started $!
wait_until 10 "the session bus listens" test -S "$WORK/session_bus"

# The program and the probe with the module they load from their own folder.
mkdir "$WORK/bin"
cp "$DUNMORAL" "$(dirname "$DUNMORAL")/dunmoral-session-bus.so" "$WAYLAND_PROBE" "$WORK/bin/"
dunmoral() { "$WORK/bin/dunmoral" --backend=gnome "$@"; }
probe() { DUNMORAL_PROBE_BACKEND=gnome "$WORK/bin/dunmoral_wayland_probe" "$@"; }

# start_fake: the stand-in, told what to do through a pipe held open on descriptor 7.
start_fake() {
    rm -f "$WORK/fake.in" "$WORK/fake.out"
    mkfifo "$WORK/fake.in"
    "$FAKE_EXTENSION" <"$WORK/fake.in" >"$WORK/fake.out" 2>"$WORK/fake.log" &
    FAKE_PID=$!
    started "$FAKE_PID"
    exec 7>"$WORK/fake.in"
    DONE=0
    wait_until 10 "the stand-in owns its names" grep -qx ready "$WORK/fake.out"
}

stop_fake() {
    exec 7>&-
    expect_exit "$FAKE_PID" 10 0
}

# tell FIELD...: one line to the stand-in, returned from once it has been carried out.
tell() {
    local IFS=$'\t'
    echo "$*" >&7
    DONE=$((DONE + 1))
    wait_until 10 "the stand-in carries out: $*" eval "[ \"\$(grep -cx done '$WORK/fake.out')\" -ge $DONE ]"
}

step "the Shell without our extension"
start_fake
tell release
expect_fault "gnome-extensions enable window-list@dunmoral.example.org" \
    dunmoral "Some title $UNIQUE"
stop_fake

start_fake
step "the title rule's table"
source "$(dirname "$0")/../../fixtures/titles/title_rule.sh"
check_title_rule() {
    local name=$1 window=$2 wanted=$3 found=$4
    tell add 1 "$window" rule-case 100
    if [ "$found" = yes ]; then
        [ "$(probe find "$wanted")" != 0 ] || fail "$name: not found"
    else
        [ "$(probe find "$wanted")" = 0 ] || fail "$name: found"
    fi
    tell remove 1
}
title_rule_cases check_title_rule

step "a rename sent right after the list's reply"
tell add 2 "Before $UNIQUE" renamed 200
tell rename-after-list 2 "After $UNIQUE"
[ "$(probe title "After $UNIQUE")" = "After $UNIQUE" ] || fail "the rename after the list was lost"

step "the focus"
tell add 3 "Third $UNIQUE" focused 300
for focus in 3 2 0; do
    tell focus "$focus"
    case $focus in
        3) expected="Third $UNIQUE" ;;
        2) expected="After $UNIQUE" ;;
        0) expected="" ;;
    esac
    [ "$(probe foreground)" = "$expected" ] || fail "focus on $focus: \"$(probe foreground)\""
done

step "the process and class, as the program lists them"
tell add 4 "Listed $UNIQUE" some-app 4242
dunmoral --list --pid 4242 >"$WORK/list.out" || fail "--list --pid ended with $?"
[ "$(cut -f 2- "$WORK/list.out")" = "4242	some-app	Listed $UNIQUE" ] ||
    fail "--list --pid printed: $(cat "$WORK/list.out")"

step "the watch follows the extension's signals"
probe watch "Third $UNIQUE" >"$WORK/watch.log" 2>&1 &
WATCH_PID=$!
started "$WATCH_PID"
wait_until 10 "the probe watches" grep -q watching "$WORK/watch.log"
tell title 3 "Renamed $UNIQUE"
wait_until 10 "the new title reported" grep -qx "title Renamed $UNIQUE" "$WORK/watch.log"
tell remove 3
wait_until 10 "the end reported" grep -qx gone "$WORK/watch.log"
expect_exit "$WATCH_PID" 5 0

step "a signal that cannot be read ends a watch"
probe watch "Listed $UNIQUE" >"$WORK/watch.log" 2>&1 &
WATCH_PID=$!
started "$WATCH_PID"
wait_until 10 "the probe watches" grep -q watching "$WORK/watch.log"
tell bad-signal
expect_exit "$WATCH_PID" 5 1
grep -q "^dunmoral: the GNOME Shell extension .* sent a signal that cannot be read" \
    "$WORK/watch.log" || fail "no message: $(cat "$WORK/watch.log")"

step "the extension goes away during a watch"
probe watch "Listed $UNIQUE" >"$WORK/watch.log" 2>&1 &
WATCH_PID=$!
started "$WATCH_PID"
wait_until 10 "the probe watches" grep -q watching "$WORK/watch.log"
tell release
expect_exit "$WATCH_PID" 5 1
grep -q "^dunmoral: lost the GNOME Shell extension" "$WORK/watch.log" ||
    fail "no message: $(cat "$WORK/watch.log")"
stop_fake

step "a window list of the wrong form"
start_fake
tell add 5 "Listed $UNIQUE" some-app 4242
tell bad-list
expect_fault "sent a window list that cannot be read" dunmoral "Listed $UNIQUE"
stop_fake
echo PASS
