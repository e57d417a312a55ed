#!/usr/bin/env bash
# A screenshot of the interactive window with a title typed in, under openbox on Xvfb:
#   screenshot.sh [OUTPUT.png]   (default: linux-window.png in the current directory)
source "$(dirname "$0")/../shared/lib.sh"
OUTPUT=$(realpath -m "${1:-linux-window.png}")
start_x
start_wm
start_target target "Report.txt - Editor"
start_dunmoral
expect_names "wait for program terminating"
activate_program
xdotool mousemove --window "$(program_window)" "${TITLE_FIELD[@]}" click 1
xdotool type --delay 10 "Report.txt - Editor"
expect_field title "Report.txt - Editor"
# Back to the title field's end, the pointer out of the way, as a user leaves it.
xdotool mousemove --window "$(program_window)" "${TITLE_FIELD[@]}" click 1 key End mousemove 0 0
import -frame -window "$(program_window)" "$OUTPUT"
size=$(identify -format '%w %h' "$OUTPUT")
read -r width height <<<"$size"
# The client area is 599 x 288 at 96 dpi; the frame adds a title bar and borders.
[ "$width" -ge 599 ] && [ "$width" -lt 640 ] && [ "$height" -gt 288 ] && [ "$height" -lt 340 ] ||
    fail "unexpected screenshot size $size"
echo "PASS: $OUTPUT ($size)"
