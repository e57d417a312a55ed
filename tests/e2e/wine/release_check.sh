#!/usr/bin/env bash
# The contact links. The mail address opens a draft; the web address runs the release check
# through WinINet, which fetches the download page (here from a server on loopback, reached
# as the system's proxy), tells the outcome in a message box and asks the shell to open the
# download or the web address. A batch wait goes on while the check runs.
. "$(dirname "$0")/lib.sh"
web="http://www.example.org"

# The shell's browser and mail program are stand-ins that note what they are asked to open.
mkdir -p "$work/bin"
for opener in xdg-open xdg-email; do
    printf '#!/bin/sh\necho "$*" >>"%s"\n' "$work/opened" >"$work/bin/$opener"
    chmod +x "$work/bin/$opener"
done
export PATH="$work/bin:$PATH"
touch "$work/opened"
# Wine's launcher tries /usr/bin/open before xdg-email for a mail draft, and a desktop installs
# that as another name of the real xdg-open, which no PATH can stand in for: this prefix's
# launcher is told to use the stand-ins alone.
for list in Browsers:xdg-open Mailers:xdg-email; do
    "$WINE" reg add 'HKCU\Software\Wine\WineBrowser' /v "${list%%:*}" /d "${list#*:}" /f \
        >/dev/null 2>&1 || fail "cannot set Wine's ${list%%:*}"
done

# page NAME: the server sends the sample page NAME from now on.
fixtures="$(dirname "$0")/../../fixtures/release"
page() { cp "$fixtures/$1.htm" "$work/page.htm"; }
page same
start python3 "$fixtures/release_server.py" "$work/page.htm" "$work/port" "$work/requests"
server=$last_pid
poll 10 test -s "$work/port" || fail "the page server did not start"
export http_proxy="http://127.0.0.1:$(cat "$work/port")"

start_interactive

opened_count() { wc -l <"$work/opened"; }
opened_more_than() { [ "$(opened_count)" -gt "$1" ]; }
# box_says MESSAGE [CAPTION]: a box with that caption (the idle one unless given) shows MESSAGE.
box_says() {
    local box
    box=$(probe box "${2:-$idle}") && grep -qF "|$1" <<<"$box"
}

# check_case NAME MESSAGE ANSWER OPENED: click the web address, expect the box with MESSAGE,
# answer it, and expect the shell to be asked to open OPENED.
check_case() {
    local name=$1 message=$2 answer=$3 opened=$4 before
    echo "case: $name"
    before=$(opened_count)
    probe click "$idle" "$web" || fail "$name: no label reads $web"
    poll 60 box_says "$message" || fail "$name: no box saying '$message': $(probe box "$idle")"
    probe press "$idle" "$answer" || fail "$name: the box has no button '$answer'"
    poll 20 opened_more_than "$before" || fail "$name: the shell was asked nothing"
    # Wine's browser launcher writes a bare host with its closing "/".
    local last
    last=$(tail -n1 "$work/opened")
    [ "${last%/}" = "${opened%/}" ] || fail "$name: the shell was asked to open '$last', not '$opened'"
}

# The mail link: a draft to the address shown, with the program's name as the subject
# (Wine's launcher writes the spaces around the question mark as %20).
probe click "$idle" "dunmoral@example.org" || fail "no label reads the mail address"
poll 20 opened_more_than 0 || fail "the shell was asked to open no mail draft"
[ "$(tail -n1 "$work/opened")" = "mailto:dunmoral@example.org%20?%20subject=Dunmoral" ] ||
    fail "the mail draft went to '$(tail -n1 "$work/opened")'"

newer="There is a new release of this program! Would you like to download it now?"
check_case "same date" "This program is the latest release." OK "$web"
grep -q "^GET http://www.example.org\(:80\)\?/downl1de.htm agent=GetHtml\$" "$work/requests" ||
    fail "the page was not asked for as expected: $(cat "$work/requests")"

page newer
check_case "newer date, Yes" "$newer" "&Yes" "$web/Dunmoral.zip"
check_case "newer date, No" "$newer" "&No" "$web"

# A body that breaks off before its announced length: what came before is still scanned.
echo truncated >"$work/page.htm.mode"
check_case "truncated body" "$newer" "&No" "$web"
rm "$work/page.htm.mode"

# The wait goes on while the check runs: a batch wait whose web address is clicked (its window
# stays minimised; the probe clicks the label all the same).
page_asked() { grep -q "downl1de.htm" "$work/requests"; }

echo "case: the awaited window closes while a silent server is asked"
echo silent >"$work/page.htm.mode"
: >"$work/requests"
title=$(unique_title fetching)
start_target "$title"
start "$WINE" "$DUNMORAL_EXE" "$title"
batch=$last_pid
poll 30 window_exists "waiting for $title" || fail "the batch wait did not start"
before=$(opened_count)
probe click "waiting for $title" "$web" || fail "the waiting window has no label $web"
poll 20 page_asked || fail "the page was not asked for"
probe close "$title" || fail "the target could not be closed"
# The silent server holds the fetch for 10 s (the stalled-transfer limit).
wait_exit "$batch" 5
[ "$exit_code" = 0 ] || fail "the wait ended with '$exit_code' during the fetch, expected 0"
[ "$(opened_count)" = "$before" ] || fail "the shell was asked to open '$(tail -n1 "$work/opened")'"
rm "$work/page.htm.mode"

echo "case: --timeout runs out while the check's box is open"
title=$(unique_title boxed)
start_target "$title"
close_at_exit "$title"
start "$WINE" "$DUNMORAL_EXE" --timeout 25 "$title"
batch=$last_pid
poll 30 window_exists "waiting for $title" || fail "the batch wait did not start"
before=$(opened_count)
probe click "waiting for $title" "$web" || fail "the waiting window has no label $web"
poll 20 box_says "$newer" "waiting for $title" || fail "no box while waiting"
wait_exit "$batch" 40
[ "$exit_code" = 3 ] || fail "the wait ended with '$exit_code' while the box was open, expected 3"
window_exists "$title" || fail "the awaited window went"
# An opener started as the program ended would have written by now.
sleep 1
[ "$(opened_count)" = "$before" ] || fail "the shell was asked to open '$(tail -n1 "$work/opened")'"

# A link to a local program is never handed to the shell, even after Yes.
page local-link
check_case "newer date, local file link" "$newer" "&Yes" "$web"

# No server at all (servers that misbehave: hostile_servers.sh, with short limits).
failed="Could not check the release of this program."
kill "$server"
wait "$server" 2>/dev/null || true
check_case "unreachable" "$failed" OK "$web"

probe close "$idle"
wait_exit "$dunmoral" 15
[ "$exit_code" = 0 ] || fail "dunmoral did not end with 0 when closed: $exit_code"
echo "PASS: release check"
