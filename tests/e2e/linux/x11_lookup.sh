#!/usr/bin/env bash
# The window-system service on a real X server: lookup, titles, a vanished window, the
# foreground. With --wm under openbox (EWMH lists), else on the root's children.
source "$(dirname "$0")/lib.sh"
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

step "titles longer than 255 bytes"
LONG="$UNIQUE $(printf 'x%.0s' $(seq 1 300))"
start_target long "$LONG"
expect_equal "read cut to 255 bytes" "$("$X11_PROBE" title "$long_ID")" "${LONG:0:255}"
expect_equal "its first 255 bytes are not its title" "$("$X11_PROBE" find "${LONG:0:255}")" 0
# 254 ASCII bytes, then a character of two bytes: the cut keeps whole characters.
WIDE="$(printf 'w%.0s' $(seq 1 254))é $UNIQUE"
start_target wide "$WIDE"
expect_equal "cut before a split character" "$("$X11_PROBE" title "$wide_ID")" "${WIDE:0:254}"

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
