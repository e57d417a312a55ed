#!/usr/bin/env bash
# The window's links over libcurl, with a server on loopback as HTTP proxy and a stand-in
# xdg-open that notes its URL. The check against misbehaving servers: hostile_servers.sh.
source "$(dirname "$0")/lib.sh"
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

# click_link Y KEY MODE: clicks the link label at row Y, answers the box with KEY.
click_link() {
    local row=$1 key=$2
    activate_program
    xdotool mousemove --window "$(program_window)" 160 "$row" click 1
    [ -z "$key" ] && return 0
    wait_until 15 "a message box opens" sh -c \
        "[ \$(xdotool search --all --onlyvisible --pid $DUNMORAL_PID --classname '^dunmoral\$' | wc -l) -ge 2 ]"
    local box
    box=$(xdotool search --all --onlyvisible --pid "$DUNMORAL_PID" --classname '^dunmoral$' |
        grep -v -x "$(program_window)" | head -n 1)
    xdotool windowactivate --sync "$box" key "$key"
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
echo PASS
