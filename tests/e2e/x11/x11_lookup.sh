#!/usr/bin/env bash
# The window-system service on a real X server: lookup, titles, a vanished window, the
# foreground. With --wm under openbox (EWMH lists), else on the root's children.
source "$(dirname "$0")/../shared/lib.sh"
: "${X11_PROBE:?path of the window-system probe}"
start_x
[ "${1:-}" = --wm ] && start_wm

expect_equal() {
    [ "$2" = "$3" ] || fail "$1: got \"$2\", expected \"$3\""
}

step "lookup by the whole title, ignoring letter case"
start_target plain "Plain Title $UNIQUE"
expect_equal "exact title" "$("$X11_PROBE" find "Plain Title $UNIQUE")" "$plain_ID"
expect_equal "other case" "$("$X11_PROBE" find "pLAIN tITLE $UNIQUE")" "$plain_ID"
expect_equal "part of the title" "$("$X11_PROBE" find "Plain Title")" 0
expect_equal "longer title" "$("$X11_PROBE" find "Plain Title $UNIQUE!")" 0
expect_equal "title read" "$("$X11_PROBE" title "$plain_ID")" "Plain Title $UNIQUE"

step "UTF-8 titles and WM_NAME in ISO 8859-1"
start_target utf8 "Grüße $UNIQUE"
expect_equal "UTF-8 title" "$("$X11_PROBE" find "Grüße $UNIQUE")" "$utf8_ID"
expect_equal "UTF-8 title, other case" "$("$X11_PROBE" find "GRÜßE $UNIQUE")" "$utf8_ID"
start_target scripts "Привет Ωμέγα $UNIQUE"
expect_equal "Cyrillic and Greek, other case" "$("$X11_PROBE" find "пРИВЕТ ΩΜΈΓΑ $UNIQUE")" \
    "$scripts_ID"
start_target legacy --legacy-name "$(printf 'Caf\xe9 %s' "$UNIQUE")"
expect_equal "ISO 8859-1 title found" "$("$X11_PROBE" find "CAFé $UNIQUE")" "$legacy_ID"
expect_equal "ISO 8859-1 title read" "$("$X11_PROBE" title "$legacy_ID")" "Café $UNIQUE"

step "titles longer than the title buffer of 255 characters"
LONG="$UNIQUE $(printf 'x%.0s' $(seq 1 300))"
start_target long "$LONG"
expect_equal "read as the buffer holds it" "$("$X11_PROBE" title "$long_ID")" "${LONG:0:255}"
expect_equal "found by its whole title" "$("$X11_PROBE" find "$LONG")" "$long_ID"
expect_equal "found by the title read back" "$("$X11_PROBE" find "${LONG:0:255}")" "$long_ID"
# 254 ASCII characters, then a character of two bytes: the cut keeps whole characters.
W254="$(printf 'w%.0s' $(seq 1 254))"
start_target wide "${W254}é $UNIQUE"
expect_equal "cut after the 255th character" "$("$X11_PROBE" title "$wide_ID")" "${W254}é"

step "the title rule's table"
source "$(dirname "$0")/../../fixtures/titles/title_rule.sh"
check_title_rule() {
    local name=$1 window=$2 wanted=$3 found=$4 expected=0
    start_target rule "$window"
    [ "$found" = yes ] && expected=$rule_ID
    expect_equal "$name" "$("$X11_PROBE" find "$wanted")" "$expected"
    kill -TERM "$rule_PID"
    expect_exit "$rule_PID" 5 0
}
title_rule_cases check_title_rule

step "a vanished window reads as untitled, without an X error"
kill -TERM "$plain_PID"
expect_exit "$plain_PID" 5 0
expect_equal "title of a destroyed window" "$("$X11_PROBE" title "$plain_ID")" ""
expect_equal "lookup after it went" "$("$X11_PROBE" find "Plain Title $UNIQUE")" 0
expect_equal "title of no window" "$("$X11_PROBE" title 0)" ""
expect_equal "a toolkit's handler under the program's" "$("$X11_PROBE" chain "$plain_ID")" \
    'toolkit errors 1, title ""'
expect_equal "another library's handler over the program's" \
    "$("$X11_PROBE" replaced "$plain_ID")" 'title "", the library'"'"'s handler in front'
# Handlers that hand an error back and forth for ever would hang the probe: it is given a limit.
expect_equal "a library's handler that hands errors back" \
    "$(timeout 10 "$X11_PROBE" handback "$plain_ID")" 'library errors 1, title ""'

step "looking for a window: its appearance and its renaming wake the service"
"$X11_PROBE" await "Renamed $UNIQUE" >"$WORK/await.log" 2>&1 &
AWAIT_PID=$!
started "$AWAIT_PID"
wait_until 10 "the probe watches" grep -q watching "$WORK/await.log"
start_target renamed "Before $UNIQUE" "Renamed $UNIQUE"
sleep 0.2
running "$AWAIT_PID" || fail "woken for a window of another title: $(cat "$WORK/await.log")"
kill -USR1 "$renamed_PID"
expect_exit "$AWAIT_PID" 15 0

step "the foreground window"
if [ "${1:-}" = --wm ]; then
    xdotool windowactivate --sync "$utf8_ID"
else
    xdotool windowfocus --sync "$utf8_ID"
fi
expect_equal "foreground" "$("$X11_PROBE" foreground)" "$utf8_ID"

if [ "${1:-}" = --wm ]; then
    step "the window manager dies: its properties stay behind, its windows are found all the same"
    OPENBOX_PID=$(pgrep -P $$ -x openbox)
    kill -KILL "$OPENBOX_PID"
    wait_until 5 "openbox gone" ended "$OPENBOX_PID"
    expect_equal "lookup without the window manager" "$("$X11_PROBE" find "Grüße $UNIQUE")" "$utf8_ID"
fi
echo PASS
