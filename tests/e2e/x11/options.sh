#!/usr/bin/env bash
# The options for scripts against real windows: --appear waits for a window that comes later,
# gives up with 2 when none comes; --timeout ends with 3 while the window stays; --help and
# --version answer without a display; a bad option exits 1 with one line naming it; the user's
# close of a wait that options asked for exits 4.
source "$(dirname "$0")/../shared/lib.sh"

step "help and version need no display"
out=$(env -u DISPLAY "$DUNMORAL" --help) || fail "--help ended with $?"
grep -q "^Usage: dunmoral" <<<"$out" || fail "--help printed: $out"
grep -q -- "--appear SECONDS" <<<"$out" || fail "--help does not show --appear"
grep -q "^  4  " <<<"$out" || fail "--help does not show the exit codes"
out=$(env -u DISPLAY "$DUNMORAL" --version) || fail "--version ended with $?"
[[ $out =~ ^dunmoral\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version printed: $out"

step "a bad command line: exit 1, one line on standard error, nothing else"
for args in "--bogus|T" "-a|soon|T" "-t|-1|T" "-t|1" "-a|1|A|B"; do
    IFS='|' read -r -a argv <<<"$args"
    expect_fault "Try 'dunmoral --help'" env -u DISPLAY "$DUNMORAL" "${argv[@]}"
done

start_x
[ "${1:-}" = --wm ] && start_wm

step "--appear: the window comes a second later, and its end ends the wait with 0"
TITLE="Appearing $UNIQUE"
# Asked in lower case: once the window is found, the names show its own title.
start_dunmoral --appear 5 "${TITLE,,}"
expect_names "waiting for ${TITLE,,}"
sleep 1
running "$DUNMORAL_PID" || fail "the program ended before the window appeared"
start_target late "$TITLE"
expect_names "waiting for $TITLE"
kill -TERM "$late_PID"
expect_exit "$DUNMORAL_PID" 5 0

step "--appear with no window: exit 2"
start_dunmoral -a 0.5 "Never there $UNIQUE"
expect_exit "$DUNMORAL_PID" 10 2

step "--timeout on a window that stays: exit 3"
start_target stays "Staying $UNIQUE"
# Nothing is checked while it waits: on a busy machine the second may be over before its
# window would show.
start_dunmoral --timeout 1 "Staying $UNIQUE"
expect_exit "$DUNMORAL_PID" 10 3
running "$stays_PID" || fail "the window went"

# The window's close button: a wait asked for with options and ended by the user is no window
# that has gone.
close_program_window() {
    local window
    wait_until 30 "the program's window exists" program_window_exists
    window=$(program_window)
    "$X11_PROBE" close "$window"
}
program_window_exists() { [ -n "$(program_window)" ]; }

step "closing the window while --appear is still looking: exit 4"
start_dunmoral --appear 30 "Not yet there $UNIQUE"
close_program_window
expect_exit "$DUNMORAL_PID" 10 4

step "closing the window during a --timeout wait: exit 4, the window stays"
start_target kept "Kept $UNIQUE"
start_dunmoral --timeout 30 "Kept $UNIQUE"
expect_names "waiting for Kept $UNIQUE" 30
close_program_window
expect_exit "$DUNMORAL_PID" 10 4
running "$kept_PID" || fail "the awaited window went"

step "closing the window of a wait without options: exit 0, as before"
start_dunmoral "Kept $UNIQUE"
expect_names "waiting for Kept $UNIQUE" 30
close_program_window
expect_exit "$DUNMORAL_PID" 10 0

step "options without a window and without --appear: exit 0 at once, as before"
start_dunmoral -t 5 -- "Not there $UNIQUE"
expect_exit "$DUNMORAL_PID" 5 0
echo PASS
