# Helpers of the Linux end-to-end tests: a private X server, openbox, the target window, the
# program (paths from CTest's environment), and assertions that poll with a deadline.
set -euo pipefail
# The whole test inside a chroot of another Debian release, when one is named.
[ -n "${DUNMORAL_E2E_CHROOT:-}" ] && source "$(dirname "${BASH_SOURCE[0]}")/../chroot/lib.sh"
: "${DUNMORAL:?path of the program under test}" "${TARGET_WINDOW:?path of the target-window fixture}"

WORK=$(mktemp -d "${TMPDIR:-/tmp}/dunmoral-e2e.XXXXXX")
STARTED_PIDS=()
export XDG_RUNTIME_DIR="$WORK/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export LANG=C.UTF-8 LC_ALL= QT_QPA_PLATFORM=xcb
# A unique suffix for every title, so that no test finds another's window.
UNIQUE="$$-$RANDOM"

cleanup() {
    local pid
    for pid in "${STARTED_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${STARTED_PIDS[@]}"; do { wait "$pid" || true; } 2>/dev/null; done
    rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    local state=gone
    [ -n "${X_PID:-}" ] && running "$X_PID" && state=running
    echo "(DISPLAY=${DISPLAY:-}, X server ${X_PID:-none} $state)" >&2
    for log in "$WORK"/*.log; do
        [ "$(basename "$log")" = xvfb.log ] && continue  # only about display numbers taken
        [ -s "$log" ] && { echo "--- $(basename "$log")" >&2; tail -n 20 "$log" >&2; }
    done
    exit 1
}

step() { echo "--- $*"; }

# wait_until SECONDS DESCRIPTION COMMAND...: polls COMMAND every 20 ms until it succeeds.
wait_until() {
    local seconds=$1 description=$2
    shift 2
    local deadline=$((SECONDS + seconds))
    until "$@" >/dev/null 2>&1; do
        [ "$SECONDS" -lt "$deadline" ] || fail "timed out after ${seconds}s: $description"
        sleep 0.02
    done
}

started() { STARTED_PIDS+=("$1"); }

# An X server on a free display of its own; DISPLAY names it. The number is drawn at random:
# taking the lowest free one would reuse the number of a server just ending elsewhere, whose
# exit removes the socket file that the new server has just made. Arguments go to Xvfb.
start_x() {
    local fifo="$WORK/displayfd" attempt number
    for attempt in $(seq 1 20); do
        rm -f "$fifo"
        mkfifo "$fifo"
        Xvfb ":$((100 + RANDOM % 900))" -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset \
            "$@" 3>"$fifo" >"$WORK/xvfb.log" 2>&1 &
        X_PID=$!
        started "$X_PID"
        # The server writes its number once it listens, or ends without a word when it is taken.
        if read -r -t 10 number <"$fifo"; then
            export DISPLAY=":$number"
            wait_until 10 "X server answers" xdpyinfo
            return 0
        fi
    done
    fail "Xvfb did not start"
}

# openbox, ready once it manages a window: it announces itself on the root window a moment
# before it handles map requests, and a window mapped in between stays unmapped.
start_wm() {
    openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
    started $!
    wait_until 10 "window manager announced" sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'
    local attempt probe
    for attempt in 1 2 3 4 5 6 7 8 9 10; do
        "$TARGET_WINDOW" "window manager probe $UNIQUE" >"$WORK/probe.out" 2>/dev/null &
        probe=$!
        local deadline=$((SECONDS + 1))
        until [ -s "$WORK/probe.out" ] || [ "$SECONDS" -gt "$deadline" ]; do sleep 0.02; done
        kill "$probe" 2>/dev/null || true
        { wait "$probe" || true; } 2>/dev/null
        [ -s "$WORK/probe.out" ] && return 0
    done
    fail "openbox does not manage windows"
}

# start_target NAME TITLE [SECOND_TITLE]: the fixture window; sets NAME_PID and NAME_ID.
start_target() {
    local name=$1
    shift
    # An earlier target of that name leaves its output behind: gone before the new one starts.
    rm -f "$WORK/$name.out"
    "$TARGET_WINDOW" "$@" >"$WORK/$name.out" 2>"$WORK/$name.log" &
    local pid=$!
    started "$pid"
    wait_until 10 "target window $name mapped" eval "test -s '$WORK/$name.out' || ! running $pid"
    if ! test -s "$WORK/$name.out"; then
        local code=0
        wait "$pid" || code=$?
        fail "the target window $name did not start (exit code $code)"
    fi
    printf -v "${name}_PID" '%s' "$pid"
    printf -v "${name}_ID" '%s' "$(head -n 1 "$WORK/$name.out")"
}

# start_dunmoral ARGUMENTS...: the program under test in the background; sets DUNMORAL_PID.
start_dunmoral() {
    "$DUNMORAL" "$@" >"$WORK/dunmoral.log" 2>&1 &
    DUNMORAL_PID=$!
    started "$DUNMORAL_PID"
}

running() { kill -0 "$1" 2>/dev/null; }

# expect_fault TEXT COMMAND...: the command ends with 1, prints nothing on standard output and
# one line on standard error that holds TEXT.
expect_fault() {
    local text=$1 code=0
    shift
    "$@" >"$WORK/out" 2>"$WORK/err" || code=$?
    [ "$code" -eq 1 ] || fail "$*: exit code $code"
    [ ! -s "$WORK/out" ] || fail "$*: printed on standard output: $(cat "$WORK/out")"
    [ "$(wc -l <"$WORK/err")" -eq 1 ] && grep -qF "$text" "$WORK/err" ||
        fail "$*: standard error reads: $(cat "$WORK/err")"
}

# expect_fault_line LINE COMMAND...: as expect_fault, and that one line is "dunmoral: " LINE.
expect_fault_line() {
    local line=$1
    expect_fault "$@"
    [ "$(cat "$WORK/err")" = "dunmoral: $line" ] || fail "${*:2}: standard error reads: $(cat "$WORK/err")"
}

# ended PID: the process is gone or a zombie waiting to be collected (the shell may collect it
# between the two looks, and then its stat file is gone too).
ended() {
    ! kill -0 "$1" 2>/dev/null && return 0
    local state
    state=$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -c1)
    [ -z "$state" ] || [ "$state" = Z ]
}

# expect_exit PID SECONDS CODE: the process ends within SECONDS with exit code CODE.
expect_exit() {
    local pid=$1 seconds=$2 expected=$3 code=0
    wait_until "$seconds" "process $pid ends" ended "$pid"
    wait "$pid" || code=$?
    [ "$code" -eq "$expected" ] || fail "process $pid ended with code $code, expected $expected"
}

# The program's own top-level window (the one that carries its WM_CLASS).
program_window() {
    xdotool search --all --pid "$DUNMORAL_PID" --classname '^dunmoral$' 2>/dev/null | head -n 1
}

# property WINDOW NAME: the text of a string property, without quotes.
property() {
    xprop -id "$1" "$2" 2>/dev/null | sed -n 's/^[^=]*= "\(.*\)"$/\1/p'
}

# has_names TEXT: the program's window name and icon name (old and EWMH) all read TEXT.
has_names() {
    local window
    window=$(program_window)
    [ -n "$window" ] || return 1
    local name
    for name in WM_NAME _NET_WM_NAME WM_ICON_NAME _NET_WM_ICON_NAME; do
        [ "$(property "$window" "$name")" = "$1" ] || return 1
    done
}

expect_names() {
    wait_until "${2:-10}" "window and icon name \"$1\"" has_names "$1"
}

# Iconic: WM_STATE says so under a window manager; without one, the initial state asked for.
is_iconic() {
    local window
    window=$(program_window)
    [ -n "$window" ] || return 1
    xprop -id "$window" WM_STATE WM_HINTS | grep -q -e 'window state: Iconic' -e 'Initial state is Iconic'
}

is_viewable() {
    local window
    window=$(program_window)
    [ -n "$window" ] && xwininfo -id "$window" | grep -q 'Map State: IsViewable'
}

is_active_and_viewable() {
    is_viewable && [ "$(xdotool getactivewindow 2>/dev/null)" = "$(program_window)" ]
}

# The text of a field of the window, copied through the clipboard as a user would.
field_text() {
    local window
    window=$(program_window)
    xdotool mousemove --window "$window" "$1" "$2" click 1 key ctrl+a key ctrl+c
    "$READ_CLIPBOARD"
}

# Centres of the title field and the status line in the window (designed at 96 dpi).
TITLE_FIELD=(360 54)
STATUS_LINE=(360 126)

field_reads() {
    local position=$1 expected=$2 x y
    case $position in
        title) x=${TITLE_FIELD[0]} y=${TITLE_FIELD[1]} ;;
        status) x=${STATUS_LINE[0]} y=${STATUS_LINE[1]} ;;
    esac
    [ "$(field_text "$x" "$y")" = "$expected" ]
}

expect_field() {
    wait_until 10 "$1 field reads \"$2\"" field_reads "$1" "$2"
}

# The program runs its toolkit (a minimised batch wait shows a taskbar entry of its own without).
toolkit_mapped() { grep -q -e 'libQt6' -e 'dunmoral-window\.so' "/proc/$DUNMORAL_PID/maps"; }

window_manager_runs() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# The window that replaced the taskbar entry ENTRY: another one of the program's, shown.
restored_window_shown() {
    local window
    window=$(program_window)
    [ -n "$window" ] && [ "$window" != "$1" ] && is_viewable
}

# restore_program: what a user's click on a minimised wait's taskbar entry does (a client maps
# it where no window manager runs); the toolkit's window that replaces the entry is awaited.
restore_program() {
    local entry
    entry=$(program_window)
    if window_manager_runs; then
        xdotool windowactivate "$entry"
    else
        xdotool windowmap "$entry"
    fi
    wait_until 20 "the restored window is shown" restored_window_shown "$entry"
}

# activate_program: the program's window in front. A taskbar entry is restored first: waiting
# for the entry's own activation would wait for ever, as the toolkit's window replaces it.
activate_program() {
    toolkit_mapped || restore_program
    xdotool windowactivate --sync "$(program_window)"
}
