#!/usr/bin/env bash
# The script that the program loads into KWin lives as long as the program: its file is gone
# once KWin has read it, it is unloaded when the wait ends and when a signal ends the program, a
# killed run's script is replaced rather than doubled, and our report object takes no calls
# from anyone but KWin.
source "$(dirname "$0")/lib.sh"
start_kwin

# program_slot [PID]: the slot the program holds, by the slot's name it owns on the session bus.
# The program takes the lowest free slot; a probe (as has_window runs) takes one too while it
# runs, so each check waits until the program holds its own before it asks a probe.
program_slot() {
    as_user busctl --user list --acquired --no-legend 2>/dev/null | awk -v pid="${1:-$DUNMORAL_PID}" \
        '$2 == pid && $1 ~ /^org[.]example[.]Dunmoral[.]KWinSlot[0-9]+$/ {
            sub(/.*KWinSlot/, "", $1); print $1 }'
}

holds_slot() { [ -n "$(program_slot)" ]; }

# await_wait TITLE: a program started for TITLE waits, its script loaded; sets SLOT.
await_wait() {
    wait_until 10 "the program holds a slot" holds_slot
    SLOT=$(program_slot)
    expect_window "waiting for $1"
    script_loaded "$SLOT" || fail "no script loaded in slot $SLOT during the wait"
}

script_gone() { ! script_loaded "$SLOT"; }

step "the wait ends: the script is unloaded, its file is gone"
start_target target "Ends $UNIQUE"
start_dunmoral "Ends $UNIQUE"
await_wait "Ends $UNIQUE"
leftovers=$(compgen -G "$XDG_RUNTIME_DIR/dunmoral-kwin-??????" || true)
[ -z "$leftovers" ] || fail "the script's file was left: $leftovers"
kill -TERM "$target_PID"
expect_exit "$DUNMORAL_PID" 5 0
wait_until 5 "the script unloaded" script_gone

step "a signal ends the wait: the script is unloaded, the signal ends the program"
# start_with_signals ENV_OPTION TITLE: the program, its signals set by env (a shell may start a
# background job with SIGINT and SIGQUIT ignored).
start_with_signals() {
    as_user env "$1" "$WORK/bin/dunmoral" "$2" >"$WORK/dunmoral.log" 2>&1 &
    DUNMORAL_PID=$!
    started "$DUNMORAL_PID"
}
signals=(TERM:143 INT:130 HUP:129 QUIT:131)
for entry in "${signals[@]}"; do
    signal=${entry%:*} expected=${entry#*:}
    start_target signalled "Signalled $signal $UNIQUE"
    start_with_signals --default-signal=INT,QUIT "Signalled $signal $UNIQUE"
    await_wait "Signalled $signal $UNIQUE"
    kill "-$signal" "$DUNMORAL_PID"
    expect_exit "$DUNMORAL_PID" 5 "$expected" 2>/dev/null
    wait_until 5 "the script unloaded after SIG$signal" script_gone
    kill -TERM "$signalled_PID"
done

step "a signal the program was started to ignore stays ignored"
start_target ignored "Ignored $UNIQUE"
start_with_signals --ignore-signal=INT "Ignored $UNIQUE"
await_wait "Ignored $UNIQUE"
# Had the program taken SIGINT, it would end by it: a signal waited for comes lowest first.
kill -INT "$DUNMORAL_PID"
kill -TERM "$DUNMORAL_PID"
expect_exit "$DUNMORAL_PID" 5 143
wait_until 5 "the script unloaded" script_gone
kill -TERM "$ignored_PID"

step "a killed run's script is replaced by the next run's, not doubled"
start_target killed "Killed $UNIQUE"
start_dunmoral "Killed $UNIQUE"
await_wait "Killed $UNIQUE"
killed_slot=$SLOT
kill -KILL "$DUNMORAL_PID"
expect_exit "$DUNMORAL_PID" 5 137 2>/dev/null
script_loaded "$killed_slot" || fail "the killed run's script went with it"
# KWin loads a plugin name once: the next run in that slot has taken the old script's place.
start_dunmoral "Killed $UNIQUE"
await_wait "Killed $UNIQUE"
[ "$SLOT" = "$killed_slot" ] || fail "the next run took slot $SLOT, not the free slot $killed_slot"
kill -TERM "$killed_PID"
expect_exit "$DUNMORAL_PID" 5 0
wait_until 5 "the script unloaded" script_gone

step "a wait starts while an older one runs under the number KWin gives the new script"
# KWin 5.27 numbers a script by how many are loaded: with the first of two waits gone, a third's
# script gets the second's number, and running it by that number reaches the second's. Each
# wait's script is loaded before a probe (which loads one too) looks.
script_of_program_loaded() { holds_slot && script_loaded "$(program_slot)"; }
for n in 1 2 3; do start_target "overlap$n" "Overlap $n $UNIQUE"; done
waits=()
for n in 1 2 3; do
    start_dunmoral "Overlap $n $UNIQUE"
    waits+=("$DUNMORAL_PID")
    wait_until 10 "the script of wait $n loaded" script_of_program_loaded
    if [ "$n" -eq 2 ]; then
        kill -TERM "$overlap1_PID"
        expect_exit "${waits[0]}" 5 0
    fi
done
for n in 2 3; do
    expect_window "waiting for Overlap $n $UNIQUE"
    pid_var=overlap${n}_PID
    kill -TERM "${!pid_var}"
    expect_exit "${waits[$((n - 1))]}" 5 0
done

step "two runs on one KWin, each with a runtime folder of its own, both end with 0"
# The compositor's socket by its full path, as the runtime folder no longer holds it.
for run in a b; do
    mkdir -m 700 "$XDG_RUNTIME_DIR/$run"
    [ "$(id -u)" -eq 0 ] && chown nobody "$XDG_RUNTIME_DIR/$run"
    start_target "own_$run" "Own folder $run $UNIQUE"
    as_user env XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR/$run" \
        WAYLAND_DISPLAY="$XDG_RUNTIME_DIR/$KWIN_SOCKET" "$WORK/bin/dunmoral" \
        "Own folder $run $UNIQUE" >"$WORK/own_$run.log" 2>&1 &
    printf -v "own_${run}_DUNMORAL" '%s' "$!"
    started "$!"
done
wait_until 10 "both runs hold a slot" eval \
    '[ -n "$(program_slot "$own_a_DUNMORAL")" ] && [ -n "$(program_slot "$own_b_DUNMORAL")" ]'
slot_a=$(program_slot "$own_a_DUNMORAL") slot_b=$(program_slot "$own_b_DUNMORAL")
[ "$slot_a" != "$slot_b" ] || fail "both runs took slot $slot_a"
wait_until 10 "both scripts loaded" eval 'script_loaded "$slot_a" && script_loaded "$slot_b"'
kill -TERM "$own_a_PID"
expect_exit "$own_a_DUNMORAL" 5 0
script_loaded "$slot_b" || fail "the first run's end unloaded the second's script"
running "$own_b_DUNMORAL" || fail "the second run ended: $(cat "$WORK/own_b.log")"
kill -TERM "$own_b_PID"
expect_exit "$own_b_DUNMORAL" 5 0

step "a runtime folder that others may enter or write is refused"
for mode in 0777 1777 0755; do
    folder="$XDG_RUNTIME_DIR/shared-$mode"
    mkdir "$folder"
    chmod "$mode" "$folder"
    [ "$(id -u)" -eq 0 ] && chown nobody "$folder"
    code=0
    as_user env XDG_RUNTIME_DIR="$folder" WAYLAND_DISPLAY="$XDG_RUNTIME_DIR/$KWIN_SOCKET" \
        "$WORK/bin/dunmoral" "Shared $UNIQUE" >"$WORK/shared.log" 2>&1 || code=$?
    [ "$code" -eq 1 ] || fail "mode $mode: exit code $code: $(cat "$WORK/shared.log")"
    grep -q "XDG_RUNTIME_DIR ($folder) is not the user's alone" "$WORK/shared.log" ||
        fail "mode $mode: the program said: $(cat "$WORK/shared.log")"
    [ -z "$(compgen -G "$folder/dunmoral-*")" ] || fail "mode $mode: files written in $folder"
done

step "a signal ends the wait within a second though the session bus has stopped"
start_target frozen "Frozen $UNIQUE"
start_dunmoral "Frozen $UNIQUE"
await_wait "Frozen $UNIQUE"
# The session bus's daemon, beside the command that keeps the session (kwin/lib.sh).
runner=$(ps -o ppid= -p "$(cat "$XDG_RUNTIME_DIR/bus.address.pid")" | tr -d ' ')
bus_daemon=$(pgrep -P "$runner" -x dbus-daemon || true)
[ -n "$bus_daemon" ] || fail "the session's bus daemon is not found"
kill -STOP "$bus_daemon"
kill -TERM "$DUNMORAL_PID"
expect_exit "$DUNMORAL_PID" 2 143 2>/dev/null
kill -CONT "$bus_daemon"
wait_until 5 "the script unloaded once the bus goes on" script_gone
kill -TERM "$frozen_PID"

step "someone else unloads the script during a wait: the program cannot see on, and says so"
start_target unloaded "Unloaded $UNIQUE"
start_dunmoral "Unloaded $UNIQUE"
await_wait "Unloaded $UNIQUE"
kwin_call unloadScript s "dunmoral-report-$SLOT" >/dev/null
expect_exit "$DUNMORAL_PID" 5 1
grep -q -x "dunmoral: KWin no longer runs Dunmoral's window report (it was unloaded)" \
    "$WORK/dunmoral.log" || fail "the program said: $(cat "$WORK/dunmoral.log")"
kill -TERM "$unloaded_PID"

step "our report object refuses a caller that is not KWin"
start_target guarded "Guarded $UNIQUE"
start_dunmoral "Guarded $UNIQUE"
await_wait "Guarded $UNIQUE"
# The program's connections to the bus: ours, and the toolkit's.
names=$(as_user busctl --user list --no-legend | awk -v pid="$DUNMORAL_PID" '$2 == pid { print $1 }')
[ -n "$names" ] || fail "the program has no name on the session bus"
for call in "Failed s forged" "Closed s {forged}" "Window ssss {forged} Forged x 1" "Ready"; do
    read -r -a arguments <<<"$call"
    refused=no  # busctl says "Access denied" for the error our object answers with
    for name in $names; do
        # The program's spare connection reads nothing until the program ends: a second at most.
        as_user busctl --user --timeout=1 call "$name" /org/example/Dunmoral/KWin \
            org.example.Dunmoral.KWinReport "${arguments[@]}" >"$WORK/call.out" 2>&1 &&
            fail "$call: accepted"
        grep -q "Access denied" "$WORK/call.out" && refused=yes
    done
    [ "$refused" = yes ] || fail "$call: not refused by our object: $(cat "$WORK/call.out")"
done
# A forged failure taken would have ended the program with 1.
running "$DUNMORAL_PID" || fail "the program ended"
kill -TERM "$guarded_PID"
expect_exit "$DUNMORAL_PID" 5 0
echo PASS
