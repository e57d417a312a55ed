# Helpers of the GNOME end-to-end tests, on top of the Linux ones: a headless GNOME Shell of our
# own inside a session bus of its own (dbus-run-session), with a private bus in place of the
# system's that its login manager wants, all run by an unprivileged user with every client.
: "${WAYLAND_TARGET:?path of the Wayland target window}" "${WAYLAND_PROBE:?path of the probe}"
: "${GNOME_EXTENSIONS:?folder of both forms of the GNOME Shell extension, as installed}"
TARGET_WINDOW=$WAYLAND_TARGET
source "$(dirname "${BASH_SOURCE[0]}")/../shared/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../shared/wayland_clients.sh"
# GNOME Shell takes its time to show a window.
CLIENT_DEADLINE=20
EXTENSION_NAME=org.example.Dunmoral.Windows

# The user can read neither a root-only clone nor mktemp's folder: the programs go to one of ours.
chmod 755 "$WORK"
mkdir "$WORK/bin" "$WORK/home" "$WORK/data"
# The program's modules lie beside it (the probe's too).
install -m 755 "$DUNMORAL" "$(dirname "$DUNMORAL")/dunmoral-window.so" \
    "$(dirname "$DUNMORAL")/dunmoral-session-bus.so" "$WAYLAND_TARGET" "$WAYLAND_PROBE" \
    "$WORK/bin/"
if [ "$(id -u)" -eq 0 ]; then
    RUN_AS=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    chown nobody "$XDG_RUNTIME_DIR" "$WORK/home"
else
    RUN_AS=()
fi
for tool in gnome-shell dbus-run-session dbus-daemon gsettings gdbus gnome-extensions; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup installs it)"
done
# The extension's form that this Shell loads, as its metadata says: the script for Shell 43 and
# 44, the module from 45 on.
SHELL_MAJOR=$(gnome-shell --version | sed -n 's/^GNOME Shell \([0-9]*\)\..*/\1/p')
[ -n "$SHELL_MAJOR" ] || fail "cannot read the version of $(gnome-shell --version)"
if [ "$SHELL_MAJOR" -ge 45 ]; then
    EXTENSION_UUID=window-list-esm@dunmoral.example.org
else
    EXTENSION_UUID=window-list@dunmoral.example.org
fi

# A helper extension of the tests' own, beside ours: it switches the Shell's session mode on
# request (org.example.DunmoralTests.SessionMode on the Shell's connection), as the Shell's screen
# lock does (ScreenShield pushes "unlock-dialog" and pops it at the unlock). The headless Shell
# has no lock of its own to ask: it makes its screen shield only where GDM answers on the system
# bus and systemd keeps seats, and its Eval, which could push the mode, needs unsafe mode, which
# Shell 43 turns on only from Looking Glass. It lists the lock's mode too, so that it stays to
# pop it; the form its Shell loads (a script up to 44, a module from 45 on).
MODE_SWITCH_UUID=mode-switch@tests.dunmoral.example.org
write_mode_switch() {
    local folder=$1/$MODE_SWITCH_UUID
    mkdir -p "$folder"
    cat >"$folder/metadata.json" <<METADATA
{
  "uuid": "$MODE_SWITCH_UUID",
  "name": "Dunmoral tests: session mode switch",
  "description": "Switches the Shell's session mode for Dunmoral's tests.",
  "shell-version": ["$SHELL_MAJOR"],
  "session-modes": ["user", "unlock-dialog"]
}
METADATA
    local body='
const XML = `<node><interface name="org.example.DunmoralTests.SessionMode">
  <method name="Push"><arg type="s" direction="in" name="mode"/></method>
  <method name="Pop"><arg type="s" direction="in" name="mode"/></method>
  <method name="Current"><arg type="s" direction="out" name="mode"/></method>
</interface></node>`;
class ModeSwitch {
    enable() {
        this._object = Gio.DBusExportedObject.wrapJSObject(XML, {
            Push: mode => Main.sessionMode.pushMode(mode),
            Pop: mode => Main.sessionMode.popMode(mode),
            Current: () => Main.sessionMode.currentMode,
        });
        this._object.export(Gio.DBus.session, "/org/example/DunmoralTests/SessionMode");
    }
    disable() {
        this._object.unexport();
        this._object = null;
    }
}'
    if [ "$SHELL_MAJOR" -ge 45 ]; then
        cat >"$folder/extension.js" <<MODULE
import Gio from 'gi://Gio';
import * as Main from 'resource:///org/gnome/shell/ui/main.js';
import {Extension} from 'resource:///org/gnome/shell/extensions/extension.js';
$body
export default class extends Extension {
    enable() { this._switch = new ModeSwitch(); this._switch.enable(); }
    disable() { this._switch.disable(); this._switch = null; }
}
MODULE
    else
        cat >"$folder/extension.js" <<SCRIPT
/* exported init */
const {Gio} = imports.gi;
const Main = imports.ui.main;
$body
function init() { return new ModeSwitch(); }
SCRIPT
    fi
}

# session_mode_call METHOD [MODE]: a call to the helper; its answer printed.
session_mode_call() {
    as_user gdbus call --session --dest org.gnome.Shell \
        --object-path /org/example/DunmoralTests/SessionMode \
        --method "org.example.DunmoralTests.SessionMode.$1" "${@:2}"
}

# session_mode_is MODE: the Shell's session mode is MODE now.
session_mode_is() { [ "$(session_mode_call Current)" = "('$1',)" ]; }

# The Shells first, each given a moment to end before it is killed (one has hung on the way out,
# waiting for a child it forked), then what the Linux helpers started.
# The processes a Shell started go too: one hung between its fork and its exec outlives the Shell.
SHELL_PIDS=()
end_shells() {
    local pid children=()
    for pid in "${SHELL_PIDS[@]}"; do
        children+=($(pgrep -P "$pid")) || true
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${SHELL_PIDS[@]}"; do
        local deadline=$((SECONDS + 5))
        while ! ended "$pid" && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.1; done
        kill -KILL "$pid" 2>/dev/null || true
    done
    for pid in "${children[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
    cleanup
}
trap end_shells EXIT

# as_user COMMAND...: runs COMMAND as the session's user, with the session's environment only. In
# a subshell (run with &) the command replaces it, so that $! and its signals reach the command.
as_user() {
    local session=() replace=()
    [ -n "${WAYLAND_DISPLAY:-}" ] && session+=(WAYLAND_DISPLAY="$WAYLAND_DISPLAY")
    [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] &&
        session+=(DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS")
    [ -n "${DBUS_SYSTEM_BUS_ADDRESS:-}" ] &&
        session+=(DBUS_SYSTEM_BUS_ADDRESS="$DBUS_SYSTEM_BUS_ADDRESS")
    [ "$BASHPID" != "$$" ] && replace=(exec)
    "${replace[@]}" "${RUN_AS[@]}" env -i PATH=/usr/bin:/bin HOME="$WORK/home" LANG=C.UTF-8 \
        XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" XDG_SESSION_TYPE=wayland "${session[@]}" "$@"
}

# The probe: the program's GNOME service from the command line.
probe() { as_user DUNMORAL_PROBE_BACKEND=gnome "$WORK/bin/dunmoral_wayland_probe" "$@"; }

# name_has_owner NAME: a program on the session bus owns NAME.
name_has_owner() {
    as_user gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
        --method org.freedesktop.DBus.NameHasOwner "$1" | grep -q true
}

# The private bus that stands in for the system's (the session's configuration, a socket of its
# own): the Shell's login manager client wants one, and a container has none.
start_system_bus() {
    local socket=$XDG_RUNTIME_DIR/system_bus_socket
    as_user dbus-daemon --config-file=/usr/share/dbus-1/session.conf --nofork \
        --address="unix:path=$socket" >"$WORK/system-bus.log" 2>&1 &
    started $!
    wait_until 10 "the private system bus listens" test -S "$socket"
    DBUS_SYSTEM_BUS_ADDRESS="unix:path=$socket"
}

# The session bus's configuration: the usual one, with the settings' writer the only service it
# starts on demand. The Shell asks for many more (calendars, online accounts, volume monitors,
# portals), of no use to a test, and each would outlive a Shell that is killed.
write_session_bus_config() {
    mkdir -p "$WORK/services"
    cp /usr/share/dbus-1/services/ca.desrt.dconf.service "$WORK/services/"
    cat >"$WORK/session-bus.conf" <<CONFIG
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <keep_umask/>
  <listen>unix:dir=$XDG_RUNTIME_DIR</listen>
  <auth>EXTERNAL</auth>
  <servicedir>$WORK/services</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONFIG
}

# start_gnome [--without-extension]: a headless GNOME Shell in a session bus of its own, the form
# of our extension that fits it enabled before the start (or neither form there at all). Both
# forms lie in a data folder of the system's, as the package installs them: the Shell asks the
# web for updates of those in the user's folder, and a test has no network. Sets SHELL_PID (the Shell itself), WAYLAND_DISPLAY
# and DBUS_SESSION_BUS_ADDRESS; ready once the Shell has started (with the extension, once that
# owns its name) and its start-up overview is closed.
GNOME_COUNT=0
start_gnome() {
    local extensions=$WORK/data/gnome-shell/extensions attempt
    [ -n "${DBUS_SYSTEM_BUS_ADDRESS:-}" ] || start_system_bus
    [ -f "$WORK/session-bus.conf" ] || write_session_bus_config
    rm -rf "$extensions"
    mkdir -p "$extensions"
    [ "${1:-}" != --without-extension ] && cp -r "$GNOME_EXTENSIONS/." "$extensions/"
    write_mode_switch "$extensions"
    [ "$(id -u)" -eq 0 ] && chown -R nobody "$WORK/home"
    chmod -R a+rX "$WORK/data"
    # GNOME Shell 43 starts its input method daemon by forking and running script in the child
    # before the exec; now and then the child deadlocks there, on a lock that another thread
    # held at the fork, and the Shell waits for it for good. Such a Shell is started once more.
    for attempt in 1 2 3; do
        launch_gnome "${1:-}" && return 0
        echo "the Shell hung or ended in its start (attempt $attempt); it is started once more;" \
            "the end of its log:" >&2
        tail -n 5 "$WORK/gnome-shell-$GNOME_COUNT.log" >&2 || true
        kill_gnome
        kill "$SESSION_BUS_PID" 2>/dev/null || true
    done
    fail "the Shell did not start"
}

# launch_gnome [--without-extension]: one start of the Shell; false when it hangs on the way.
launch_gnome() {
    local enabled="['$MODE_SWITCH_UUID', '$EXTENSION_UUID']"
    [ "$1" = --without-extension ] && enabled="['$MODE_SWITCH_UUID']"
    GNOME_COUNT=$((GNOME_COUNT + 1))
    local session=$WORK/session-$GNOME_COUNT
    # The Shell takes this file, left by one that ended early, for a crash and starts with every
    # extension disabled; ours end early on purpose.
    rm -f "$XDG_RUNTIME_DIR/gnome-shell-disable-extensions"
    mkdir -m 777 "$session"
    # Inside the session bus: the settings first, then the Shell in place of this shell, so that
    # the process number written is the Shell's.
    cat >"$WORK/session-$GNOME_COUNT.sh" <<SCRIPT
set -e
gsettings set org.gnome.shell disable-user-extensions false
gsettings set org.gnome.shell enabled-extensions "$enabled"
echo "\$DBUS_SESSION_BUS_ADDRESS" >"$session/bus.new" && mv "$session/bus.new" "$session/bus"
echo \$\$ >"$session/pid.new" && mv "$session/pid.new" "$session/pid"
export XDG_DATA_DIRS="$WORK/data:/usr/local/share:/usr/share"
exec gnome-shell --headless --wayland --no-x11 --virtual-monitor 1024x768 \
    --wayland-display gnome-$GNOME_COUNT
SCRIPT
    unset WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
    as_user dbus-run-session --config-file="$WORK/session-bus.conf" -- \
        bash "$WORK/session-$GNOME_COUNT.sh" >"$WORK/gnome-shell-$GNOME_COUNT.log" 2>&1 &
    local runner=$!
    wait_until 30 "the Shell's session bus" test -s "$session/pid"
    DBUS_SESSION_BUS_ADDRESS=$(cat "$session/bus")
    SHELL_PID=$(cat "$session/pid")
    # The Shell ends first, then its bus: a bus whose runner is stopped first would outlive it.
    SHELL_PIDS+=("$SHELL_PID")
    SESSION_BUS_PID=$(pgrep -P "$runner" -x dbus-daemon)
    started "$SESSION_BUS_PID"
    WAYLAND_DISPLAY=gnome-$GNOME_COUNT
    # The overview comes at the end of the start, once the extensions are enabled. A Shell that
    # refuses our extension (a release it does not list) fails the test at once, saying so.
    within 60 started_or_refused "$1" || return 1
    [ "$1" != --without-extension ] && extension_refused &&
        fail "the Shell refused our extension: $(extension_report)"
    # In the overview a new window does not take the focus: it goes, as a user's first click on
    # the desktop would close it.
    as_user gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell \
        --method org.freedesktop.DBus.Properties.Set org.gnome.Shell OverviewActive '<false>' \
        >/dev/null
    wait_until 10 "the overview closes" overview_is false
}

# gnome_started [--without-extension]: the Shell has shown its start-up overview, and with the
# extension our name has an owner.
gnome_started() {
    overview_is true && { [ "$1" = --without-extension ] || name_has_owner "$EXTENSION_NAME"; }
}

started_or_refused() { gnome_started "$1" || { [ "$1" != --without-extension ] && extension_refused; }; }

# extension_call METHOD: a call of the Shell's own extensions interface about our extension.
extension_call() {
    as_user gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell \
        --method "org.gnome.Shell.Extensions.$1" "$EXTENSION_UUID"
}

# extension_refused: the Shell has found our extension out of date (state 4), for good. Not its
# error state (3): GNOME Shell 48 puts the extension there for a moment on the way to active.
extension_refused() { extension_call GetExtensionInfo 2>/dev/null | grep -q "'state': <4\.0>"; }

# The extension's state, the releases it lists, and the Shell's errors about it.
extension_report() {
    local info
    info=$(extension_call GetExtensionInfo 2>&1)
    echo "state $(grep -o "'state': <[0-9]*" <<<"$info" | tr -dc '0-9')" \
        "(4: out of date) in $(gnome-shell --version), for the releases" \
        "$(grep -o "'shell-version': <\[[^]]*\]" <<<"$info" | sed "s/.*: <//; s/[<>']//g")," \
        "errors: $(extension_call GetExtensionErrors 2>&1)"
}

# within SECONDS COMMAND...: polls COMMAND every 20 ms; false when it has not succeeded in time.
within() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@" >/dev/null 2>&1; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.02
    done
}

# overview_is true|false: the Shell shows its overview, or does not.
overview_is() {
    as_user gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell \
        --method org.freedesktop.DBus.Properties.Get org.gnome.Shell OverviewActive |
        grep -q "<$1>"
}

# kill_gnome: the Shell killed, and what it started; its session bus ends with it. A Shell whose
# start failed may have ended already.
kill_gnome() {
    local children=($(pgrep -P "$SHELL_PID")) child
    kill -KILL "$SHELL_PID" 2>/dev/null || true
    wait_until 20 "the Shell ends" ended "$SHELL_PID"
    for child in "${children[@]}"; do kill -KILL "$child" 2>/dev/null || true; done
}
