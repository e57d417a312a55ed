#!/usr/bin/env bash
# The window's links over libcurl, with a server on loopback as HTTP proxy and a stand-in
# xdg-open that notes its URL, and a batch wait that goes on while the check runs. The check
# against misbehaving servers: hostile_servers.sh.
source "$(dirname "$0")/../shared/lib.sh"
FIXTURES=$(cd "$(dirname "$0")/../../fixtures/release" && pwd)
unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY no_proxy NO_PROXY

# start_server PAGE: serves the sample page PAGE (release_server.py); sets SERVER_PORT;
# requests are logged to $WORK/requests.
start_server() {
    rm -f "$WORK/port"
    cp "$FIXTURES/$1.htm" "$WORK/page.htm"
    python3 "$FIXTURES/release_server.py" "$WORK/page.htm" "$WORK/port" "$WORK/requests" \
        2>"$WORK/server.log" &
    SERVER_PID=$!
    started "$SERVER_PID"
    wait_until 10 "server listens" test -s "$WORK/port"
    SERVER_PORT=$(cat "$WORK/port")
}

stop_server() {
    kill "$SERVER_PID"
    { wait "$SERVER_PID" || true; } 2>/dev/null
}

# The window: xdg-open is a stand-in that writes down what it was given.
mkdir "$WORK/bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$#:$1" >> "%s"\n' "$WORK/opened" >"$WORK/bin/xdg-open"
chmod +x "$WORK/bin/xdg-open"
export PATH="$WORK/bin:$PATH"
start_x
start_wm

opened_reads() { [ "$(tail -n 1 "$WORK/opened" 2>/dev/null)" = "$1" ]; }

# wait_for_box: waits until the program shows a message box; sets BOX to its window.
wait_for_box() {
    wait_until 15 "a message box opens" sh -c \
        "[ \$(xdotool search --all --onlyvisible --pid $DUNMORAL_PID --classname '^dunmoral\$' | wc -l) -ge 2 ]"
    BOX=$(xdotool search --all --onlyvisible --pid "$DUNMORAL_PID" --classname '^dunmoral$' |
        grep -v -x "$(program_window)" | head -n 1)
}

# The window's place on the screen, and whether it has come to rest: openbox slides a window
# that comes back from its icon into place.
window_place() { xwininfo -id "$(program_window)" | grep 'Absolute upper-left'; }
window_at_rest() {
    local before
    before=$(window_place)
    sleep 0.1
    [ "$(window_place)" = "$before" ]
}

# click_link Y KEY: clicks the link label at row Y (the window shown first, also when a batch
# wait keeps it iconic), and answers the box with KEY unless KEY is empty.
click_link() {
    local row=$1 key=$2
    activate_program
    wait_until 10 "the window comes to rest" window_at_rest
    xdotool mousemove --window "$(program_window)" 160 "$row" click 1
    [ -z "$key" ] && return 0
    wait_for_box
    xdotool windowactivate --sync "$BOX" key "$key"
}

step "the mail link opens a mail draft"
start_dunmoral
expect_names "wait for program terminating"
click_link 230 ""
wait_until 10 "mail URL opened" opened_reads "1:mailto:dunmoral@example.org ? subject=Dunmoral"
kill "$DUNMORAL_PID"

for answer in "newer Return http://www.example.org/Dunmoral.zip" \
    "newer Escape http://www.example.org" \
    "same Return http://www.example.org" \
    "nolink Return http://www.example.org"; do
    read -r mode key url <<<"$answer"
    step "web link: page $mode, answer $key, opens $url"
    start_server "$mode"
    http_proxy="http://127.0.0.1:$SERVER_PORT" start_dunmoral
    expect_names "wait for program terminating"
    click_link 246 "$key"
    wait_until 10 "$url opened" opened_reads "1:$url"
    kill "$DUNMORAL_PID"
    stop_server
done
# The program asked through the proxy from its environment, for its own download page.
grep -q -x 'GET http://www.example.org/downl1de.htm agent=GetHtml' "$WORK/requests" ||
    fail "no request through the proxy: $(tail -n 1 "$WORK/requests")"

# The wait goes on while the check runs: a batch wait whose window the user shows again, and
# whose web address is clicked.
opened_lines() { wc -l <"$WORK/opened"; }
page_asked() { grep -q 'downl1de.htm' "$WORK/requests"; }

step "the awaited window closes while a silent server is asked: exit 0 at once"
rm -f "$WORK/requests"
start_server newer
echo silent >"$WORK/page.htm.mode"
TITLE="Fetching $UNIQUE"
start_target fetching "$TITLE"
before=$(opened_lines)
http_proxy="http://127.0.0.1:$SERVER_PORT" start_dunmoral "$TITLE"
expect_names "waiting for $TITLE"
click_link 246 ""
wait_until 10 "the page is asked for" page_asked
running "$DUNMORAL_PID" || fail "the program ended before its window closed"
kill -TERM "$fetching_PID"
# The silent server holds the fetch for 10 s (the stalled-transfer limit).
expect_exit "$DUNMORAL_PID" 5 0
stop_server
rm "$WORK/page.htm.mode"
[ "$(opened_lines)" -eq "$before" ] || fail "an address was opened: $(tail -n 1 "$WORK/opened")"

step "--timeout runs out while the check's box is open: exit 3, nothing opened"
start_server newer
TITLE="Boxed $UNIQUE"
start_target boxed "$TITLE"
before=$(opened_lines)
http_proxy="http://127.0.0.1:$SERVER_PORT" start_dunmoral --timeout 10 "$TITLE"
expect_names "waiting for $TITLE"
click_link 246 ""
wait_for_box
expect_exit "$DUNMORAL_PID" 15 3
running "$boxed_PID" || fail "the awaited window went"
stop_server
# An opener started as the program ended would have written by now.
sleep 1
[ "$(opened_lines)" -eq "$before" ] || fail "an address was opened: $(tail -n 1 "$WORK/opened")"
echo PASS
