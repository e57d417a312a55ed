#!/usr/bin/env bash
# The Wayland window-system service against real windows, through the probe: the lookup, the
# title as read (made valid UTF-8), the long-title table, the foreground window, the watch's events, and the
# compositor's end.
source "$(dirname "$0")/lib.sh"
start_sway

# A title that is not UTF-8 is read with U+FFFD for each bad byte. wlroots 0.18 (sway 1.10) and
# later end a client that sets one, as the protocol allows: the case needs an older compositor.
bad_titles=()
if [ "$(printf '%s\n' "$(as_user sway --version | grep -o '[0-9][0-9.]*' | head -n 1)" 1.10 |
    sort -V | head -n 1)" != 1.10 ]; then
    REPLACED="Bad $(printf '\xef\xbf\xbd\xef\xbf\xbd') title $UNIQUE"
    bad_titles=("$(printf 'Bad \xff\xfe title') $UNIQUE|$REPLACED|$REPLACED")
fi
window_list_steps "${bad_titles[@]}"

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
