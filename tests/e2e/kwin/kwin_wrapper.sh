#!/usr/bin/env bash
# KWin as Plasma's session starts it: kwin_wayland_wrapper makes the Wayland socket and starts
# kwin_wayland with it, so that the socket's other end is the wrapper and KWin's name on the bus
# is its child's. The program takes that KWin for the session's compositor (the owner of
# org.kde.KWin was started by the wrapper that serves the socket): a wait ends with 0 as the
# window closes, and --list names kwin.
source "$(dirname "$0")/lib.sh"
command -v kwin_wayland_wrapper >/dev/null || fail "kwin_wayland_wrapper is missing"
start_session_bus
# The wrapper starts kwin_wayland by its name: the capability-free copy comes first on PATH. It
# names its socket itself, the first free wayland-N of the runtime folder (the test's own).
as_user env PATH="$WORK/bin:/usr/bin:/bin" kwin_wayland_wrapper --virtual --width 1024 \
    --height 768 --no-lockscreen >"$WORK/kwin.log" 2>&1 &
WRAPPER_PID=$!
started "$WRAPPER_PID"
wait_until 30 "the wrapper's socket" compgen -G "$XDG_RUNTIME_DIR/wayland-[0-9]"
WAYLAND_DISPLAY=$(basename "$(compgen -G "$XDG_RUNTIME_DIR/wayland-[0-9]" | head -n 1)")
wait_until 30 "KWin lists its windows" probe find "no such window"
kwin=$(as_user busctl --user call org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus GetConnectionUnixProcessID s org.kde.KWin | sed 's/^u //')
[ "$kwin" != "$WRAPPER_PID" ] || fail "the wrapper owns KWin's name itself: nothing to test here"
[ "$(ps -o ppid= -p "$kwin" | tr -d ' ')" = "$WRAPPER_PID" ] ||
    fail "KWin ($kwin) is not the wrapper's child"

step "a wait under the wrapper's KWin"
start_target target "Wrapped $UNIQUE"
as_user "$WORK/bin/dunmoral" --list -m substring "Wrapped $UNIQUE" >"$WORK/list.out" \
    2>"$WORK/list.err" || fail "--list: $(cat "$WORK/list.err")"
[ "$(cat "$WORK/list.err")" = "dunmoral: window system: kwin" ] || fail "--list said: $(cat "$WORK/list.err")"
start_dunmoral "Wrapped $UNIQUE"
expect_window "waiting for Wrapped $UNIQUE"
kill -TERM "$target_PID"
expect_exit "$DUNMORAL_PID" 5 0
echo PASS
