#!/usr/bin/env bash
# Capture: after "&Capture", switching to another program's window makes that window the
# target (deactivation is handled once the switch is complete); "&OK" ends the mode.
. "$(dirname "$0")/lib.sh"

title=$(unique_title capture)
start_target "$title"
start_interactive

x_window() { xdotool search --name "^$1\$" | head -n1; }
own=$(x_window "$idle")
target=$(x_window "$title")
[ -n "$own" ] && [ -n "$target" ] || fail "the X windows were not found"
field() { control_line "$idle" Edit 0 | cut -d'|' -f5; }
button() { control_line "$idle" Button "$1" | cut -d'|' -f3,5; }
field_is() { [ "$(field)" = "$1" ]; }
button_is() { [ "$(button "$1")" = "$2" ]; }

xdotool windowactivate --sync "$own"
probe click "$idle" "&Capture"
poll 10 button_is 1 "enabled|&OK" || fail "Capture did not turn into OK: $(button 1)"
status=$(control_line "$idle" Edit 1 | cut -d'|' -f5)
[ "$status" = "please click on target window" ] || fail "status line reads '$status'"

xdotool windowactivate --sync "$target"
poll 10 field_is "$title" || fail "the switched-to window was not captured: '$(field)'"
button_is 0 "disabled|&Start" || fail "Start is not disabled while capturing: $(button 0)"

xdotool windowactivate --sync "$own"
probe click "$idle" "&OK"
poll 10 button_is 0 "enabled|&Start" || fail "Start was not enabled after OK: $(button 0)"
button_is 1 "enabled|&Capture" || fail "the capture button is not back: $(button 1)"

probe close "$idle"
wait_exit "$dunmoral" 15
[ "$exit_code" = 0 ] || fail "dunmoral did not end with 0 when closed: $exit_code"
echo "PASS: capture"
