#!/usr/bin/env bash
# Latency and cost of the wait under Wine, for the win64 build: how long after the awaited
# window closes the program has exited, and the CPU time it (and the prefix's wineserver)
# spends per second of waiting. Prints a Markdown table; writes it to OUTPUT when given.
#
#   bench/latency-wine/run.sh [BUILD_DIR (build/win64)] [OUTPUT] [ROUNDS (20)] [SECONDS (10)]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build/win64}" && pwd)
output=${2:-}
rounds=${3:-20}
seconds=${4:-10}

export WINEPREFIX="$build/wineprefix-e2e" SESSION_DIR="$build/bench-wine-session"
export DUNMORAL_EXE="$build/src/win32/dunmoral.exe"
export PROBE_EXE="$build/tests/e2e/wine/fixtures/probe.exe"
export TARGET_EXE="$build/tests/e2e/wine/fixtures/target_window.exe"
for program in "$DUNMORAL_EXE" "$PROBE_EXE" "$TARGET_EXE"; do
    [ -f "$program" ] || { echo "missing $program: build the win64 preset first" >&2; exit 1; }
done

"$root/tests/e2e/wine/session_start.sh" >/dev/null
# shellcheck source=../../tests/e2e/wine/lib.sh
. "$root/tests/e2e/wine/lib.sh"
trap 'cleanup; "$root/tests/e2e/wine/session_stop.sh"' EXIT

now_ms() { date +%s%3N; }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
ticks_per_second=$(getconf CLK_TCK)

# The prefix's wineserver: the one whose environment names this prefix.
wineserver_pid() {
    local pid
    for pid in $(pgrep -x wineserver) $(pgrep -x wineserver64); do
        tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX" &&
            { echo "$pid"; return; }
    done
}

# Exit latency: the target notes the time at which its window is destroyed; the program's exit
# is noted when its process has ended, as a batch waiting on it would see it.
latencies=()
for ((round = 1; round <= rounds; round++)); do
    title=$(unique_title "latency $round")
    start "$WINE" "$TARGET_EXE" "$title"
    poll 20 window_exists "$title" || fail "target $round did not appear"
    "$WINE" "$DUNMORAL_EXE" "$title" &
    dunmoral=$!
    poll 20 window_exists "waiting for $title" || fail "round $round: no wait"
    probe close "$title"
    wait "$dunmoral"
    exited=$(now_ms)
    closed=$(grep -ao "closed [0-9]*" "$work/started.log" | tail -n1 | cut -d' ' -f2)
    latencies+=($((exited - closed)))
done

# CPU per second of waiting, with the target alone first, then with the program waiting.
title=$(unique_title cpu)
start "$WINE" "$TARGET_EXE" "$title"
poll 20 window_exists "$title" || fail "the CPU target did not appear"
server=$(wineserver_pid)
sleep 1
server_idle_0=$(cpu_ticks "$server")
sleep "$seconds"
server_idle_1=$(cpu_ticks "$server")
start "$WINE" "$DUNMORAL_EXE" "$title"
dunmoral=$last_pid
poll 20 window_exists "waiting for $title" || fail "no wait for the CPU measure"
sleep 1
own_0=$(cpu_ticks "$dunmoral")
server_0=$(cpu_ticks "$server")
sleep "$seconds"
own_1=$(cpu_ticks "$dunmoral")
server_1=$(cpu_ticks "$server")
probe close "$title"

stats() {
    printf '%s\n' "$@" | sort -n | awk '{v[NR] = $1; s += $1}
        END {printf "%d | %d | %d | %d | %.0f", v[1], v[int((NR + 1) / 2)], v[int(NR * 0.9 + 0.5)], v[NR], s / NR}'
}
per_second() { awk -v t="$1" -v hz="$ticks_per_second" -v s="$seconds" \
    'BEGIN {printf "%.1f ms", t * 1000 / hz / s}'; }

wine_version=$("$WINE" --version | sed 's/^wine-//; s/ .*//')
report=$(
    cat <<EOF
| Exit latency after the awaited window closes, ms ($rounds rounds) | min | median | p90 | max | mean |
|---|---|---|---|---|---|
| win64 build, Wine $wine_version, Xvfb + openbox | $(stats "${latencies[@]}") |

| CPU time per second of waiting ($seconds s) | user + system |
|---|---|
| dunmoral.exe | $(per_second $((own_1 - own_0))) |
| the prefix's wineserver, the target alone | $(per_second $((server_idle_1 - server_idle_0))) |
| the prefix's wineserver, dunmoral waiting | $(per_second $((server_1 - server_0))) |
EOF
)
echo "$report"
if [ -n "$output" ]; then
    {
        echo "# Wait latency and cost under Wine"
        echo
        echo "Measured $(date -u +%Y-%m-%d) on $(nproc) cores (load average $(cut -d' ' -f1 /proc/loadavg))"
        echo "with \`bench/latency-wine/run.sh\`;"
        echo "the latency runs from the target's own close (its clock) to the end of the"
        echo "dunmoral process as the calling script sees it, so it includes Wine's process exit."
        echo "CPU is user plus system time over ${seconds} s of waiting."
        echo
        echo "$report"
    } >"$output"
fi
