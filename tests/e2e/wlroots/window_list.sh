#!/usr/bin/env bash
# The Wayland window-system service against real windows, through the probe: the lookup, the
# title as read (made valid UTF-8), the long-title table, the foreground window, the watch's events, and the
# compositor's end.
source "$(dirname "$0")/lib.sh"
start_sway

REPLACED="Bad $(printf '\xef\xbf\xbd\xef\xbf\xbd') title $UNIQUE"
window_list_steps "$(printf 'Bad \xff\xfe title') $UNIQUE|$REPLACED|$REPLACED"

step "the foreground window is the activated one"
start_target first "First $UNIQUE"
start_target second "Second $UNIQUE"
for title in "First $UNIQUE" "Second $UNIQUE" "First $UNIQUE"; do
    focus "$title"
    wait_until 10 "\"$title\" in the foreground" eval "[ \"\$(probe foreground)\" = '$title' ]"
done

step "the compositor goes away during a watch"
as_user "$WORK/bin/dunmoral_wayland_probe" watch "First $UNIQUE" >"$WORK/lost.log" 2>&1 &
LOST_PID=$!
started "$LOST_PID"
wait_until 10 "the probe watches" grep -q watching "$WORK/lost.log"
kill -TERM "$SWAY_PID"
expect_exit "$LOST_PID" 10 1
grep -q "lost the connection to the Wayland compositor" "$WORK/lost.log" ||
    fail "no message: $(cat "$WORK/lost.log")"
echo PASS
