#!/usr/bin/env bash
# Where the Windows program's answers and faults go: a redirected standard output or error gets
# UTF-8 (a file, a pipe), the caller's console gets the text as a console shows it (Wine's
# console on a terminal), each stream on its own; and a fault ends by itself, without a box.
. "$(dirname "$0")/lib.sh"
: "${DUNMORAL_VERSION:?}"
exe=$(windows_path "$DUNMORAL_EXE")
odd="Größe – 東京"
try="Try 'dunmoral --help'."

# run_redirected ARGUMENTS...: dunmoral with standard output in $work/out and standard error in
# $work/err; exit_code is "running" when it has not ended by itself within 20 seconds.
run_redirected() {
    "$WINE" "$DUNMORAL_EXE" "$@" >"$work/out" 2>"$work/err" &
    started+=("$!")
    wait_exit "$!" 20
}

# in_console ARGUMENTS...: a cmd.exe command line run in a console on a terminal that `script`
# provides; the terminal's text without its control sequences in $work/console.
in_console() {
    {
        echo "stty cols 500"
        printf 'exec %q cmd /c' "$WINE"
        printf ' %q' "$@"
        echo
    } >"$work/console.sh"
    script -q -e -c "bash '$work/console.sh'" /dev/null </dev/null >"$work/tty" 2>&1 &
    started+=("$!")
    wait_exit "$!" 60
    sed 's/\x1b\[[0-9;?]*[A-Za-z]//g; s/\r//g' "$work/tty" >"$work/console"
}

valid_utf8() { iconv -f UTF-8 -t UTF-8 "$1" >/dev/null 2>&1; }
no_box() { ! probe box Dunmoral >/dev/null; }
ended_with() {
    [ "$exit_code" != running ] || fail "$1: still running (waiting on a box?)"
    [ "$exit_code" = "$2" ] || fail "$1: exit code $exit_code, expected $2"
}

echo "case: --version to a file"
run_redirected --version
ended_with --version 0
[ "$(cat "$work/out")" = "dunmoral $DUNMORAL_VERSION" ] && [ "$(wc -l <"$work/out")" = 1 ] ||
    fail "--version wrote '$(cat "$work/out")'"
[ ! -s "$work/err" ] || fail "--version wrote to standard error: $(cat "$work/err")"

echo "case: --help to a file, whole"
run_redirected --help
ended_with --help 0
cp "$work/out" "$work/help"
[ "$(head -n 1 "$work/help")" = "Usage: dunmoral TITLE" ] || fail "--help begins: $(head -n 1 "$work/help")"
grep -qxF "  /class:NAME, /pid:N, /all, /list, /print, /until:STATE, /format:FORMAT and /?" \
    "$work/help" ||
    fail "--help lacks the Windows forms"
[ "$(tail -n 1 "$work/help")" = \
    "  4  the user cancelled a wait that options asked for (Cancel or closing the window)" ] &&
    [ "$(tail -c 1 "$work/help" | od -An -c | tr -d ' ')" = '\n' ] || fail "--help ends early"
valid_utf8 "$work/help" && ! grep -q $'\r' "$work/help" || fail "--help is not plain UTF-8 lines"

echo "case: /? to a pipe"
("$WINE" "$DUNMORAL_EXE" "/?" | cat >"$work/piped"; echo "${PIPESTATUS[0]}" >"$work/piped.code") &
started+=("$!")
wait_exit "$!" 20
[ "$exit_code" != running ] || fail "/? into a pipe: still running"
[ "$(cat "$work/piped.code")" = 0 ] || fail "/? into a pipe: exit code $(cat "$work/piped.code")"
cmp -s "$work/piped" "$work/help" || fail "/? into a pipe differs from --help: $(cat "$work/piped")"

# fault_case NAME LINE ARGUMENTS...: exit code 1, the one line on standard error, no box.
fault_case() {
    local name=$1 line=$2
    shift 2
    echo "case: $name"
    run_redirected "$@"
    ended_with "$name" 1
    [ "$(cat "$work/err")" = "$line" ] && [ "$(wc -l <"$work/err")" = 1 ] ||
        fail "$name: standard error holds '$(cat "$work/err")'"
    valid_utf8 "$work/err" || fail "$name: standard error is not UTF-8"
    [ ! -s "$work/out" ] || fail "$name: wrote to standard output: $(cat "$work/out")"
    no_box || fail "$name: a box is left"
}
fault_case "an unknown option" "dunmoral: unknown option '/wait:5'. $try" /wait:5 T
fault_case "an unknown option of other letters" "dunmoral: unknown option '--$odd'. $try" \
    "--$odd" T
fault_case "a malformed number of other letters" \
    "dunmoral: option '--timeout' needs a number of seconds, not '$odd'. $try" --timeout "$odd" T
fault_case "an empty title" "dunmoral: the window title is empty. $try" --appear 1 ""

echo "case: a fault in the console"
in_console "$exe" --timeout "$odd" T
ended_with "a fault in the console" 1
grep -qF "dunmoral: option '--timeout' needs a number of seconds, not '$odd'. $try" \
    "$work/console" || fail "the console shows: $(cat "$work/console")"

echo "case: --help in the console"
in_console "$exe" --help
ended_with "--help in the console" 0
grep -qxF "Usage: dunmoral TITLE" "$work/console" &&
    grep -qxF "  3  the window was still open when --timeout ran out; --until active: a window" \
        "$work/console" ||
    fail "the console shows: $(cat "$work/console")"

echo "case: in the console, standard output to a file and the fault to the console"
rm -f "$work/out"
in_console "$exe" --timeout "$odd" T ">" "$(windows_path "$work/out")"
ended_with "the fault beside a redirected output" 1
grep -qF "not '$odd'. $try" "$work/console" || fail "the console shows: $(cat "$work/console")"
[ -f "$work/out" ] && [ ! -s "$work/out" ] || fail "the redirected output holds something"

echo "case: in the console, --version to a file"
in_console "$exe" --version ">" "$(windows_path "$work/out")"
ended_with "--version to a file in the console" 0
grep -qxF "dunmoral $DUNMORAL_VERSION" "$work/out" || fail "the file holds: $(cat "$work/out")"
! grep -qF "dunmoral $DUNMORAL_VERSION" "$work/console" || fail "the console shows the version too"
echo "case: --list in the console"
class="DunmoralConsole$$x$RANDOM"
title=$(unique_title "console list")
start_reporting_target "$work/target" "$title" --class "$class"
close_at_exit "$title"
in_console "$exe" --list --class "$class"
ended_with "--list in the console" 0
# The console may show a tab as spaces.
tr -s '\t ' '  ' <"$work/console" | grep -qxF "$target_id $target_pid $class $title" ||
    fail "the console shows: $(cat -A "$work/console")"

echo "case: --list in the console, nothing matches"
in_console "$exe" --list --class "${class}x"
ended_with "--list of nothing in the console" 2
! grep -qF "$class" "$work/console" || fail "the console shows: $(cat "$work/console")"
echo "case: --list and --version to a full disk end with 1 and say why"
"$WINE" "$DUNMORAL_EXE" --list --class "$class" >/dev/full 2>"$work/err" &
started+=("$!")
wait_exit "$!" 20
ended_with "--list to a full disk" 1
grep -qF "cannot write the list to standard output" "$work/err" ||
    fail "--list to a full disk said: $(cat "$work/err")"
"$WINE" "$DUNMORAL_EXE" --version >/dev/full 2>"$work/err" &
started+=("$!")
wait_exit "$!" 20
ended_with "--version to a full disk" 1
grep -qF "cannot write to standard output" "$work/err" ||
    fail "--version to a full disk said: $(cat "$work/err")"
echo "PASS: console output"
