#!/usr/bin/env bash
# A screenshot of the interactive window under Wine, with its frame: screenshot.sh OUTPUT.png
# (the test writes into the build tree; docs/wine-window.png is made the same way).
. "$(dirname "$0")/lib.sh"
output=${1:?output file}

start_interactive
xid=$(xdotool search --name "^$idle\$" | head -n1)
[ -n "$xid" ] || fail "no X window is named '$idle'"
# The first paint follows the mapping; wait until the about block has been drawn.
drawn() { import -window "$xid" "$work/check.png" 2>/dev/null &&
    [ "$(convert "$work/check.png" -format '%k' info:)" -gt 8 ]; }
poll 10 drawn || fail "the window was not drawn"
import -frame -window "$xid" "$output"
size=$(identify -format '%w %h' "$output")
read -r width height <<<"$size"
((width >= 599 && height >= 288)) || fail "the screenshot is only ${width}x${height}"

probe close "$idle"
wait_exit "$dunmoral" 15
[ "$exit_code" = 0 ] || fail "dunmoral did not end with 0 when closed: $exit_code"
echo "PASS: screenshot $output (${width}x${height})"
