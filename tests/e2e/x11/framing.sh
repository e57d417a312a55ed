#!/usr/bin/env bash
# The clients among the root's children on a server without an EWMH window manager: a mapped
# window, an unmapped one only with WM_STATE (left iconic), and, once a window manager without
# EWMH holds the root, the client inside its frame rather than the frame.
source "$(dirname "$0")/../shared/lib.sh"
: "${FRAMING_FIXTURE:?path of the framing fixture}"

# fixture KIND TITLE: the fixture's windows in the background; sets CLIENT and FRAME.
fixture() {
    local log="$WORK/$1.log"
    "$FRAMING_FIXTURE" "$1" "$2" >"$log" 2>&1 &
    started $!
    wait_until 10 "the $1 fixture is ready" grep -q ready "$log"
    read -r _ CLIENT FRAME <"$log"
}

expect_equal() {
    [ "$2" = "$3" ] || fail "$1: got \"$2\", expected \"$3\""
}

# listed_id TITLE: the id that --list gives the window bearing TITLE, or "none".
listed_id() {
    local lines
    lines=$("$DUNMORAL" --list "$1" 2>/dev/null) || { echo none; return; }
    printf '%s\n' "$lines" | cut -f1
}

start_x
step "no window manager: a mapped window, one left iconic, and an unmapped one not listed"
start_target plain "Plain $UNIQUE"
expect_equal "the mapped window" "$(listed_id "Plain $UNIQUE")" "$(printf '0x%08x' "$plain_ID")"
fixture iconic "Iconic $UNIQUE"
expect_equal "the iconic window" "$(listed_id "Iconic $UNIQUE")" "$(printf '0x%08x' "$CLIENT")"
fixture hidden "Hidden $UNIQUE"
expect_equal "the unmapped window" "$(listed_id "Hidden $UNIQUE")" none

step "a window manager without EWMH: the client inside the frame"
fixture frame "Framed $UNIQUE"
expect_equal "the framed client" "$(listed_id "Framed $UNIQUE")" "$(printf '0x%08x' "$CLIENT")"
"$DUNMORAL" --list 2>/dev/null | cut -f1 | grep -q -x "$(printf '0x%08x' "$FRAME")" &&
    fail "the frame is listed"
expect_equal "the iconic window still" "$(listed_id "Iconic $UNIQUE")" \
    "$(printf '0x%08x' "$(cut -d' ' -f2 "$WORK/iconic.log")")"
echo PASS
