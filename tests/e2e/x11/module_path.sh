#!/usr/bin/env bash
# The window module comes only from the program's own folder or its installed library folder.
# When the program cannot tell where it is (no /proc, as in a chroot or a sandbox), it ends with
# code 1 and says why, rather than load a module planted relative to the current folder or
# found by its bare name.
source "$(dirname "$0")/../shared/lib.sh"
: "${PLANTED_MODULE:?path of the planted module}"
# An empty /proc needs a mount namespace of its own, which takes root.
if ! unshare -m true 2>/dev/null; then
    echo "SKIP: no mount namespace of our own (needs root)"
    exit 77
fi

# A shared folder, with a module planted wherever a search from the current folder would look:
# beside it, and where the installed library folder is from the program's folder.
texts=$(strings "$DUNMORAL")
relative=$(grep -m 1 '^\.\./lib.*/dunmoral$' <<<"$texts") || fail "the program names no module folder"
shared=$WORK/shared/run
mkdir -p "$shared/$relative"
cp "$PLANTED_MODULE" "$shared/dunmoral-window.so"
cp "$PLANTED_MODULE" "$shared/$relative/dunmoral-window.so"

# run_from_shared [--no-proc]: the interactive program, run from the shared folder, the bare
# name's search leading there too; sets DUNMORAL_PID.
run_from_shared() {
    local hide=:
    [ "${1:-}" = --no-proc ] && hide='mount -t tmpfs none /proc'
    unshare -m sh -c "$hide && cd \"\$0\" && exec \"\$1\"" "$shared" "$DUNMORAL" \
        >"$WORK/dunmoral.log" 2>&1 &
    DUNMORAL_PID=$!
    started "$DUNMORAL_PID"
}

start_x

step "with /proc: the program's own module, beside it"
LD_LIBRARY_PATH=$shared run_from_shared
expect_names "wait for program terminating"
kill "$DUNMORAL_PID"

step "without /proc: no module at all, code 1 and why"
LD_LIBRARY_PATH=$shared run_from_shared --no-proc
expect_exit "$DUNMORAL_PID" 10 1
! grep -q "planted module ran" "$WORK/dunmoral.log" || fail "the planted module was loaded"
grep -q "^dunmoral: cannot load the window toolkit (.*/proc" "$WORK/dunmoral.log" ||
    fail "no message about the program's unknown place: $(cat "$WORK/dunmoral.log")"
echo PASS
