#!/usr/bin/env bash
# Finding windows the way scripts know them, against real windows: the match modes, letter case,
# the class (either part of WM_CLASS) and the process, --all with windows closing and appearing
# during the wait, --list and --print lines, and the program's own window never found. With
# --wm under openbox, else on a bare X server.
source "$(dirname "$0")/../shared/lib.sh"

# line ID PID CLASS TITLE: a window as --list and --print show it (ID in decimal, as the fixture
# prints it).
line() { printf '0x%08x\t%s\t%s\t%s' "$1" "$2" "$3" "$4"; }

# start_printing ARGUMENTS...: the program in the background, its standard output apart in
# printed.out; sets DUNMORAL_PID.
start_printing() {
    : >"$WORK/printed.out"  # emptied now: the background job's own redirection may come late
    "$DUNMORAL" "$@" >>"$WORK/printed.out" 2>"$WORK/dunmoral.log" &
    DUNMORAL_PID=$!
    started "$DUNMORAL_PID"
}

# printed_are LINES...: the program printed these lines, in any order, each once.
printed_are() {
    [ "$(sort "$WORK/printed.out")" = "$(printf '%s\n' "$@" | sort)" ]
}

# list_gives CODE EXPECTED ARGUMENTS...: dunmoral --list ARGUMENTS ends with CODE and prints
# EXPECTED (lines in any order), and on standard error only which window system saw them.
list_gives() {
    local expected_code=$1 expected=$2 code=0
    shift 2
    "$DUNMORAL" --list "$@" >"$WORK/list.out" 2>"$WORK/list.err" || code=$?
    [ "$code" -eq "$expected_code" ] || fail "--list $*: exit code $code, expected $expected_code"
    [ "$(sort "$WORK/list.out")" = "$(sort <<<"$expected" | sed '/^$/d')" ] ||
        fail "--list $*: printed \"$(cat "$WORK/list.out")\", expected \"$expected\""
    [ "$(cat "$WORK/list.err")" = "dunmoral: window system: x11" ] ||
        fail "--list $*: standard error reads: $(cat "$WORK/list.err")"
}

step "a pattern that is none: exit 1 with one line, before any display is opened"
for pattern in "(" "[abc" "*x" "a{3,2}" "x)" 'ends\'; do
    for request in --all --list; do
        expect_fault "the pattern is not valid" \
            env -u DISPLAY -u WAYLAND_DISPLAY "$DUNMORAL" "$request" -m regex "$pattern"
    done
done

start_x
[ "${1:-}" = --wm ] && start_wm

step "waits by part of the title, by pattern, by class and by process end with 0 when it closes"
# check_wait TITLE ARGUMENTS...: a window of the class Case<unique> is found by ARGUMENTS and
# followed until it closes.
check_wait() {
    local title=$1
    shift
    start_target waited --class "Case$UNIQUE" "$title"
    start_dunmoral "$@"
    expect_names "waiting for $title"
    kill -TERM "$waited_PID"
    expect_exit "$DUNMORAL_PID" 5 0
}
TITLE="Report 2026.txt - Editor $UNIQUE"
check_wait "$TITLE" -m substring "2026.TXT - editor"
check_wait "$TITLE" --match prefix "report 2026"
check_wait "$TITLE" --match=regex "^Report [0-9]{4}\.txt - .* $UNIQUE\$"
check_wait "$TITLE" --case-sensitive -m prefix "Report 2026"
check_wait "$TITLE" --class "case$UNIQUE"
check_wait "$TITLE" --class target -m prefix "Report 2026"
start_target pid "Process $UNIQUE"
start_dunmoral --pid "$pid_PID"
expect_names "waiting for Process $UNIQUE"
kill -TERM "$pid_PID"
expect_exit "$DUNMORAL_PID" 5 0

step "--list: one line a window, or exit 2 and nothing when no window matches"
start_target listed --class "Listed$UNIQUE" "Listed - Editor $UNIQUE"
start_target bare --no-pid "No process $UNIQUE"
LISTED=$(line "$listed_ID" "$listed_PID" "Listed$UNIQUE" "Listed - Editor $UNIQUE")
BARE=$(line "$bare_ID" - DunmoralTarget "No process $UNIQUE")
list_gives 0 "$LISTED" "Listed - Editor $UNIQUE"
list_gives 0 "$LISTED" -m regex "editor $UNIQUE\$"
list_gives 0 "$LISTED" --class "listed$UNIQUE"
list_gives 0 "$LISTED" --pid "$listed_PID"
list_gives 0 "$BARE" -m substring "no process"
list_gives 0 "$LISTED"$'\n'"$BARE" -m regex "$UNIQUE\$"
list_gives 0 "$LISTED"$'\n'"$BARE" --class TARGET -m substring "$UNIQUE"
list_gives 0 "$BARE" --class dunmoraltarget -m substring "$UNIQUE"
list_gives 2 "" --case-sensitive -m substring "listed - editor"
list_gives 2 "" -m prefix "Editor"
list_gives 2 "" -m regex "^Editor"
list_gives 2 "" --class "Listed$UNIQUE" "Listed"
list_gives 2 "" --class "Other$UNIQUE"
list_gives 2 "" --pid "$$"
list_gives 2 "" --pid "$bare_PID"
# A tab or a line break in a title would break the line: it is shown as U+FFFD.
start_target tabbed "$(printf 'Tab\there\nnext %s' "$UNIQUE")"
list_gives 0 "$(line "$tabbed_ID" "$tabbed_PID" DunmoralTarget "Tab�here�next $UNIQUE")" \
    -m substring "next $UNIQUE"
kill -TERM "$listed_PID" "$bare_PID" "$tabbed_PID"

step "--print: the window waited for, once, as --list shows it"
start_target first "Printed one $UNIQUE"
start_target second "Printed two $UNIQUE"
start_printing --print -m prefix "Printed"
wait_until 10 "one window printed" test -s "$WORK/printed.out"
if printed_are "$(line "$first_ID" "$first_PID" DunmoralTarget "Printed one $UNIQUE")"; then
    waited=first kept=second
else
    printed_are "$(line "$second_ID" "$second_PID" DunmoralTarget "Printed two $UNIQUE")" ||
        fail "--print printed: $(cat "$WORK/printed.out")"
    waited=second kept=first
fi
waited_pid=${waited}_PID
kept_pid=${kept}_PID
kill -TERM "${!waited_pid}"
# Without --all the wait is over once its window closes, though another one matches.
expect_exit "$DUNMORAL_PID" 5 0
[ "$(wc -l <"$WORK/printed.out")" -eq 1 ] || fail "printed: $(cat "$WORK/printed.out")"
kill -TERM "${!kept_pid}"

step "--print with --appear: the line comes once the window does"
start_printing --print --appear 30 "Late $UNIQUE"
expect_names "waiting for Late $UNIQUE"
[ ! -s "$WORK/printed.out" ] || fail "printed before the window came: $(cat "$WORK/printed.out")"
start_target late "Late $UNIQUE"
wait_until 10 "the late window printed" \
    printed_are "$(line "$late_ID" "$late_PID" DunmoralTarget "Late $UNIQUE")"
kill -TERM "$late_PID"
expect_exit "$DUNMORAL_PID" 5 0

# The title the program's window shows after "waiting for ".
shown_title() {
    local window
    window=$(program_window)
    [ -n "$window" ] || return 1
    property "$window" _NET_WM_NAME | sed -n 's/^waiting for //p'
}

# check_all CLOSED_FIRST: --all over two windows of a class, one closed first (the one the
# program's window shows, or the other one), a third one coming meanwhile; the wait ends only
# once the last has gone.
check_all() {
    local closed_first=$1 shown kept
    start_target one --class "All$UNIQUE" "All one $UNIQUE"
    start_target two --class "All$UNIQUE" "All two $UNIQUE"
    start_target other "All other $UNIQUE"  # another class: never waited for
    local ONE TWO THREE
    ONE=$(line "$one_ID" "$one_PID" "All$UNIQUE" "All one $UNIQUE")
    TWO=$(line "$two_ID" "$two_PID" "All$UNIQUE" "All two $UNIQUE")
    start_printing --all --print --class "all$UNIQUE"
    wait_until 10 "both windows printed" printed_are "$ONE" "$TWO"
    wait_until 10 "the program's window shows one of them" eval '[ -n "$(shown_title)" ]'
    case $(shown_title) in
        "All one $UNIQUE") shown=one kept=two ;;
        "All two $UNIQUE") shown=two kept=one ;;
        *) fail "the program's window shows \"$(shown_title)\"" ;;
    esac
    local shown_pid=${shown}_PID kept_pid=${kept}_PID kept_id=${kept}_ID
    if [ "$closed_first" = shown ]; then
        kill -TERM "${!shown_pid}"
        expect_names "waiting for All $kept $UNIQUE"
    else
        kill -TERM "${!kept_pid}"
        wait_until 5 "the window is gone" eval "! xwininfo -id ${!kept_id}"
    fi
    # The X server often hands the third window the id of the one just closed: a new window all
    # the same, printed as such.
    start_target three --class "All$UNIQUE" "All three $UNIQUE"
    THREE=$(line "$three_ID" "$three_PID" "All$UNIQUE" "All three $UNIQUE")
    wait_until 10 "the third window printed" printed_are "$ONE" "$TWO" "$THREE"
    running "$DUNMORAL_PID" || fail "the wait ended while windows of the class were open"
    if [ "$closed_first" = shown ]; then
        kill -TERM "${!kept_pid}"
    else
        kill -TERM "${!shown_pid}"
    fi
    expect_names "waiting for All three $UNIQUE"
    running "$DUNMORAL_PID" || fail "the wait ended while the third window was open"
    kill -TERM "$three_PID"
    expect_exit "$DUNMORAL_PID" 5 0
    printed_are "$ONE" "$TWO" "$THREE" || fail "printed: $(cat "$WORK/printed.out")"
    running "$other_PID" || fail "the window of another class went"
    kill -TERM "$other_PID"
}

step "--all: the window shown closes first, a third comes meanwhile"
check_all shown
step "--all: the other window closes first, a third comes meanwhile"
check_all other

# The program's window bears the title looked for ("waiting for Own ..."), and neither the
# program nor another Dunmoral ever takes it for a window to wait for: two waits for parts of
# one title never wait for each other.
no_dunmoral_lists_it() {
    local code=0
    "$DUNMORAL" --list -m substring "Own $UNIQUE" >"$WORK/own.list" || code=$?
    [ "$code" -eq 2 ] && [ ! -s "$WORK/own.list" ] ||
        fail "another Dunmoral lists a Dunmoral window (exit $code): $(cat "$WORK/own.list")"
}

step "the program never finds its own window: --appear with nothing else there ends with 2"
start_dunmoral --appear 8 -m substring "Own $UNIQUE"
expect_names "waiting for Own $UNIQUE" 30
no_dunmoral_lists_it
expect_exit "$DUNMORAL_PID" 20 2

step "the program never finds its own window: --all ends when the only other window closes"
start_target own "Own $UNIQUE"
start_dunmoral --all -m substring "Own $UNIQUE"
expect_names "waiting for Own $UNIQUE"
kill -TERM "$own_PID"
expect_exit "$DUNMORAL_PID" 5 0
step "output nobody can read: --list ends with 1; a wait goes on, then ends with 1"
start_target written "Written $UNIQUE"
code=0
"$DUNMORAL" --list -m prefix "Written $UNIQUE" >/dev/full 2>"$WORK/full.err" || code=$?
[ "$code" -eq 1 ] || fail "--list >/dev/full ended with $code"
grep -q "^dunmoral: cannot write the list to standard output$" "$WORK/full.err" ||
    fail "--list >/dev/full said: $(cat "$WORK/full.err")"
kill -TERM "$written_PID"
# A reader that has gone (| true, | head -n 1) ends no wait and kills no process; the wait's end
# is then no success.
for reader in true "head -n 1"; do
    start_target one "Piped one $UNIQUE"
    start_target two "Piped two $UNIQUE"
    (set +e; "$DUNMORAL" --all --print -m prefix "Piped" 2>"$WORK/pipe.err" | $reader >/dev/null
        echo "${PIPESTATUS[0]}" >"$WORK/pipe.code") &
    started $!
    wait_until 10 "the wait shows its entry" xdotool search --name "^waiting for Piped"
    start_target three "Piped three $UNIQUE"  # a line that finds no reader
    wait_until 10 "the program says the output is lost ($reader)" \
        grep -q "cannot write to standard output" "$WORK/pipe.err"
    [ ! -s "$WORK/pipe.code" ] || fail "| $reader: the wait ended with $(cat "$WORK/pipe.code")"
    kill -TERM "$one_PID" "$two_PID" "$three_PID"
    wait_until 10 "the wait ends ($reader)" test -s "$WORK/pipe.code"
    [ "$(cat "$WORK/pipe.code")" -eq 1 ] || fail "| $reader: exit code $(cat "$WORK/pipe.code")"
    rm -f "$WORK/pipe.code" "$WORK/pipe.err"
done
step "a copy of the program under another name: its windows stay its own for every other wait"
mkdir "$WORK/copy"
cp "$DUNMORAL" "$WORK/copy/waitfor"
cp "$(dirname "$DUNMORAL")"/dunmoral-*.so "$WORK/copy/"
start_target copied "Copied $UNIQUE"
"$WORK/copy/waitfor" "Copied $UNIQUE" >"$WORK/waitfor.log" 2>&1 &
copy_PID=$!
started "$copy_PID"
wait_until 10 "the copy waits in its entry" xdotool search --name "^waiting for Copied $UNIQUE\$"
# Both bear the title in part; the copy's entry is the newer, on top of the stack.
start_printing --print -m substring "Copied $UNIQUE"
wait_until 10 "the window waited for printed" test -s "$WORK/printed.out"
printed_are "$(line "$copied_ID" "$copied_PID" DunmoralTarget "Copied $UNIQUE")" ||
    fail "the wait took on: $(cat "$WORK/printed.out")"
kill -TERM "$copied_PID"
expect_exit "$DUNMORAL_PID" 5 0
expect_exit "$copy_PID" 5 0
echo PASS
