#!/usr/bin/env bash
# The main job without a display: Xvfb, a window, `dunmoral "<its title>"` as a script runs it,
# the window closed, what happened told.   Usage: headless_demo.sh PATH_OF_DUNMORAL
set -euo pipefail
DUNMORAL=$1
TITLE="Report.txt - Editor"
WORK=$(mktemp -d "${TMPDIR:-/tmp}/dunmoral-demo.XXXXXX")
PIDS=()
trap 'kill "${PIDS[@]}" 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$WORK"' EXIT
export XDG_RUNTIME_DIR="$WORK"
chmod 700 "$WORK"

for attempt in $(seq 1 20); do
    mkfifo "$WORK/fd$attempt"
    Xvfb ":$((100 + RANDOM % 900))" -displayfd 3 -nolisten tcp -noreset 3>"$WORK/fd$attempt" 2>/dev/null &
    PIDS+=($!)
    if read -r -t 10 number <"$WORK/fd$attempt"; then break; fi
done
export DISPLAY=":$number"
echo "Started Xvfb on display $DISPLAY."

xlogo -title "$TITLE" &
PIDS+=($!)
xdotool search --sync --name "^$TITLE\$" >/dev/null
echo "Opened a window titled \"$TITLE\"."

started=$(date +%s%N)
"$DUNMORAL" "$TITLE" 2>/dev/null &
WAITER=$!
window=$(xdotool search --sync --name "^waiting for $TITLE\$" | head -n 1)
echo "dunmoral waits; its taskbar entry reads: $(xprop -id "$window" WM_ICON_NAME | cut -d= -f2-)"
sleep 1
kill "${PIDS[-1]}"
closed=$(date +%s%N)
echo "Closed the window."
code=0
wait "$WAITER" || code=$?
ended=$(date +%s%N)
echo "dunmoral ended $(((ended - closed) / 1000000)) ms after the window closed, with exit code $code" \
    "(it waited $(((ended - started) / 1000000)) ms in all)."
