# The clients of a Wayland session's end-to-end tests, whatever the compositor (sway, KWin,
# GNOME Shell): the target window, the program under test, and the probe's word on which windows
# the compositor lists. The session's own lib.sh defines as_user and probe, and may set
# CLIENT_DEADLINE (seconds; 10 unless set) for a compositor that is slow to show a window.

# start_target NAME TITLE [SECOND_TITLE]: the Wayland target window; sets NAME_PID. A target
# that ends before the compositor shows it is started once more, after its words are shown: it
# once ended so, silently, right after sway came up (the cause is not known yet).
start_target() {
    local name=$1 attempt pid code
    shift
    for attempt in 1 2; do
        # An earlier target of that name leaves its output behind: gone before the new one starts.
        rm -f "$WORK/$name.out"
        as_user "$WORK/bin/dunmoral_wayland_target" "$@" >"$WORK/$name.out" 2>"$WORK/$name.log" &
        pid=$!
        started "$pid"
        wait_until "${CLIENT_DEADLINE:-10}" "target window $name shown" \
            eval "test -s '$WORK/$name.out' || ! running $pid"
        if test -s "$WORK/$name.out"; then
            printf -v "${name}_PID" '%s' "$pid"
            return 0
        fi
        code=0
        wait "$pid" || code=$?
        echo "the target window $name ended before it was shown (exit code $code):" \
            "$(cat "$WORK/$name.log")" >&2
    done
    fail "the target window $name did not start"
}

# start_dunmoral ARGUMENTS...: the program under test in the background; sets DUNMORAL_PID.
start_dunmoral() {
    as_user "$WORK/bin/dunmoral" "$@" >"$WORK/dunmoral.log" 2>&1 &
    DUNMORAL_PID=$!
    started "$DUNMORAL_PID"
}

# A listed window bears TITLE (A-Z case ignored), as the compositor tells its clients.
has_window() { [ "$(probe find "$1")" != 0 ]; }

expect_window() {
    wait_until "${2:-${CLIENT_DEADLINE:-10}}" "a window titled \"$1\"" has_window "$1"
}

# The batch wait's main paths, under any compositor: the wait follows a retitle (the lookup
# ignores letter case; the first check shows the window's own title) and ends with 0 once the
# window is destroyed or its title empties; a title that no window bears ends it at once with 0,
# silently and without a window of its own.
batch_wait_steps() {
    step "the target is destroyed"
    local title="Batch target $UNIQUE"
    start_target target "$title" "Renamed target $UNIQUE"
    start_dunmoral "${title^^}"
    expect_window "waiting for $title"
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
    kill -TERM "$emptied_PID"

    step "no window bears the title"
    start_dunmoral "Nobody's title $UNIQUE"
    expect_exit "$DUNMORAL_PID" 5 0
    [ ! -s "$WORK/dunmoral.log" ] || fail "the program said: $(cat "$WORK/dunmoral.log")"
    has_window "waiting for Nobody's title $UNIQUE" && fail "a window was shown for a title not found"
    return 0
}

# real_client_steps: a real program's window (zenity's: GTK 3 on Debian 12, GTK 4 on 13) is
# listed with its class and waited for until it closes, whatever the compositor.
real_client_steps() {
    step "a real program's window (zenity): listed with its class, waited for until it closes"
    command -v zenity >/dev/null || fail "zenity is missing (scripts/setup --tests installs it)"
    as_user GDK_BACKEND=wayland zenity --info --title "Zenity $UNIQUE" --text "" \
        >"$WORK/zenity.log" 2>&1 &
    local zenity=$!
    started "$zenity"
    expect_window "Zenity $UNIQUE" 20
    as_user "$WORK/bin/dunmoral" --list "Zenity $UNIQUE" >"$WORK/zenity.list" 2>/dev/null ||
        fail "--list of zenity's window failed"
    [ "$(cut -f 3- "$WORK/zenity.list")" = "$(printf 'zenity\tZenity %s' "$UNIQUE")" ] ||
        fail "--list of zenity's window: $(cat "$WORK/zenity.list")"
    start_dunmoral "Zenity $UNIQUE"
    expect_window "waiting for Zenity $UNIQUE"
    kill -TERM "$zenity"
    expect_exit "$DUNMORAL_PID" 5 0
}

# until_steps: the waits for a moment other than the end, under any compositor that gives a new
# window the focus: a window that is there or comes, one that becomes active, one that loses the
# focus; none of them shows a window of the program's own.
until_steps() {
    step "--until present: at once when the window is there, else when it comes; 2 in time"
    start_target here "Here $UNIQUE"
    local code=0
    as_user "$WORK/bin/dunmoral" --until present "Here $UNIQUE" >"$WORK/until.log" 2>&1 || code=$?
    [ "$code" -eq 0 ] || fail "--until present of a window there: $code $(cat "$WORK/until.log")"
    start_dunmoral --until present --timeout 30 "Later $UNIQUE"
    start_target later "Later $UNIQUE"
    expect_exit "$DUNMORAL_PID" 10 0
    code=0
    as_user "$WORK/bin/dunmoral" --until present --timeout 0.3 "Never $UNIQUE" >/dev/null 2>&1 ||
        code=$?
    [ "$code" -eq 2 ] || fail "--until present of no window ended with $code"

    step "--until active: when a matching window becomes the active one"
    start_dunmoral --until active --timeout 30 "Focused $UNIQUE"
    start_target focused "Focused $UNIQUE"  # the compositor gives a new window the focus
    expect_exit "$DUNMORAL_PID" 10 0

    step "--until inactive: when it is no longer the active one"
    wait_until 10 "the window is active" eval "[ \"\$(probe foreground)\" = 'Focused $UNIQUE' ]"
    start_dunmoral --until inactive --timeout 30 "Focused $UNIQUE"
    sleep 0.3  # were it taken for inactive, the wait would have ended by now
    running "$DUNMORAL_PID" || fail "--until inactive ended while the window is active"
    has_window "waiting for Focused $UNIQUE" && fail "a wait for a moment showed a window"
    start_target other "Other $UNIQUE"
    expect_exit "$DUNMORAL_PID" 10 0
    kill -TERM "$here_PID" "$later_PID" "$focused_PID" "$other_PID"
}

# title_reads LOOKUP EXPECTED: the window found by LOOKUP has the title EXPECTED as read.
title_reads() { [ "$(probe title "$1")" = "$2" ]; }

# window_list_steps [CASE...]: the service's window list against real windows, through the
# probe: titles as read (and each CASE, "title of the window|looked up as|read as"), the title
# rule's table, and the watch's events.
window_list_steps() {
    step "titles as they are read"
    local long entry shown lookup expected
    long=$(printf '€%.0s' $(seq 1 100)) # 300 bytes, 100 characters: the buffer holds them all
    local cases=(
        "Plain $UNIQUE|PLAIN ${UNIQUE}|Plain $UNIQUE"
        "$long $UNIQUE|$long $UNIQUE|$long $UNIQUE"
        "$@"
    )
    for entry in "${cases[@]}"; do
        IFS='|' read -r shown lookup expected <<<"$entry"
        start_target case "$shown"
        wait_until 10 "\"$lookup\" reads \"$expected\"" title_reads "$lookup" "$expected"
        kill -TERM "$case_PID"
    done
    has_window "Plain" && fail "a part of a title matched"

    step "the title rule's table"
    source "$(dirname "${BASH_SOURCE[0]}")/../../fixtures/titles/title_rule.sh"
    title_rule_cases check_title_rule

    step "the watch reports a new title and the end, without polling"
    start_target watched "Watched $UNIQUE" "Renamed $UNIQUE"
    probe watch "Watched $UNIQUE" >"$WORK/watch.log" 2>&1 &
    local watcher=$!
    started "$watcher"
    wait_until 10 "the probe watches" grep -q watching "$WORK/watch.log"
    kill -USR1 "$watched_PID"
    wait_until 10 "the new title reported" grep -q -x "title Renamed $UNIQUE" "$WORK/watch.log"
    kill -TERM "$watched_PID"
    wait_until 10 "the end reported" grep -q -x gone "$WORK/watch.log"
    expect_exit "$watcher" 5 0
}

# check_title_rule NAME WINDOW WANTED FOUND: one row of the title rule's table.
check_title_rule() {
    local name=$1 window=$2 wanted=$3 found=$4
    start_target rule "$window"
    expect_window "$window"
    if [ "$found" = yes ]; then
        has_window "$wanted" || fail "$name: not found"
    else
        has_window "$wanted" && fail "$name: found"
    fi
    kill -TERM "$rule_PID"
    expect_exit "$rule_PID" 5 0
}
