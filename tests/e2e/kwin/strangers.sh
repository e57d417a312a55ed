#!/usr/bin/env bash
# Programs of the user's own session that speak for KWin are never believed: a script of another's
# that KWin runs (it calls our report object from KWin's own connection, without our script's
# secret) and a NameOwnerChanged forged and sent to the program directly. Each is refused or
# ignored, and the wait ends with 0 only when the real window closes.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/../shared/bus_stranger.sh"
install -m 755 "$BUS_STRANGER" "$WORK/bin/"
BUS_STRANGER=$WORK/bin/$(basename "$BUS_STRANGER")
start_kwin
REPORT=(/org/example/Dunmoral/KWin org.example.Dunmoral.KWinReport)

# await_program TITLE: the program waits for TITLE; sets NAMES, its unique bus names.
await_program() {
    expect_window "waiting for $1"
    wait_until 10 "the program on the bus" eval '[ -n "$(unique_names "$DUNMORAL_PID")" ]'
    NAMES=$(unique_names "$DUNMORAL_PID")
}

step "another script in KWin reports our window closed, without our script's secret"
start_target target "Stranger script $UNIQUE"
start_dunmoral "Stranger script $UNIQUE"
await_program "Stranger script $UNIQUE"
start_stranger
witness=$(unique_names "$STRANGER_PID")
# Every window closed, to every connection of the program: the report as our script made it
# before its secret, one with a secret of its own, and a failure that would end the wait.
{
    echo '(function () {'
    echo '    var names = ['"$(printf '"%s",' $NAMES)"'];'
    echo '    var plasma6 = typeof workspace.windowList === "function";'
    echo '    var windows = plasma6 ? workspace.windowList() : workspace.clientList();'
    echo '    for (var n = 0; n < names.length; n++) {'
    echo '        for (var i = 0; i < windows.length; i++) {'
    echo '            var key = String(windows[i].internalId);'
    echo '            callDBus(names[n], "'"${REPORT[0]}"'", "'"${REPORT[1]}"'", "Closed", key);'
    echo '            callDBus(names[n], "'"${REPORT[0]}"'", "'"${REPORT[1]}"'", "Closed",'
    echo '                "00000000000000000000000000000000", key);'
    echo '        }'
    echo '        callDBus(names[n], "'"${REPORT[0]}"'", "'"${REPORT[1]}"'", "Failed",'
    echo '            "00000000000000000000000000000000", "forged");'
    echo '    }'
    echo '    callDBus("'"$witness"'", "/", "org.example.Witness", "Done");'
    echo '})();'
} >"$WORK/home/stranger.js"
chmod 644 "$WORK/home/stranger.js"
kwin_call loadScript ss "$WORK/home/stranger.js" "stranger-$UNIQUE" >/dev/null
kwin_call start >/dev/null
wait_until 10 "the stranger's script has run" stranger_said "called org.example.Witness.Done"
sleep 0.5
running "$DUNMORAL_PID" || fail "the stranger's script ended the wait: $(cat "$WORK/dunmoral.log")"
has_window "Stranger script $UNIQUE" || fail "the window went"
kill -TERM "$target_PID"
expect_exit "$DUNMORAL_PID" 5 0
kwin_call unloadScript s "stranger-$UNIQUE" >/dev/null

step "a NameOwnerChanged forged and sent to the program directly: KWin has not gone"
start_target forged "Forged owner $UNIQUE"
start_dunmoral "Forged owner $UNIQUE"
await_program "Forged owner $UNIQUE"
kwin=$(as_user busctl --user call org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus GetNameOwner s org.kde.KWin | sed 's/^s "\(.*\)"$/\1/')
[ -n "$kwin" ] || fail "KWin has no name on the bus"
for name in $NAMES -; do
    for gone in org.kde.KWin "$kwin"; do
        stranger signal "$name" /org/freedesktop/DBus org.freedesktop.DBus NameOwnerChanged \
            sss "$gone" "$kwin" ""
    done
done
sleep 0.5
running "$DUNMORAL_PID" || fail "a forged NameOwnerChanged ended the wait: $(cat "$WORK/dunmoral.log")"
kill -TERM "$forged_PID"
expect_exit "$DUNMORAL_PID" 5 0
stop_stranger
echo PASS
