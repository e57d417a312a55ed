#!/usr/bin/env bash
# The waits for a moment other than the end against real windows: --until present (there, or
# coming), active (activated through the window manager, or the input focus without one),
# inactive; none shows a window of the program's own. And --format json: every title a JSON
# parser reads back, whatever characters it holds. With --wm under openbox, else on a bare server.
source "$(dirname "$0")/../shared/lib.sh"
start_x
[ "${1:-}" = --wm ] && start_wm

# activate WINDOW: the window becomes the active one, as the user's click makes it.
activate() {
    if [ "${1:-}" = "" ]; then return 1; fi
    if window_manager_runs; then
        xdotool windowactivate --sync "$1"
    else
        xdotool windowfocus --sync "$1"
    fi
}
no_program_window() { [ -z "$(program_window)" ]; }

step "--until present: at once when the window is there, else when it comes; 2 in time"
start_target here "Here $UNIQUE"
"$DUNMORAL" --until present "Here $UNIQUE" || fail "--until present of a window there: $?"
start_dunmoral --until present --print --timeout 30 "Later $UNIQUE"
no_program_window || fail "the wait shows a window"
start_target later "Later $UNIQUE"
expect_exit "$DUNMORAL_PID" 10 0
grep -q "^0x$(printf '%08x' "$later_ID")	" "$WORK/dunmoral.log" ||
    fail "--print named: $(cat "$WORK/dunmoral.log")"
code=0
"$DUNMORAL" --until present --timeout 0.3 "Never $UNIQUE" || code=$?
[ "$code" -eq 2 ] || fail "--until present of no window ended with $code"

step "--until active: when a matching window becomes the active one; 3 or 2 in time"
start_target first "First $UNIQUE"
start_target second "Second $UNIQUE"
activate "$first_ID"
start_dunmoral --until active --timeout 30 "Second $UNIQUE"
sleep 0.3  # were another window taken for it, the wait would have ended by now
running "$DUNMORAL_PID" || fail "--until active ended while another window is active"
no_program_window || fail "the wait shows a window"
activate "$second_ID"
expect_exit "$DUNMORAL_PID" 10 0
activate "$first_ID"
code=0
"$DUNMORAL" --until active --timeout 0.3 "Second $UNIQUE" || code=$?
[ "$code" -eq 3 ] || fail "--until active of a window not activated ended with $code"
code=0
"$DUNMORAL" --until active --timeout 0.3 "Nobody $UNIQUE" || code=$?
[ "$code" -eq 2 ] || fail "--until active of no window ended with $code"

step "--until inactive: when it is no longer the active one; at once when it is not"
"$DUNMORAL" --until inactive "Second $UNIQUE" || fail "--until inactive of an inactive window: $?"
activate "$second_ID"
start_dunmoral --until inactive --timeout 30 "Second $UNIQUE"
sleep 0.3
running "$DUNMORAL_PID" || fail "--until inactive ended while the window is active"
activate "$first_ID"
expect_exit "$DUNMORAL_PID" 10 0
activate "$first_ID"
code=0
"$DUNMORAL" --until inactive --timeout 0.3 "First $UNIQUE" || code=$?
[ "$code" -eq 3 ] || fail "--until inactive of the active window ended with $code"

step "--format json: every title read back as it is (bytes that are not UTF-8 as U+FFFD)"
hostile=$(printf 'Hostile\ttab\nline "quote" \\back \xe2\x80\xa8sep \xff %s' "$UNIQUE")
start_target hostile "$hostile"
"$DUNMORAL" --list --format json -m substring "sep" >"$WORK/list.json" || fail "--list: $?"
python3 - "$WORK/list.json" "$hostile_ID" "$hostile_PID" "$UNIQUE" <<'PY' || fail "the JSON: $(cat "$WORK/list.json")"
import json, sys
path, window, pid, unique = sys.argv[1:]
lines = open(path, encoding="utf-8").read().splitlines()
assert len(lines) == 1, lines
entry = json.loads(lines[0])
assert entry["id"] == "0x%08x" % int(window), entry
assert entry["pid"] == int(pid), entry
assert entry["class"] == "DunmoralTarget", entry
assert entry["title"] == 'Hostile\ttab\nline "quote" \\back \u2028sep \ufffd ' + unique, entry
assert entry["window_system"] == "x11", entry
PY
echo PASS
