#!/usr/bin/env bash
# Batch mode under a Wayland compositor: the program's own window reads "waiting for " and the
# title, follows a retitle, and the program ends with code 0 once the window is destroyed or its
# title empties; a title that no window bears ends it at once; without any display it ends
# with code 1 and says why.
source "$(dirname "$0")/lib.sh"

step "neither a Wayland compositor nor an X display"
for display in "" "wayland-none"; do
    as_user WAYLAND_DISPLAY="$display" "$WORK/bin/dunmoral" "Some title" >"$WORK/dunmoral.log" 2>&1 &&
        fail "the program ran without a display"
    grep -q "cannot open a Wayland or X display" "$WORK/dunmoral.log" ||
        fail "no message: $(cat "$WORK/dunmoral.log")"
done

start_sway

step "the target is destroyed"
TITLE="Batch target $UNIQUE"
start_target target "$TITLE" "Renamed target $UNIQUE"
# The lookup ignores letter case; the first check shows the window's own title.
start_dunmoral "${TITLE^^}"
expect_window "waiting for $TITLE"
kill -USR1 "$target_PID"
expect_window "waiting for Renamed target $UNIQUE"
running "$DUNMORAL_PID" || fail "the program ended while the target lives"
kill -TERM "$target_PID"
expect_exit "$DUNMORAL_PID" 5 0

step "the target empties its title"
start_target emptied "Emptied $UNIQUE"
start_dunmoral "Emptied $UNIQUE"
expect_window "waiting for Emptied $UNIQUE"
kill -USR2 "$emptied_PID"
expect_exit "$DUNMORAL_PID" 5 0

step "no window bears the title"
start_dunmoral "Nobody's title $UNIQUE"
expect_exit "$DUNMORAL_PID" 5 0
has_window "waiting for Nobody's title $UNIQUE" && fail "a window was shown for a title not found"
echo PASS
