#!/usr/bin/env bash
# The ext window list's service against real windows, through the probe: the lookup, the titles
# as read, the title rule's table, the watch's events, no foreground window (the protocol tells
# none), and the compositor's end. Sway 1.10 refuses a title that is not UTF-8 (a protocol error
# for its client), so no such title reaches the list here.
source "$(dirname "$0")/lib.sh"
start_ext_sway

window_list_steps

step "no window is ever in the foreground, though sway focuses one"
start_target first "First $UNIQUE"
start_target second "Second $UNIQUE"
for title in "First $UNIQUE" "Second $UNIQUE"; do
    focus "$title"
    PROBE_BACKEND=wlroots wait_until 10 "\"$title\" in the foreground of the wlroots list" \
        eval "[ \"\$(probe foreground)\" = '$title' ]"
    [ "$(probe foreground)" = "" ] || fail "the ext list has a foreground: $(probe foreground)"
done

step "the compositor goes away during a watch"
probe watch "First $UNIQUE" >"$WORK/lost.log" 2>&1 &
LOST_PID=$!
started "$LOST_PID"
wait_until 10 "the probe watches" grep -q watching "$WORK/lost.log"
kill -TERM "$SWAY_PID"
expect_exit "$LOST_PID" 10 1
grep -q "lost the connection to the Wayland compositor" "$WORK/lost.log" ||
    fail "no message: $(cat "$WORK/lost.log")"
echo PASS
