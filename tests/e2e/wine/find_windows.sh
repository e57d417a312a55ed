#!/usr/bin/env bash
# Finding windows the way scripts know them, under Wine: a wait by the window's class (any
# letter case), by its process, by part of its title and by a pattern ends with 0 once the window
# closes, never on a hidden untitled window of the same class and process; --all waits until the
# last of two windows is gone; --list writes the matching windows to a redirected file as UTF-8
# lines (id, process, class, title) and ends with 0, or with 2 when none matches; --print names
# the awaited window once.
. "$(dirname "$0")/lib.sh"

# A window class of this run's own, so that no window of another test can match it.
class="DunmoralFind$$x$RANDOM"
valid_utf8() { iconv -f UTF-8 -t UTF-8 "$1" >/dev/null 2>&1; }

# wait_case NAME TITLE ARGUMENTS...: dunmoral with the arguments waits for the window TITLE (its
# caption names the title) and ends with 0 once that window is closed.
wait_case() {
    local name=$1 title=$2
    shift 2
    echo "case: $name"
    start "$WINE" "$DUNMORAL_EXE" "$@"
    local dunmoral=$last_pid
    poll 30 window_exists "waiting for $title" || fail "$name: no wait for '$title'"
    probe close "$title" || fail "$name: the target could not be closed"
    wait_exit "$dunmoral" 20
    [ "$exit_code" = 0 ] || fail "$name: exit code $exit_code after the window closed"
}

title=$(unique_title "by class")
start_reporting_target "$work/class.target" "$title" --class "$class" --hidden-untitled
wait_case "--class, other letter case" "$title" --class "${class,,}"

title=$(unique_title "by class, Windows form")
start_reporting_target "$work/class2.target" "$title" --class "$class" --hidden-untitled
wait_case "/class:NAME" "$title" "/class:${class^^}"

title=$(unique_title "by process")
start_reporting_target "$work/pid.target" "$title" --hidden-untitled
wait_case "--pid" "$title" --pid "$target_pid"

title=$(unique_title "Part Of The Title")
start_target "$title"
wait_case "/match:substring, other letter case" "$title" /match:substring "part of the title $$"

title="Dunmoral regex $$ $RANDOM (v1.2)"
start_target "$title"
wait_case "-m regex" "$title" -m regex "^dunmoral REGEX [0-9]+ [0-9]+ \\(v[0-9.]+\\)\$"

echo "case: /all, two windows, the one shown closes first"
base=$(unique_title all)
start_target "$base one"
start_target "$base two"
start "$WINE" "$DUNMORAL_EXE" /all /match:prefix "$base"
dunmoral=$last_pid
shown_window() {
    local name
    for name in one two; do
        if window_exists "waiting for $base $name"; then
            shown=$name
            return 0
        fi
    done
    return 1
}
poll 30 shown_window || fail "/all: no wait for either window"
other=$([ "$shown" = one ] && echo two || echo one)
probe close "$base $shown"
poll 20 window_exists "waiting for $base $other" || fail "/all: the wait did not go on to '$other'"
wait_exit "$dunmoral" 0
[ "$exit_code" = running ] || fail "/all: ended with $exit_code while '$base $other' is open"
probe close "$base $other"
wait_exit "$dunmoral" 20
[ "$exit_code" = 0 ] || fail "/all: exit code $exit_code after both windows closed"

# The line that --list and --print write for the target that start_reporting_target started.
expected_line() { printf '%s\t%s\t%s\t%s\n' "$target_id" "$target_pid" "$1" "$2"; }

# run_listing ARGUMENTS...: dunmoral with standard output in $work/out; exit_code is "running"
# when it has not ended by itself within 20 seconds.
run_listing() {
    "$WINE" "$DUNMORAL_EXE" "$@" >"$work/out" 2>"$work/err" &
    started+=("$!")
    wait_exit "$!" 20
}

# The title in other letters: the lines are UTF-8 whatever the code page. A class of its own:
# the hidden windows of the targets above may outlive them for a moment.
class="${class}List"
title=$(unique_title "list Größe – 東京")
start_reporting_target "$work/list.target" "$title" --class "$class"
expected_line "$class" "$title" >"$work/expected"
close_at_exit "$title"

echo "case: --list --class to a file"
run_listing --list --class "$class"
[ "$exit_code" = 0 ] || fail "--list --class: exit code $exit_code"
cmp -s "$work/out" "$work/expected" || fail "--list --class wrote: $(cat -A "$work/out")"
valid_utf8 "$work/out" || fail "--list wrote no UTF-8"
[ ! -s "$work/err" ] || fail "--list wrote to standard error: $(cat "$work/err")"

echo "case: /list /match:substring to a file"
run_listing /list /match:substring "größe – 東京 $$"
[ "$exit_code" = 0 ] || fail "/list /match:substring: exit code $exit_code"
cmp -s "$work/out" "$work/expected" || fail "/list /match:substring wrote: $(cat -A "$work/out")"

echo "case: --list --pid to a file"
run_listing --list --pid "$target_pid"
[ "$exit_code" = 0 ] || fail "--list --pid: exit code $exit_code"
grep -qxF -f "$work/expected" "$work/out" || fail "--list --pid wrote: $(cat -A "$work/out")"
awk -F'\t' -v pid="$target_pid" '$2 != pid { exit 1 }' "$work/out" ||
    fail "--list --pid lists windows of other processes: $(cat -A "$work/out")"

echo "case: --list without criteria to a file"
run_listing --list
[ "$exit_code" = 0 ] || fail "--list: exit code $exit_code"
grep -qxF -f "$work/expected" "$work/out" || fail "--list lacks the target: $(cat -A "$work/out")"
valid_utf8 "$work/out" && ! grep -q $'\r' "$work/out" || fail "--list wrote no plain UTF-8 lines"
! grep -Ev $'^0x[0-9a-f]{8}\t([0-9]+|-)\t[^\t]*\t[^\t]*$' "$work/out" ||
    fail "--list wrote a malformed line"
echo "--list without criteria lists $(wc -l <"$work/out") windows:"
sed 's/^/    /' "$work/out"

echo "case: --list leaves message-only windows out"
hidden=$(unique_title "message-only")
shown=$(unique_title "beside a message-only window")
start_target "$shown" --message-only "$hidden"
close_at_exit "$shown"
run_listing --list -m exact "$hidden"
[ "$exit_code" = 2 ] || fail "--list of a message-only window: exit code $exit_code, expected 2"

# cases of no match: each ends with 2 and writes nothing.
for arguments in "--list --class ${class}x" "--list --class $class --pid 1" "/list /match:prefix 東京"; do
    echo "case: $arguments, nothing matches"
    # shellcheck disable=SC2086  # the words are the arguments
    run_listing $arguments
    [ "$exit_code" = 2 ] || fail "$arguments: exit code $exit_code, expected 2"
    [ ! -s "$work/out" ] || fail "$arguments wrote: $(cat "$work/out")"
done

echo "case: --list from the desktop shows its lines in one box"
base=$(unique_title boxed)
start_target "$base one"
start_target "$base two"
close_at_exit "$base one"
close_at_exit "$base two"
start "$WINE" "$PROBE_EXE" run --alone "\"$(windows_path "$DUNMORAL_EXE")\" /list -m prefix \"$base\""
runner=$last_pid
box_lists_both() {
    local box
    box=$(probe box Dunmoral) && grep -qF "$base one" <<<"$box" && grep -qF "$base two" <<<"$box"
}
poll 30 box_lists_both || fail "no box lists both windows: $(probe box Dunmoral)"
probe press Dunmoral OK || fail "the box has no OK button"
wait_exit "$runner" 20
[ "$exit_code" = 0 ] || fail "--list from the desktop: exit code $exit_code (another box?)"

echo "case: --print for a wait to a file"
"$WINE" "$DUNMORAL_EXE" --print --class "$class" >"$work/printed" 2>&1 &
dunmoral=$!
started+=("$dunmoral")
poll 30 window_exists "waiting for $title" || fail "--print: no wait for '$title'"
poll 10 cmp -s "$work/printed" "$work/expected" || fail "--print wrote: $(cat -A "$work/printed")"
probe close "$title"
wait_exit "$dunmoral" 20
[ "$exit_code" = 0 ] || fail "--print: exit code $exit_code after the window closed"
cmp -s "$work/printed" "$work/expected" || fail "--print wrote more: $(cat -A "$work/printed")"
echo "PASS: finding windows"
