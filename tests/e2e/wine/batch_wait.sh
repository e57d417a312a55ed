#!/usr/bin/env bash
# Batch start: `dunmoral TITLE` with a window bearing TITLE waits minimised, its caption (and
# so its taskbar entry and X window) naming the title, follows a change of the window's title,
# and exits with 0 once the window is closed (close) or its title emptied (empty).
# A second argument puts Cyrillic letters (cyrillic) or emoji (emoji) in the title: characters
# that the ANSI code page of a Western system cannot hold.
. "$(dirname "$0")/lib.sh"
ending=${1:?close or empty}
script=${2:-latin}

case $script in
latin) title=$(unique_title "batch $ending") ;;
cyrillic) title=$(unique_title "Ожидание окна $ending") ;;
emoji) title=$(unique_title "⏳ batch 😀 $ending") ;;
*) fail "unknown title script '$script'" ;;
esac
start_target "$title"

start "$WINE" "$DUNMORAL_EXE" "$title"
dunmoral=$last_pid
poll 30 window_exists "waiting for $title" || fail "no window is captioned 'waiting for $title'"

state=$(probe state "waiting for $title")
[[ $state == minimized* ]] || fail "the waiting program is not minimised: $state"
# Wine names the X window like the caption; the window manager sees it iconified.
x_window_iconic() {
    local xid state
    xid=$(xdotool search --name "^$1\$" | head -n1) && [ -n "$xid" ] &&
        state=$(xprop -id "$xid" WM_STATE) && [[ $state == *Iconic* ]]
}
poll 10 x_window_iconic "waiting for $title" ||
    fail "no iconic X window is named 'waiting for $title'"

# The wait follows the window, not its title.
renamed="$title renamed"
probe settext "$title" "$renamed" || fail "the target could not be renamed"
poll 10 window_exists "waiting for $renamed" || fail "the caption did not follow the new title"
status=$(control_line "waiting for $renamed" Edit 1 | cut -d'|' -f5)
[[ $status == *" waiting for $renamed" ]] || fail "status line reads '$status'"

case $ending in
close) probe close "$renamed" || fail "the target could not be closed" ;;
empty) probe settext "$renamed" "" || fail "the target's title could not be emptied" ;;
esac
wait_exit "$dunmoral" 15
[ "$exit_code" = 0 ] || fail "dunmoral did not end with 0 after the target's end: $exit_code"
echo "PASS: batch wait for '$title' ends with 0 after '$ending'"
