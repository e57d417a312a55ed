#!/usr/bin/env bash
# Set-up of the Wine tests: the prefix in the build tree (created once, then waited for) and
# a virtual display with a window manager, shared by the tests of this run.
set -euo pipefail
: "${WINEPREFIX:?}" "${SESSION_DIR:?}"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LANG=C.UTF-8
WINE=/usr/lib/wine/wine64
# wine64's own server (/usr/bin/wineserver comes with "wine"); the loader starts it too.
export WINESERVER=/usr/lib/wine/wineserver64

# A session that a broken run left behind is ended first.
[ -d "$SESSION_DIR" ] && "$(dirname "$0")/session_stop.sh"
mkdir -p "$SESSION_DIR"

# Windows started while the prefix still initialises may never appear: a new prefix is
# waited for until its server has ended.
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    "$WINE" wineboot -i
    "$WINESERVER" -w
fi

# A free display: the server picks its own number and writes it to fd 3.
setsid Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp \
    3>"$SESSION_DIR/display" >/dev/null 2>&1 </dev/null &
echo $! >"$SESSION_DIR/xvfb.pid"
deadline=$((SECONDS + 30))
until [ -s "$SESSION_DIR/display" ] && xdpyinfo -display ":$(cat "$SESSION_DIR/display")" \
    >/dev/null 2>&1; do
    ((SECONDS < deadline)) || { echo "Xvfb did not start" >&2; exit 1; }
    sleep 0.1
done
export DISPLAY=":$(cat "$SESSION_DIR/display")"

setsid openbox >/dev/null 2>&1 </dev/null &
echo $! >"$SESSION_DIR/openbox.pid"
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do
    ((SECONDS < deadline)) || { echo "openbox did not start" >&2; exit 1; }
    sleep 0.1
done
# One server for the whole session, so that no test starts in the moment a server ends.
"$(dirname "$0")/../../fixtures/win32/wine_server.sh" start
echo "Wine session on display $DISPLAY, prefix $WINEPREFIX"
