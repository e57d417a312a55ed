# Helpers of the ext window list's end-to-end tests: the sway of the wlroots tests, which offers
# the list from 1.10 on (Debian 13's) besides its own. There the wlroots list comes first, so
# every run of the program and the probe asks for the ext list by name. Where sway does not
# offer it (Debian 12's 1.7), the test is skipped, code 77, saying so.
source "$(dirname "${BASH_SOURCE[0]}")/../wlroots/lib.sh"

BACKEND=ext-list
PROBE_BACKEND=wlroots  # the ext list once sway has been found to offer it

probe() { as_user DUNMORAL_PROBE_BACKEND="$PROBE_BACKEND" "$WORK/bin/dunmoral_wayland_probe" "$@"; }

# start_ext_sway [xwayland]: start_sway, then the skip where the ext list is not offered (the
# probe ends with 2 when it cannot open the window system). Before the skip, the program shows
# that the list is absent there: asked for by name it says so, and the wlroots list serves.
start_ext_sway() {
    start_sway "$@"
    PROBE_BACKEND=$BACKEND
    local code=0
    probe find "no such window" >/dev/null 2>&1 || code=$?
    if [ "$code" -eq 2 ]; then
        expect_fault "the window system 'ext-list' does not serve this session" \
            as_user "$WORK/bin/dunmoral" --backend ext-list --list
        run_dunmoral --list "no such window $UNIQUE"
        [ "$CODE" -eq 2 ] && [ "$(cat "$WORK/err")" = "dunmoral: window system: wlroots" ] ||
            fail "without the ext list: exit code $CODE, standard error: $(cat "$WORK/err")"
        echo "SKIP: $(as_user sway --version) offers no ext_foreign_toplevel_list_v1"
        exit 77
    fi
    [ "$code" -eq 0 ] || fail "the probe ended with $code on the ext list"
}

# start_dunmoral ARGUMENTS...: the program through the ext list, in the background.
start_dunmoral() {
    as_user "$WORK/bin/dunmoral" --backend "$BACKEND" "$@" >"$WORK/dunmoral.log" 2>&1 &
    DUNMORAL_PID=$!
    started "$DUNMORAL_PID"
}
