#!/usr/bin/env bash
# Clean-up of the Wine tests: the display and window manager that the set-up started, then
# the prefix's server.
set -uo pipefail
: "${WINEPREFIX:?}" "${SESSION_DIR:?}"
# running PID: true while the process exists and is not a zombie.
running() {
    local state
    state=$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null) && [ -n "$state" ] && [ "$state" != Z ]
}
for name in openbox xvfb; do
    pid_file="$SESSION_DIR/$name.pid"
    [ -s "$pid_file" ] || continue
    pid=$(cat "$pid_file")
    kill "$pid" 2>/dev/null
    # The display's number is free for the next run only once its server has gone.
    for _ in $(seq 100); do running "$pid" || break; sleep 0.1; done
done
# The Wine programs end with their display; the session's server and stragglers end here.
"$(dirname "$0")/../../fixtures/win32/wine_server.sh" stop
rm -rf "$SESSION_DIR"
exit 0
