#!/usr/bin/env bash
# X11 in a Wayland session (what the program falls back to where the compositor lists its windows
# to nobody; asked for here by name under sway with XWayland): the windows of X11 programs are
# waited for as anywhere, but a title not found may belong to a native window that X11 cannot
# see, so it ends with code 1 and a note, never with 0 as if the window had gone.
source "$(dirname "$0")/lib.sh"

start_sway xwayland
# sway hands the X display it made to the programs it starts.
as_user swaymsg exec "printf %s \"\$DISPLAY\" >$XDG_RUNTIME_DIR/x-display" >/dev/null
wait_until 10 "sway tells its X display" test -s "$XDG_RUNTIME_DIR/x-display"
XDISPLAY=$(cat "$XDG_RUNTIME_DIR/x-display")

start_target native "Native $UNIQUE"
as_user DISPLAY="$XDISPLAY" "$WORK/bin/dunmoral_target_window" "X11 $UNIQUE" >"$WORK/x11.out" &
X11_PID=$!
started "$X11_PID"
wait_until 10 "the X11 target shown" test -s "$WORK/x11.out"

# x11_dunmoral ARGUMENTS...: the program, X11 asked for by name, in the foreground; sets CODE.
x11_dunmoral() {
    CODE=0
    as_user DISPLAY="$XDISPLAY" "$WORK/bin/dunmoral" --backend x11 "$@" >"$WORK/out" \
        2>"$WORK/err" || CODE=$?
}

step "a native window that X11 cannot see: exit 1 and the note"
x11_dunmoral "Native $UNIQUE"
[ "$CODE" -eq 1 ] || fail "exit code $CODE for a window X11 cannot see: $(cat "$WORK/err")"
grep -q "^dunmoral: note: this Wayland compositor does not let programs see its windows" \
    "$WORK/err" || fail "no note: $(cat "$WORK/err")"

step "--list: the X11 window only, and that X11 sees part of the session"
x11_dunmoral --list -m substring "$UNIQUE"
[ "$CODE" -eq 0 ] || fail "--list: exit code $CODE: $(cat "$WORK/err")"
[ "$(cut -f 4 "$WORK/out")" = "X11 $UNIQUE" ] || fail "--list printed: $(cat "$WORK/out")"
[ "$(cat "$WORK/err")" = "dunmoral: window system: x11 (it sees only part of this session's windows)" ] ||
    fail "--list said: $(cat "$WORK/err")"

step "an X11 window: waited for until it closes, exit 0"
as_user DISPLAY="$XDISPLAY" "$WORK/bin/dunmoral" --backend x11 "X11 $UNIQUE" >"$WORK/dunmoral.log" 2>&1 &
DUNMORAL_PID=$!
started "$DUNMORAL_PID"
expect_window "waiting for X11 $UNIQUE"
kill -TERM "$X11_PID"
expect_exit "$DUNMORAL_PID" 5 0

step "without --backend the compositor's own list finds the native window"
start_dunmoral "Native $UNIQUE"
expect_window "waiting for Native $UNIQUE"
kill -TERM "$native_PID"
expect_exit "$DUNMORAL_PID" 5 0

step "a window system the session does not have: exit 1 and why"
for backend in kwin gnome; do
    CODE=0
    as_user "$WORK/bin/dunmoral" --backend "$backend" --list >"$WORK/out" 2>"$WORK/err" || CODE=$?
    [ "$CODE" -eq 1 ] && [ ! -s "$WORK/out" ] &&
        [ "$(cat "$WORK/err")" = "dunmoral: the window system '$backend' does not serve this session" ] ||
        fail "--backend $backend: exit code $CODE, said: $(cat "$WORK/out" "$WORK/err")"
done
echo PASS
