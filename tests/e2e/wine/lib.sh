# Shared by the Wine test scripts: the session's display and prefix, the programs, polling
# with a deadline, and clean-up of everything a script starts. Source it, do not run it.
set -euo pipefail

: "${WINEPREFIX:?WINEPREFIX must name the test prefix}"
: "${SESSION_DIR:?SESSION_DIR must name the directory of the Wine session}"
# The server binary itself: the loader's default wrapper makes it quit with its last client,
# and every program would start a new one.
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LANG=C.UTF-8
export WINESERVER=/usr/lib/wine/wineserver64
WINE=/usr/lib/wine/wine64

if [ -s "$SESSION_DIR/display" ]; then
    export DISPLAY=":$(cat "$SESSION_DIR/display")"
fi

work=$(mktemp -d)
started=()
closing=()
cleanup() {
    local pid title
    for title in "${closing[@]}"; do probe close "$title" || true; done
    for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

# close_at_exit TITLE: a window that the test's end closes, whatever happened (the programs
# that the probe starts are not children of this script).
close_at_exit() { closing+=("$1"); }

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# A title no other test uses.
unique_title() { echo "Dunmoral $1 $$ $RANDOM"; }

# Runs a command in the background and records it for clean-up; its pid is in $last_pid.
# Its output goes to a file: a program left behind must not hold the test's output open.
start() {
    "$@" >>"$work/started.log" 2>&1 &
    last_pid=$!
    started+=("$last_pid")
}

probe() { "$WINE" "$PROBE_EXE" "$@" 2>/dev/null; }

# poll SECONDS COMMAND...: true as soon as the command succeeds, false at the deadline.
poll() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        ((SECONDS < deadline)) || return 1
        sleep 0.2
    done
}

window_exists() { probe find "$1" >/dev/null; }
window_gone() { ! probe find "$1" >/dev/null; }

# The caption of the interactive window while no wait runs.
idle="wait for program terminating"

# start_interactive: starts dunmoral without arguments (its pid in $dunmoral) and waits for
# its window; the test's end closes it.
start_interactive() {
    close_at_exit "$idle"
    start "$WINE" "$DUNMORAL_EXE"
    dunmoral=$last_pid
    poll 30 window_exists "$idle" || fail "the interactive window did not open"
}

# wait_exit PID SECONDS: sets exit_code to the process's exit code once it has ended, or to
# "running" when it still runs at the deadline.
wait_exit() {
    local pid=$1 deadline=$((SECONDS + $2)) state
    exit_code=running
    while :; do
        state=$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null || echo gone)
        if [ "$state" = Z ] || [ "$state" = gone ]; then
            exit_code=0
            wait "$pid" || exit_code=$?
            return
        fi
        ((SECONDS < deadline)) || return 0
        sleep 0.05
    done
}

# control_line TITLE CLASS INDEX: the probe's line for a control of the window, by its window
# class and its place among the controls of that class (0 for the first).
control_line() {
    probe controls "$1" | awk -F'|' -v class="$2" -v n="$3" '$1 == class && n-- == 0'
}

# A target window with the given title, up and visible to FindWindowA.
start_target() {
    start "$WINE" "$TARGET_EXE" "$@"
    poll 60 window_exists "$1" || fail "the target window '$1' did not appear"
}

# Windows paths of the programs, for command lines that the probe starts.
windows_path() { printf 'Z:%s\n' "$1" | tr / '\\'; }

# start_reporting_target FILE TITLE [ARGS...]: a target window whose own lines go to FILE; once
# it is up, target_id holds its handle as the program's lines write it (0x and 8 hex digits) and
# target_pid the process id that Windows gives it (under Wine not the host's).
start_reporting_target() {
    local file=$1 hwnd
    shift
    "$WINE" "$TARGET_EXE" "$@" >"$file" 2>&1 &
    started+=("$!")
    poll 60 grep -q '^ready ' "$file" || fail "the target window '$1' did not appear"
    read -r _ hwnd target_pid < <(grep '^ready ' "$file")
    target_id=$(printf '0x%08x' $((16#$hwnd & 0xFFFFFFFF)))
}
