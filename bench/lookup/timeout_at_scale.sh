#!/usr/bin/env bash
# How far past its --timeout a wait ends among many windows of one client (dunmoral_many_windows)
# under Xvfb without a window manager: the wait for a window that stays open (exact title) and
# one that follows two matches (--all), each with --timeout 3, which end with code 3.
#   bench/lookup/timeout_at_scale.sh BUILD_DIR [COUNT] [RUNS]
# Prints Markdown rows: ms from start to exit of each run, and the exit codes.
set -euo pipefail
BUILD=$1 COUNT=${2:-10000} RUNS=${3:-5}
DUNMORAL=$BUILD/src/linux/dunmoral
FIXTURE=$(find "$BUILD" -name dunmoral_many_windows -type f | head -n 1)
display=:$((500 + RANDOM % 400))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display
sleep 1
ready=$(mktemp)
"$FIXTURE" "$COUNT" >"$ready" &
fixture=$!
trap 'kill $fixture $xvfb 2>/dev/null || true; rm -f "$ready"' EXIT
until grep -q ready "$ready"; do sleep 0.2; done
until [ "$("$DUNMORAL" --list -m prefix notes 2>/dev/null | wc -l)" -ge "$COUNT" ]; do sleep 0.5; done

once() {  # COMMAND...: "MS (code C)"
    local s e code=0
    s=$(date +%s%N)
    "$@" >/dev/null 2>&1 || code=$?
    e=$(date +%s%N)
    echo "$(((e - s) / 1000000)) (code $code)"
}
echo "| $COUNT windows, bare, --timeout 3 | runs: ms from start to exit (code) |"
echo '|---|---|'
for wait in exact all; do
    runs=()
    for _ in $(seq "$RUNS"); do
        if [ $wait = exact ]; then
            runs+=("$(once "$DUNMORAL" --timeout 3 "notes.txt - Mousepad")")
        else
            runs+=("$(once "$DUNMORAL" --all --timeout 3 -m regex '^notes-00[12]\.txt - Mousepad$')")
        fi
    done
    echo "| $wait | $(IFS=,; echo "${runs[*]}" | sed 's/,/, /g') |"
done
