#!/usr/bin/env bash
# The interactive window: its controls at start, a typed title looked up as it is typed,
# Enter pressing Start only when a window bears the title, and the wait that then ends the
# program with 0 when that window closes.
. "$(dirname "$0")/lib.sh"

title=$(unique_title interactive)
start_target "$title"
start_interactive

# control_is CLASS INDEX STATE TEXT: one control's enabled state and text, as the probe reads them.
control_is() {
    local line
    line=$(control_line "$idle" "$1" "$2")
    [ "$(cut -d'|' -f3 <<<"$line")" = "$3" ] && [ "$(cut -d'|' -f5- <<<"$line")" = "$4" ]
}
expect_control() {
    control_is "$@" || fail "$1 $2 is not $3 reading '$4': $(control_line "$idle" "$1" "$2")"
}
expect_control Edit 0 enabled ""                   # the title field
expect_control Edit 1 enabled "waiting for input"  # the status line (read-only)
expect_control Button 0 disabled "&Start"
expect_control Button 1 enabled "&Capture"
controls=$(probe controls "$idle")
grep -q "^Static|.*|dunmoral\$" <<<"$controls" || fail "the command example lacks 'dunmoral'"

# A title that no window bears: reported, and Enter starts nothing.
probe type "$idle" "$title (none)"
poll 10 control_is Edit 1 enabled "$title (none) not found" || fail "no 'not found' report"
expect_control Button 0 disabled "&Start"
probe enter "$idle"
sleep 0.5
window_exists "$idle" || fail "Enter started a wait without a window"

# The window's own title: found; Enter presses Start.
probe type "$idle" "$title"
poll 10 control_is Button 0 enabled "&Start" || fail "Start was not enabled for '$title'"
expect_control Edit 1 enabled ""
probe enter "$idle"
poll 10 window_exists "waiting for $title" || fail "Enter did not start the wait"
line=$(control_line "waiting for $title" Button 0)
[[ $line == *"|enabled|"*"|&Cancel" ]] || fail "the button does not offer Cancel: $line"

probe close "$title"
wait_exit "$dunmoral" 15
[ "$exit_code" = 0 ] || fail "dunmoral did not end with 0 after the awaited window closed: $exit_code"
echo "PASS: interactive window"
