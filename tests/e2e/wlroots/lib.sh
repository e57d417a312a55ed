# Helpers of the Wayland end-to-end tests, on top of the Linux ones: a headless sway of our own,
# run by an unprivileged user (sway refuses root) together with every client of the test.
: "${WAYLAND_TARGET:?path of the Wayland target window}" "${WAYLAND_PROBE:?path of the probe}"
: "${X11_TARGET:?path of the X11 target window}"
TARGET_WINDOW=$WAYLAND_TARGET
source "$(dirname "${BASH_SOURCE[0]}")/../shared/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../shared/wayland_clients.sh"

# The user can read neither a root-only clone nor mktemp's folder: the programs go to one of ours.
chmod 755 "$WORK"
mkdir "$WORK/bin"
# The program's modules lie beside it (the probe's too).
install -m 755 "$DUNMORAL" "$(dirname "$DUNMORAL")/dunmoral-window.so" \
    "$(dirname "$DUNMORAL")/dunmoral-session-bus.so" "$WAYLAND_TARGET" "$WAYLAND_PROBE" \
    "$X11_TARGET" "$WORK/bin/"
if [ "$(id -u)" -eq 0 ]; then
    RUN_AS=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    chown nobody "$XDG_RUNTIME_DIR"
else
    RUN_AS=()
fi
for tool in sway swaymsg wtype; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup installs it)"
done

# as_user COMMAND...: runs COMMAND as the session's user, with the session's environment only.
# Sway takes a SWAYSOCK of its own, set even if empty, as the place of its socket. In a subshell
# (run with &) the command replaces it, so that $! and its signals reach the command itself.
as_user() {
    local session=() replace=()
    [ -n "${SWAYSOCK:-}" ] && session=(WAYLAND_DISPLAY="$WAYLAND_DISPLAY" SWAYSOCK="$SWAYSOCK")
    [ "$BASHPID" != "$$" ] && replace=(exec)
    "${replace[@]}" "${RUN_AS[@]}" env -i PATH=/usr/bin:/bin HOME="$WORK" LANG=C.UTF-8 \
        XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" XDG_SESSION_TYPE=wayland "${session[@]}" "$@"
}

probe() { as_user "$WORK/bin/dunmoral_wayland_probe" "$@"; }

# run_dunmoral ARGUMENTS...: the program as given, in the foreground; its exit code in CODE, its
# output in out and err.
run_dunmoral() {
    CODE=0
    as_user "$WORK/bin/dunmoral" "$@" >"$WORK/out" 2>"$WORK/err" || CODE=$?
}

sockets_made() {
    compgen -G "$XDG_RUNTIME_DIR/wayland-[0-9]" && compgen -G "$XDG_RUNTIME_DIR/sway-ipc.*.sock"
}

# start_sway [xwayland]: sway, headless, ready once a client sees its window list; sets
# WAYLAND_DISPLAY and SWAYSOCK. With xwayland, X11 programs run there too (Xwayland started when
# the first one connects).
start_sway() {
    printf 'xwayland %s\ndefault_floating_border none\n' "$([ "${1:-}" = xwayland ] &&
        echo enable || echo disable)" >"$WORK/sway.config"
    chmod 644 "$WORK/sway.config"
    as_user WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
        sway -c "$WORK/sway.config" >"$WORK/sway.log" 2>&1 &
    SWAY_PID=$!
    started "$SWAY_PID"
    wait_until 10 "sway makes its sockets" sockets_made
    WAYLAND_DISPLAY=$(basename "$(compgen -G "$XDG_RUNTIME_DIR/wayland-[0-9]")")
    SWAYSOCK=$(compgen -G "$XDG_RUNTIME_DIR/sway-ipc.*.sock")
    wait_until 10 "sway lists its windows" probe find "no such window"
    # A keyboard for the whole test: one that comes and goes with each typing takes the focus
    # from the window with it.
    as_user wtype -s 3600000 >"$WORK/keyboard.log" 2>&1 &
    started $!
}

# focus TITLE: sway gives the window with exactly this title the focus.
focus() { as_user swaymsg "[title=\"^$1\$\"] focus" >/dev/null; }

# type_keys WTYPE_ARGUMENTS...: keys typed into the focused window. Qt takes its window's
# activation from the queue after the focus has come, and a mnemonic typed before then finds no
# active window: the keys wait a moment, as a user's would (longer on a busy machine).
type_keys() { as_user wtype -s 200 "$@"; }
