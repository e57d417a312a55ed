# Helpers of the session bus suites (KWin, GNOME): a stranger on the bus, a program of the user's
# session that is not the compositor (tests/e2e/shared/bus_stranger.cpp), and the bus names of a
# process. Sourced after a suite's lib.sh; its as_user runs the stranger as the session's user.
: "${BUS_STRANGER:?path of the stranger on the bus}"

# start_stranger: the stranger, told what to do through a pipe held open on descriptor 8; sets
# STRANGER_PID.
start_stranger() {
    local runner=()
    declare -F as_user >/dev/null && runner=(as_user)
    rm -f "$WORK/stranger.in" "$WORK/stranger.out"
    mkfifo "$WORK/stranger.in"
    "${runner[@]}" "$BUS_STRANGER" <"$WORK/stranger.in" >"$WORK/stranger.out" \
        2>"$WORK/stranger.log" &
    STRANGER_PID=$!
    started "$STRANGER_PID"
    exec 8>"$WORK/stranger.in"
    STRANGER_DONE=0
    wait_until 10 "the stranger is on the bus" grep -qx ready "$WORK/stranger.out"
}

# stranger FIELD...: one line to the stranger, returned from once it has been carried out.
stranger() {
    local IFS=$'\t'
    echo "$*" >&8
    STRANGER_DONE=$((STRANGER_DONE + 1))
    wait_until 10 "the stranger carries out: $*" \
        eval "[ \"\$(grep -cx done '$WORK/stranger.out')\" -ge $STRANGER_DONE ]"
}

# stranger_said LINE: the stranger has printed LINE ("owned NAME", "queued NAME").
stranger_said() { grep -qxF "$1" "$WORK/stranger.out"; }

# The stranger ends; what it owned is free again. (Its input may still be held open by a process
# started since, which inherited the pipe: the stranger is ended rather than waited for.)
stop_stranger() {
    exec 8>&-
    kill -TERM "$STRANGER_PID" 2>/dev/null || true
    wait_until 10 "the stranger ends" ended "$STRANGER_PID"
    { wait "$STRANGER_PID" || true; } 2>/dev/null
}

# bus_names PID: the names that the process PID holds on the session bus, its connections'
# unique names among them, one a line.
bus_names() {
    local runner=()
    declare -F as_user >/dev/null && runner=(as_user)
    "${runner[@]}" busctl --user list --no-legend 2>/dev/null | awk -v pid="$1" '$2 == pid { print $1 }'
}

# unique_names PID: the unique names of the process's connections.
unique_names() { bus_names "$1" | grep '^:' || true; }
