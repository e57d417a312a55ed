#!/usr/bin/env bash
# Whole-process lookups among N windows of one client (dunmoral_many_windows) under Xvfb, bare
# and with openbox: dunmoral's ways of finding a window beside `wmctrl -l` and
# `xdotool search --name` on the same windows (each missing tool is named and left out), the
# floors (the titles, and the titles, classes and processes of a list, each read in one
# pipelined batch, dunmoral_lookup_bench) in the same session, and
# the CPU over 5 s of a wait that looks for a window (--appear) or follows every match (--all):
# when no window matches, when every one does and when two do, beside a bare 50 ms poller of one
# window. The tools take TOOL_SAMPLES runs (default SAMPLES): xdotool takes seconds a run under
# openbox among thousands of windows.
#   bench/lookup/beside_tools.sh BUILD_DIR [SAMPLES] [COUNTS...]
# Prints Markdown rows: p50 ms of SAMPLES runs; CPU in ms per s.
set -euo pipefail
BUILD=$1 SAMPLES=${2:-15}
shift 2 || true
COUNTS=("${@:-50 500 5000}")
[ $# -gt 0 ] || COUNTS=(50 500 5000)
DUNMORAL=$BUILD/src/linux/dunmoral
FIXTURE=$(find "$BUILD" \( -name dunmoral_e2e_many_windows -o -name dunmoral_many_windows \) -type f | head -n 1)
FLOOR=$(find "$BUILD" -name dunmoral_lookup_bench -type f | head -n 1)
POLLER=$(find "$BUILD" -name dunmoral_bare_poller -type f | head -n 1)
TOOL_SAMPLES=${TOOL_SAMPLES:-$SAMPLES}
# Two of the windows, notes-001.txt and notes-002.txt, and no other.
TWO='^notes-00[12]\.txt - Mousepad$'
for tool in wmctrl xdotool; do command -v $tool >/dev/null || echo "note: $tool is missing" >&2; done

p50() { sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
timed() {  # COMMAND...: p50 ms of SAMPLES runs
    timed_n "$SAMPLES" "$@"
}
timed_n() {  # RUNS COMMAND...: p50 ms of RUNS runs
    local runs=$1
    shift
    for _ in $(seq "$runs"); do
        local s e
        s=$(date +%s%N); "$@" >/dev/null 2>&1 || true; e=$(date +%s%N)
        echo $(((e - s) / 1000))
    done | p50 | awk '{printf "%.1f", $1 / 1000}'
}
cpu() {  # COMMAND...: CPU ms per s over 5 s of its wait
    "$@" >/dev/null 2>&1 &
    local pid=$! hz; hz=$(getconf CLK_TCK)
    sleep 1
    local a; a=$(awk '{print $14 + $15}' "/proc/$pid/stat")
    sleep 5
    local b; b=$(awk '{print $14 + $15}' "/proc/$pid/stat")
    kill "$pid"; wait "$pid" 2>/dev/null || true
    awk -v a="$a" -v b="$b" -v hz="$hz" 'BEGIN {printf "%.2f", (b - a) * 1000 / hz / 5}'
}

floors() {  # COUNT: p50 ms of the pipelined read of every title / of every list line's facts
    local samples; samples=$("$FLOOR" x11 --windows "$1" --samples "$SAMPLES")
    local kind
    for kind in pipelined pipelined-lines; do
        awk -v kind="$kind" '$2 == kind' <<<"$samples" | tr ' ' '\n' | tail -n +3 | p50 |
            awk '{printf "%.1f", $1 / 1000}'
        [ "$kind" = pipelined-lines ] || printf ' / '
    done
}

run() {  # COUNT WM
    local count=$1 wm=$2 display=:$((500 + RANDOM % 400))
    Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    local xvfb=$!
    export DISPLAY=$display
    sleep 1
    local wmpid=
    if [ "$wm" = openbox ]; then openbox >/dev/null 2>&1 & wmpid=$!; sleep 1; fi
    "$FIXTURE" "$count" >/tmp/many.$$ &
    local fixture=$!
    until grep -q ready /tmp/many.$$; do sleep 0.2; done
    until [ "$("$DUNMORAL" --list -m prefix notes 2>/dev/null | wc -l)" -ge "$count" ]; do sleep 0.5; done
    local pid; pid=$("$DUNMORAL" --list "notes.txt - Mousepad" 2>/dev/null | cut -f2)
    printf '| %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |\n' "$count" "$wm" \
        "$(timed "$DUNMORAL" "no such title")" \
        "$(timed "$DUNMORAL" --list "notes.txt - Mousepad")" \
        "$(timed "$DUNMORAL" --list -m prefix "notes.txt")" \
        "$(timed "$DUNMORAL" --list -m regex 'notes\.txt - .*pad$')" \
        "$(timed "$DUNMORAL" --list --class Mousepad)" \
        "$(timed "$DUNMORAL" --list --pid "$pid")" \
        "$(timed "$DUNMORAL" --list)" \
        "$(command -v wmctrl >/dev/null && timed_n "$TOOL_SAMPLES" wmctrl -l || echo -)" \
        "$(timed_n "$TOOL_SAMPLES" xdotool search --name 'notes\.txt - Mousepad')" \
        "$(cpu "$DUNMORAL" --appear 60 "no such title") / $(cpu "$DUNMORAL" --all -m prefix notes)"
    printf '| %s | %s | %s | %s / %s | %s |\n' "$count" "$wm" "$(floors "$count")" \
        "$(cpu "$DUNMORAL" --appear 60 -m regex "$TWO")" "$(cpu "$DUNMORAL" --all -m regex "$TWO")" \
        "$(cpu "$POLLER" "notes.txt - Mousepad")" >>"$EXTRA"
    kill "$fixture" ${wmpid:+"$wmpid"} 2>/dev/null || true
    kill "$xvfb"; wait 2>/dev/null || true
    rm -f /tmp/many.$$
}

EXTRA=$(mktemp)
trap 'rm -f "$EXTRA"' EXIT
echo '| windows | session | not found | exact | prefix | regex | --class | --pid | --list (all) | wmctrl -l | xdotool search --name | CPU ms/s: --appear / --all |'
echo '|---|---|---|---|---|---|---|---|---|---|---|---|'
for count in "${COUNTS[@]}"; do
    for wm in bare openbox; do run "$count" "$wm"; done
done
echo
echo '| windows | session | floor, pipelined: titles / list lines | CPU ms/s, 2 match: --appear / --all | bare 50 ms poller, one window: CPU ms/s |'
echo '|---|---|---|---|---|'
cat "$EXTRA"
