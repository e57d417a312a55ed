# Helpers of the KWin end-to-end tests, on top of the Linux ones: a headless KWin of our own on
# a session bus of its own, run by an unprivileged user together with every client of the test.
: "${WAYLAND_TARGET:?path of the Wayland target window}" "${WAYLAND_PROBE:?path of the probe}"
TARGET_WINDOW=$WAYLAND_TARGET
source "$(dirname "${BASH_SOURCE[0]}")/../shared/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../shared/wayland_clients.sh"

for tool in kwin_wayland dbus-run-session busctl; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup --tests installs it)"
done
# The user can read neither a root-only clone nor mktemp's folder: the programs go to one of ours.
chmod 755 "$WORK"
mkdir "$WORK/bin" "$WORK/home"
# The program's modules (the window, the session bus) lie beside it and the probe.
install -m 755 "$DUNMORAL" "$(dirname "$DUNMORAL")/dunmoral-window.so" \
    "$(dirname "$DUNMORAL")/dunmoral-session-bus.so" "$WAYLAND_TARGET" "$WAYLAND_PROBE" \
    "$WORK/bin/"
# Debian's kwin_wayland carries a file capability that a container cannot grant (it will not
# start, even as root); a copy carries none. Its platform plugin loads only into a program of
# that very name.
install -m 755 "$(command -v kwin_wayland)" "$WORK/bin/kwin_wayland"
if [ "$(id -u)" -eq 0 ]; then
    RUN_AS=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    chown nobody "$XDG_RUNTIME_DIR" "$WORK/home"
else
    RUN_AS=()
fi
KWIN_SOCKET="kwin-$UNIQUE"

# as_user COMMAND...: runs COMMAND as the session's user, with the session's environment only.
# In a subshell (run with &) the command replaces it, so that $! and its signals reach the
# command itself.
as_user() {
    local session=() replace=()
    [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] &&
        session+=(DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS")
    [ -n "${WAYLAND_DISPLAY:-}" ] && session+=(WAYLAND_DISPLAY="$WAYLAND_DISPLAY")
    [ "$BASHPID" != "$$" ] && replace=(exec)
    "${replace[@]}" "${RUN_AS[@]}" env -i PATH=/usr/bin:/bin HOME="$WORK/home" LANG=C.UTF-8 \
        XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" XDG_SESSION_TYPE=wayland "${session[@]}" "$@"
}

# The program's KWin service from the command line (tests/e2e/shared/wayland_probe.cpp).
probe() { as_user DUNMORAL_PROBE_BACKEND=kwin "$WORK/bin/dunmoral_wayland_probe" "$@"; }

# kwin_call METHOD SIGNATURE ARGUMENTS...: a call to KWin's scripting object, its answer printed.
kwin_call() {
    as_user busctl --user call org.kde.KWin /Scripting org.kde.kwin.Scripting "$@"
}

# script_loaded N: our script of slot N is loaded in KWin.
script_loaded() { [ "$(kwin_call isScriptLoaded s "dunmoral-report-$1")" = "b true" ]; }

# The test's own session bus, started with dbus-run-session; it lives until the command that
# the session runs (a sleep, whose end ends the bus too) is killed at the test's end.
start_session_bus() {
    as_user dbus-run-session -- sh -c 'echo $$ >"$0.pid"; echo "$DBUS_SESSION_BUS_ADDRESS" >"$0"
        exec sleep 3600' "$XDG_RUNTIME_DIR/bus.address" >"$WORK/dbus.log" 2>&1 &
    wait_until 10 "the session bus starts" test -s "$XDG_RUNTIME_DIR/bus.address"
    started "$(cat "$XDG_RUNTIME_DIR/bus.address.pid")"
    DBUS_SESSION_BUS_ADDRESS=$(cat "$XDG_RUNTIME_DIR/bus.address")
}

# KWin, headless on a virtual output, ready once our script reports its windows; sets
# WAYLAND_DISPLAY and KWIN_PID.
start_kwin() {
    [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || start_session_bus
    WAYLAND_DISPLAY=$KWIN_SOCKET
    as_user "$WORK/bin/kwin_wayland" --virtual --socket "$KWIN_SOCKET" --width 1024 \
        --height 768 --no-lockscreen >"$WORK/kwin.log" 2>&1 &
    KWIN_PID=$!
    started "$KWIN_PID"
    wait_until 30 "KWin lists its windows" probe find "no such window"
}

# stop_kwin SIGNAL: ends KWin; the session bus stays.
stop_kwin() {
    kill "-$1" "$KWIN_PID"
    wait_until 10 "KWin ends" ended "$KWIN_PID"
    { wait "$KWIN_PID" || true; } 2>/dev/null
    rm -f "$XDG_RUNTIME_DIR/$KWIN_SOCKET" "$XDG_RUNTIME_DIR/$KWIN_SOCKET.lock"
}
