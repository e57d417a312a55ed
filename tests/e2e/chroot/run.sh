#!/usr/bin/env bash
# Commands run in a made chroot (run.sh RELEASE; 77, a skip, when it is not made): the release's
# own files, namespaces of their own that end every process left inside and let no mount out,
# fresh /proc and /tmp, bound folders at their own paths, the exit code passed on; and a package
# file installed by apt, again when it changes though its version stays, not when it does not.
set -euo pipefail
release=${1:?release}
tool=$(cd "$(dirname "$0")/../../.." && pwd)/scripts/debian_chroot
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
step() { echo "--- $*"; }

code=0
root=$("$tool" path "$release") || code=$?
[ "$code" -eq 0 ] || exit "$code"
inside() { "$tool" run "$release" --bind "$WORK" -- "$@"; }

step "the release's files, a process namespace and a /proc of its own"
grep -qx "$(cat "$root/etc/debian_version")" <(inside cat /etc/debian_version) ||
    fail "another system's files inside"
[ "$(inside sh -c 'echo $$')" = 1 ] || fail "the command is not the first process of its own"
[ "$(inside sh -c 'ls /proc | grep -c "^[0-9]"')" -le 3 ] || fail "/proc shows other processes"

step "the exit code, the working folder and a bound folder"
code=0
inside sh -c 'exit 3' || code=$?
[ "$code" -eq 3 ] || fail "exit code $code, expected 3"
echo outside >"$WORK/file"
[ "$(cd "$WORK" && inside sh -c 'cat file && pwd')" = "outside
$WORK" ] || fail "the bound folder or the working folder is not there"
inside sh -c "echo inside >'$WORK/back'"
[ "$(cat "$WORK/back")" = inside ] || fail "a write inside did not reach the bound folder"

step "/tmp, /run and /dev/shm are fresh and go with the command"
inside sh -c 'touch /tmp/left /run/left /dev/shm/left'
inside sh -c '! ls /tmp/left /run/left /dev/shm/left' 2>/dev/null ||
    fail "a file written inside outlived the command"
[ ! -e "$root/tmp/left" ] && [ ! -e /dev/shm/left ] || fail "a file written inside is in the cache or the machine's /dev/shm"

step "a process left inside ends with the command, or with the killed command; no mount stays"
# left_over SLEEP_SECONDS: no such sleep runs within 5 s (one that does is ended here).
left_over() {
    local left _
    for _ in $(seq 50); do pgrep -x -f "sleep $1" >/dev/null || return 0; sleep 0.1; done
    left=$(pgrep -x -f "sleep $1") && kill -KILL $left
    return 1
}
marker=$((100000 + RANDOM))
inside sh -c "sleep $marker >/dev/null 2>&1 & exit 0"
left_over "$marker" || fail "a process outlived the command"
# Killed from outside, as CTest does when a test's time is up.
"$tool" run "$release" -- sleep "$((marker + 1))" >/dev/null 2>&1 &
runner=$!
until pgrep -x -f "sleep $((marker + 1))" >/dev/null; do sleep 0.05; done
kill -KILL "$runner"
wait "$runner" 2>/dev/null || true
left_over "$((marker + 1))" || fail "a process outlived the killed command"
! grep -qF " $root/" /proc/mounts || fail "a mount of the chroot stayed: $(grep -F " $root/" /proc/mounts)"

step "a package file installed by apt, again only when it changes"
# make_package CONTENT: a package of one file, the same name and version whatever it holds.
make_package() {
    rm -rf "$WORK/package"
    mkdir -p "$WORK/package/DEBIAN" "$WORK/package/usr/share/dunmoral-chroot-probe"
    printf 'Package: dunmoral-chroot-probe\nVersion: 1.0\nArchitecture: all\nMaintainer: Dunmoral <dunmoral@example.org>\nDescription: probe of the chroot tests\n' \
        >"$WORK/package/DEBIAN/control"
    echo "$1" >"$WORK/package/usr/share/dunmoral-chroot-probe/content"
    dpkg-deb --build --root-owner-group "$WORK/package" "$WORK/probe.deb" >/dev/null
}
content() { inside cat /usr/share/dunmoral-chroot-probe/content; }
removed() { inside dpkg --purge dunmoral-chroot-probe >/dev/null 2>&1 || true; }
trap 'removed; rm -rf "$WORK"' EXIT
for text in first second; do
    make_package "$text"
    "$tool" install "$release" "$WORK/probe.deb" 2>/dev/null || fail "apt did not install the $text"
    [ "$(content)" = "$text" ] || fail "after the $text package the file reads $(content)"
done
# The same file once more: apt is not asked again, and a change made since stays.
inside sh -c 'echo changed >/usr/share/dunmoral-chroot-probe/content'
"$tool" install "$release" "$WORK/probe.deb"
[ "$(content)" = changed ] || fail "the same package file was installed again"
echo PASS
