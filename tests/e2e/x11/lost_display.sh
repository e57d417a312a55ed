#!/usr/bin/env bash
# The X server goes away during a wait: the program ends with its own message and exit code,
# never by a signal (a crash or an abort), nor through the toolkit's handler.
source "$(dirname "$0")/../shared/lib.sh"
: "${X11_PROBE:?path of the window-system probe}"

# ends_cleanly PID LOG: ended with code 1 and the program's message about the connection.
ends_cleanly() {
    local pid=$1 log=$2 code=0
    wait_until 10 "process $pid ends" ended "$pid"
    wait "$pid" || code=$?
    [ "$code" -eq 1 ] || fail "process $pid ended with code $code"
    grep -q -x "dunmoral: lost the connection to the X display" "$log" ||
        fail "not the program's message about the lost display: $(cat "$log")"
}

# The toolkit's connection usually notices first, so the service's own is tried alone too.
step "the window-system service alone"
start_x
start_target target "Doomed display $UNIQUE"
"$X11_PROBE" poll "$target_ID" >"$WORK/probe.log" 2>&1 &
PROBE_PID=$!
started "$PROBE_PID"
wait_until 10 "the probe polls" grep -q polling "$WORK/probe.log"
kill -TERM "$X_PID"
ends_cleanly "$PROBE_PID" "$WORK/probe.log"
wait_until 10 "the first X server ends" ended "$X_PID"

step "the program during a wait"
start_x
start_target waited "Doomed display $UNIQUE"
start_dunmoral "Doomed display $UNIQUE"
expect_names "waiting for Doomed display $UNIQUE"
kill -TERM "$X_PID"
ends_cleanly "$DUNMORAL_PID" "$WORK/dunmoral.log"
wait_until 10 "the second X server ends" ended "$X_PID"

step "the interactive window"
start_x
start_dunmoral
expect_names "wait for program terminating"
kill -TERM "$X_PID"
ends_cleanly "$DUNMORAL_PID" "$WORK/dunmoral.log"
step "the server goes away as the window takes over from a restored taskbar entry, ten times"
for run in 1 2 3 4 5 6 7 8 9 10; do
    start_x
    start_target handed "Handed over $run $UNIQUE"
    start_dunmoral "Handed over $run $UNIQUE"
    expect_names "waiting for Handed over $run $UNIQUE"
    xdotool windowmap "$(program_window)"  # the restore: the toolkit loads, connects and shows
    sleep "0.0$((run - 1))"
    kill -TERM "$X_PID"
    ends_cleanly "$DUNMORAL_PID" "$WORK/dunmoral.log"
    wait_until 10 "the X server of run $run ends" ended "$X_PID"
done
step "the server takes no more clients as the window takes over: the wait goes on in the entry"
start_x -maxclients 64
start_target crowded "Crowded $UNIQUE"
start_dunmoral "Crowded $UNIQUE"
expect_names "waiting for Crowded $UNIQUE"
# Clients that only connect, until the server refuses the next one; then the first of them
# restores the entry (MapWindow), as no other client could connect to do it.
python3 - "${DISPLAY#:}" "$(program_window)" >"$WORK/crowd.log" 2>&1 <<'PY' &
import socket, struct, sys, time
def receive(s, count):
    data = b""
    while len(data) < count:
        part = s.recv(count - len(data))
        if not part:
            raise OSError("closed")
        data += part
    return data
held = []
while True:
    try:
        s = socket.socket(socket.AF_UNIX)
        s.connect("/tmp/.X11-unix/X" + sys.argv[1])
        s.sendall(struct.pack("<cxHHHHxx", b"l", 11, 0, 0, 0))
        header = receive(s, 8)
        if header[0] != 1:  # refused: the server is full
            break
        receive(s, struct.unpack("<H", header[6:8])[0] * 4)
        held.append(s)
    except OSError:
        break
held[0].sendall(struct.pack("<BxHI", 8, 2, int(sys.argv[2])))  # MapWindow
print("full", len(held), flush=True)
time.sleep(3600)
PY
started $!
wait_until 20 "the server is full" grep -q full "$WORK/crowd.log"
wait_until 20 "the program says the wait goes on" grep -q "cannot show the window, the wait goes on" \
    "$WORK/dunmoral.log"
running "$DUNMORAL_PID" || fail "the wait ended: $(cat "$WORK/dunmoral.log")"
kill -TERM "$crowded_PID"
expect_exit "$DUNMORAL_PID" 10 0
echo PASS
