#!/usr/bin/env bash
# The release check against servers that misbehave, on loopback, through a probe that runs the
# platform's HTTP client with short limits (tests/e2e/*/release_probe.cpp).
# usage: hostile_servers.sh PROBE_COMMAND...
# Every such server gives a failed check, never a hang, and costs a bounded amount of memory;
# a page with an error status is still a page.
set -euo pipefail
(($# > 0)) || { echo "usage: $0 PROBE_COMMAND..." >&2; exit 2; }
probe=("$@")
fixtures=$(cd "$(dirname "$0")/../../fixtures/release" && pwd)
unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY no_proxy NO_PROXY
work=$(mktemp -d)
server=
cleanup() {
    [ -n "$server" ] && kill "$server" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

cp "$fixtures/newer.htm" "$work/page.htm"
python3 "$fixtures/release_server.py" "$work/page.htm" "$work/port" "$work/requests" \
    2>"$work/server.log" &
server=$!
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.1; done
[ -s "$work/port" ] || fail "the page server did not start: $(cat "$work/server.log")"
host="127.0.0.1:$(cat "$work/port")"

# check MODE [TIMES]: runs the probe against the server answering as MODE; sets OUTCOMES (one
# line per check), PEAK_KB and THREADS ("after the first,after the last").
check() {
    echo "${1}" >"$work/page.htm.mode"
    local output
    output=$("${probe[@]}" "$host" "${2:-1}" | tr -d '\r')
    OUTCOMES=$(grep '^checked=' <<<"$output" || true)
    PEAK_KB=$(sed -n 's/^peak_kb=\([0-9]*\) .*/\1/p' <<<"$output")
    THREADS=$(sed -n 's/.* threads=//p' <<<"$output")
    [ -n "$PEAK_KB" ] || fail "$1: the probe did not finish: $output"
}

link="http://$host/Dunmoral.zip"
failed="checked=0 newer=0 link="
check page
[ "$OUTCOMES" = "checked=1 newer=1 link=$link" ] || fail "the plain page: $OUTCOMES"
grep -q -x 'GET /downl1de.htm agent=GetHtml' "$work/requests" ||
    fail "not a GET of /downl1de.htm with the agent GetHtml: $(head -n 1 "$work/requests")"
baseline_kb=$PEAK_KB
# The probe refuses a body past one MB; a client that kept what it is sent would pass this
# margin within a fraction of a second of an endless answer.
margin_kb=$((24 * 1024))
echo "plain page: peak ${baseline_kb} KB"

cases=(
    # mode | outcome
    "error-status|checked=1 newer=1 link=$link"
    "server-error|checked=1 newer=1 link=$link"
    "truncated|checked=1 newer=1 link=$link"
    "cut|$failed"
    "huge|$failed"
    "endless|$failed"
    "drip|$failed"
    "silent|$failed"
    "redirect-loop|$failed"
    "redirect-file|$failed"
    "redirect-ftp|$failed"
    "garbage|$failed"
    "huge-header|$failed"
)
for entry in "${cases[@]}"; do
    IFS='|' read -r mode expected <<<"$entry"
    check "$mode"
    echo "$mode: $OUTCOMES, peak ${PEAK_KB} KB"
    [ "$OUTCOMES" = "$expected" ] || fail "$mode: got \"$OUTCOMES\", expected \"$expected\""
    ((PEAK_KB <= baseline_kb + margin_kb)) ||
        fail "$mode: peak ${PEAK_KB} KB, more than ${margin_kb} KB over the plain page's"
done

# Fetches that a deadline cut off leave no thread behind each: the third check holds no more
# threads than the first.
check silent 3
[ "$OUTCOMES" = "$(printf '%s\n' "$failed" "$failed" "$failed")" ] ||
    fail "three checks against a silent server: $OUTCOMES"
IFS=, read -r first last <<<"$THREADS"
((last <= first)) || fail "threads after one silent check: $first, after three: $last"

kill "$server"
wait "$server" 2>/dev/null || true
server=
check page
[ "$OUTCOMES" = "$failed" ] || fail "no server at all: $OUTCOMES"
echo PASS
