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

batch_wait_steps
echo PASS
