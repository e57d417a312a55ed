# Runs an end-to-end test inside a chroot of another Debian release, when DUNMORAL_E2E_CHROOT
# names one (trixie): the Linux helpers source this first, and the test starts once more in
# there, with the source tree and the build's folders at their own paths, so that the chroot's
# compositors, buses and tools serve the same script unchanged. With DUNMORAL_E2E_PACKAGE (a
# .deb), apt installs that package inside and the test runs the package's program and extension
# in place of the build's. A chroot not made here ends the test with 77, a skip, and the reason.
if [ -z "${DUNMORAL_E2E_INSIDE:-}" ]; then
    chroot_tool=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)/scripts/debian_chroot
    binds=(--bind "$(dirname "$chroot_tool")/..")
    for program in "${DUNMORAL:-}" "${WAYLAND_TARGET:-}" "${WAYLAND_PROBE:-}" \
        "${FAKE_EXTENSION:-}" "${X11_TARGET:-}"; do
        [ -n "$program" ] && binds+=(--bind "$(dirname "$program")")
    done
    [ -n "${GNOME_EXTENSIONS:-}" ] && binds+=(--bind "$GNOME_EXTENSIONS")
    code=0
    "$chroot_tool" path "$DUNMORAL_E2E_CHROOT" >/dev/null || code=$?
    [ "$code" -eq 0 ] || exit "$code"
    if [ -n "${DUNMORAL_E2E_PACKAGE:-}" ]; then
        "$chroot_tool" install "$DUNMORAL_E2E_CHROOT" "$DUNMORAL_E2E_PACKAGE" >&2 ||
            { echo "FAIL: apt cannot install $DUNMORAL_E2E_PACKAGE" >&2; exit 1; }
    fi
    exec "$chroot_tool" run "$DUNMORAL_E2E_CHROOT" "${binds[@]}" -- \
        env DUNMORAL_E2E_INSIDE=1 bash "$0" "$@"
fi

# Inside: the package's program, with its modules beside it as the tests want them, and the
# extension where the package put it.
if [ -n "${DUNMORAL_E2E_PACKAGE:-}" ]; then
    packaged=$(mktemp -d /tmp/dunmoral-package.XXXXXX)
    cp /usr/bin/dunmoral /usr/lib/dunmoral/*.so "$packaged/"
    DUNMORAL=$packaged/dunmoral
    [ -n "${GNOME_EXTENSIONS:-}" ] && GNOME_EXTENSIONS=/usr/share/gnome-shell/extensions
    export DUNMORAL GNOME_EXTENSIONS
fi
