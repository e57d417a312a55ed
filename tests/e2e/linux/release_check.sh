#!/usr/bin/env bash
# The release check over libcurl against pages served on loopback: the check itself, then the
# window's links, with the server as HTTP proxy and a stand-in xdg-open that notes its URL.
source "$(dirname "$0")/lib.sh"
: "${RELEASE_PROBE:?path of the release-check probe}"
FIXTURES=$(cd "$(dirname "$0")/../../fixtures/release" && pwd)
unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY no_proxy NO_PROXY

# start_server PAGE [MODE]: serves the sample page PAGE as MODE says (release_server.py); sets
# SERVER_PORT; requests are logged to $WORK/requests.
start_server() {
    rm -f "$WORK/port"
    cp "$FIXTURES/$1.htm" "$WORK/page.htm"
    echo "${2:-page}" >"$WORK/page.htm.mode"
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

# expect_check PAGE MODE EXPECTED: the probe's outcome against the page served so.
expect_check() {
    local page=$1 mode=$2 expected=$3 outcome
    start_server "$page" "$mode"
    outcome=$("$RELEASE_PROBE" "127.0.0.1:$SERVER_PORT")
    stop_server
    expected=${expected//PORT/$SERVER_PORT}
    [ "$outcome" = "$expected" ] || fail "$page, $mode: got \"$outcome\", expected \"$expected\""
}

step "the check over libcurl"
expect_check newer page "checked=1 newer=1 link=http://127.0.0.1:PORT/Dunmoral.zip"
expect_check same page "checked=1 newer=0 link=http://127.0.0.1:PORT/Dunmoral.zip"
expect_check nolink page "checked=0 newer=0 link="
# The status is not examined: a page is a page.
expect_check newer error-status "checked=1 newer=1 link=http://127.0.0.1:PORT/Dunmoral.zip"
# The body breaks off before its announced length: what came before is still scanned.
expect_check newer truncated "checked=1 newer=1 link=http://127.0.0.1:PORT/Dunmoral.zip"
expect_check newer huge "checked=0 newer=0 link="
expect_check newer endless "checked=0 newer=0 link="
grep -q -x 'GET /downl1de.htm agent=GetHtml' "$WORK/requests" ||
    fail "the request was not a GET of /downl1de.htm with the agent GetHtml: $(head -n 1 "$WORK/requests")"

step "a server that never answers fails within the time-out"
started_at=$SECONDS
expect_check newer silent "checked=0 newer=0 link="
[ $((SECONDS - started_at)) -le 20 ] || fail "the check took $((SECONDS - started_at)) s"

step "a host that does not answer at all"
outcome=$("$RELEASE_PROBE" "127.0.0.1:1")
[ "$outcome" = "checked=0 newer=0 link=" ] || fail "closed port: got \"$outcome\""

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
