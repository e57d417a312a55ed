#!/usr/bin/env bash
# The GNOME service against a stand-in for our extension on a private session bus, without a
# real compositor (the stand-in listens on the session's Wayland socket, as the Shell serves it):
# the lookup by the title rule's table, the reports in the order the extension sends them (a
# rename right after the list's reply, the watch's titles and end), the focus, the process and
# class; what cannot be read, and an extension that is missing or goes away: code 1 and one line
# that says why, from what the stand-in Shell tells of the extension's two forms. A stranger on
# the bus is never believed: a Shell's name that is not the compositor's, the extension's name
# on another connection than the Shell's, a signal sent to the program directly. The extension
# may be away for a moment (the Shell's lock, an extension before it disabled): the wait goes on,
# and its list is read anew when it is back.
# Strict from the first line: a helper file that cannot be read fails the test.
set -euo pipefail
: "${FAKE_EXTENSION:?path of the stand-in extension}" "${WAYLAND_PROBE:?path of the probe}"
TARGET_WINDOW=${WAYLAND_TARGET:?path of the Wayland target window}
source "$(dirname "$0")/../shared/lib.sh"
source "$(dirname "$0")/../shared/bus_stranger.sh"

# No display but the stand-in's socket: the program and the probe are told to use the GNOME
# service, which a Wayland session would choose by itself.
unset DISPLAY
export WAYLAND_DISPLAY="fake-wayland-$UNIQUE"
export DBUS_SESSION_BUS_ADDRESS="unix:path=$WORK/session_bus"
dbus-daemon --session --nofork --address="$DBUS_SESSION_BUS_ADDRESS" >"$WORK/bus.log" 2>&1 &
started $!
wait_until 10 "the session bus listens" test -S "$WORK/session_bus"

# The program and the probe with the module they load from their own folder.
mkdir "$WORK/bin"
cp "$DUNMORAL" "$(dirname "$DUNMORAL")/dunmoral-session-bus.so" "$WAYLAND_PROBE" "$WORK/bin/"
dunmoral() { "$WORK/bin/dunmoral" --backend=gnome "$@"; }
probe() { DUNMORAL_PROBE_BACKEND=gnome "$WORK/bin/dunmoral_wayland_probe" "$@"; }

# start_fake [--not-compositor]: the stand-in, told what to do through a pipe held open on
# descriptor 7; the session's compositor too (it listens on WAYLAND_DISPLAY), unless told not.
start_fake() {
    local socket=$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY
    [ "${1:-}" = --not-compositor ] && socket=
    rm -f "$WORK/fake.in" "$WORK/fake.out"
    mkfifo "$WORK/fake.in"
    FAKE_WAYLAND_SOCKET=$socket "$FAKE_EXTENSION" <"$WORK/fake.in" >"$WORK/fake.out" \
        2>"$WORK/fake.log" &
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

# Where the program looks for installed extensions: the test's folders, not the machine's.
export XDG_DATA_HOME="$WORK/data-home" XDG_DATA_DIRS="$WORK/data"
SCRIPT=window-list@dunmoral.example.org MODULE=window-list-esm@dunmoral.example.org

# why_case NAME SHELL_VERSION TEXT [LINE...]: nobody owns the extension's name, the stand-in
# Shell of that version is told each LINE (fields split by "|"), and the program ends with code 1
# and one line that holds TEXT (that is TEXT after "dunmoral: ", when TEXT begins with "=").
why_case() {
    local name=$1 version=$2 text=$3 line fields check=expect_fault
    shift 3
    [ "${text:0:1}" = = ] && check=expect_fault_line text=${text:1}
    step "no extension serves: $name"
    start_fake
    tell release
    tell shell-version "$version"
    for line in "$@"; do
        IFS='|' read -ra fields <<<"$line"
        tell "${fields[@]}"
    done
    "$check" "$text" dunmoral "Some title $UNIQUE"
    stop_fake
}
why_case "not installed" 48.1 "ours ($MODULE) is not installed"
LEAD="GNOME Shell shows its windows only to its extensions"
why_case "disabled" 48.1 "=$LEAD: run \`gnome-extensions enable $MODULE\`" \
    "extension|$MODULE|2" "extension|$SCRIPT|4||43,44"
why_case "loaded but never enabled, under Shell 43" 43.9 \
    "=$LEAD: run \`gnome-extensions enable $SCRIPT\`" "extension|$SCRIPT|6" "extension|$MODULE|4"
why_case "failed" 48.1 \
    "ours ($MODULE) failed: SyntaxError: import declarations may only appear at top level" \
    "extension|$MODULE|3|SyntaxError: import declarations may only appear at top level"
why_case "out of date" 52.0 \
    "ours ($MODULE) is out of date for GNOME Shell 52.0 (its metadata lists 45, 46, 50, 51)" \
    "extension|$MODULE|4||45,46,50,51"
why_case "a state the program does not know" 48.1 "ours ($MODULE) is in state 7, which" \
    "extension|$MODULE|7"
why_case "a Shell without the extensions interface" 48.1 \
    "run \`gnome-extensions enable $MODULE\` (on Wayland an extension installed since the login needs a new login first; cannot ask GNOME Shell about its extensions: " \
    "extension|$MODULE|2" "no-extensions"
why_case "an answer of the wrong form" 48.1 \
    "cannot ask GNOME Shell about its extensions: an answer that cannot be read" "bad-info"
mkdir -p "$XDG_DATA_HOME/gnome-shell/extensions/$MODULE"
echo '{}' >"$XDG_DATA_HOME/gnome-shell/extensions/$MODULE/metadata.json"
why_case "installed since the login" 48.1 "ours ($MODULE) was installed since the login"
rm -r "$XDG_DATA_HOME"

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

# watch_window TITLE: a probe watches the window; sets WATCH_PID.
watch_window() {
    probe watch "$1" >"$WORK/watch.log" 2>&1 &
    WATCH_PID=$!
    started "$WATCH_PID"
    wait_until 10 "the probe watches" grep -q watching "$WORK/watch.log"
}

step "a signal sent to the program directly, by a stranger, is not the extension's"
tell add 7 "Forged $UNIQUE" forged 700
"$WORK/bin/dunmoral" --backend=gnome "Forged $UNIQUE" >"$WORK/dunmoral.log" 2>&1 &
DUNMORAL_PID=$!
started "$DUNMORAL_PID"
wait_until 10 "the program is on the bus" eval '[ -n "$(unique_names "$DUNMORAL_PID")" ]'
start_stranger
for name in $(unique_names "$DUNMORAL_PID") -; do
    stranger signal "$name" /org/example/Dunmoral/Windows org.example.Dunmoral.Windows \
        WindowRemoved t 7
done
# The stranger's signals left before the Shell's removal below: the program reads them first.
sleep 0.5
running "$DUNMORAL_PID" || fail "a stranger's signal ended the wait: $(cat "$WORK/dunmoral.log")"
tell remove 7
expect_exit "$DUNMORAL_PID" 5 0

step "the extension away for a moment: the wait goes on, its list is read anew when it is back"
tell add 6 "Away $UNIQUE" away 600
watch_window "Away $UNIQUE"
tell release
tell forget 6
sleep 0.5
running "$WATCH_PID" || fail "the watch ended while the extension was away: $(cat "$WORK/watch.log")"
tell own
wait_until 10 "the end seen in the list read anew" grep -qx gone "$WORK/watch.log"
expect_exit "$WATCH_PID" 5 0

step "the extension goes away during a watch, for longer than the grace: code 1 and why"
watch_window "Listed $UNIQUE"
tell release
sleep 5
running "$WATCH_PID" || fail "the watch ended within the grace: $(cat "$WORK/watch.log")"
expect_exit "$WATCH_PID" 10 1
grep -q "^dunmoral: lost the GNOME Shell extension .* (it gave up its name on the session bus, and it has not come back within 10 s" \
    "$WORK/watch.log" || fail "no message: $(cat "$WORK/watch.log")"
tell own

step "its name passes to another connection during a watch: nothing it says counts"
watch_window "Listed $UNIQUE"
tell extension-elsewhere
stranger signal - /org/example/Dunmoral/Windows org.example.Dunmoral.Windows WindowRemoved t 4
stop_stranger
sleep 1
running "$WATCH_PID" || fail "the watch ended within the grace: $(cat "$WORK/watch.log")"
expect_exit "$WATCH_PID" 15 1
grep -q "^dunmoral: lost the GNOME Shell extension .* (another program, not GNOME Shell, holds its name on the session bus" \
    "$WORK/watch.log" || fail "no message: $(cat "$WORK/watch.log")"

step "the extension's name on another connection than the Shell's: not believed, and named"
tell extension "$MODULE" 1
tell shell-version 48.1
expect_fault_line "$LEAD, and ours ($MODULE) is active but does not own org.example.Dunmoral.Windows on the session bus (org.example.Dunmoral.Windows is held by another program, not GNOME Shell: process $FAKE_PID (dunmoral_fake_e))" \
    dunmoral "Listed $UNIQUE"
stop_fake

step "the Shell's name owned by a program that does not serve the session's Wayland socket"
start_fake --not-compositor
start_stranger
stranger listen "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY"
tell add 8 "Impostor $UNIQUE" impostor 800
expect_fault_line "the window system 'gnome' does not serve this session" dunmoral "Impostor $UNIQUE"
stop_stranger
rm -f "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY"
stop_fake

step "a window list of the wrong form"
start_fake
tell add 5 "Listed $UNIQUE" some-app 4242
tell bad-list
expect_fault "sent a window list that cannot be read" dunmoral "Listed $UNIQUE"
stop_fake
echo PASS
