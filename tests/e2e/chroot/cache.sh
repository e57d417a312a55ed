#!/usr/bin/env bash
# scripts/debian_chroot's cache, with a stand-in for mmdebstrap and a registry in a folder: a
# chroot is made once and reused while its package list stays, made anew (and the old one gone)
# when the list changes; a failed make leaves nothing that counts as made; and every reason why
# none can be made here ends with 77, a skip, saying why, while a fault of ours does not.
set -euo pipefail
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
step() { echo "--- $*"; }

# A copy of the tool beside a package list of its own, so that the test's list is no real one.
mkdir -p "$WORK/scripts/chroot" "$WORK/stubs" "$WORK/mirror/dists/testing-release"
cp "$(dirname "$0")/../../../scripts/debian_chroot" "$WORK/scripts/"
tool=$WORK/scripts/debian_chroot
printf '# the compositor\nsway  # wlroots\n\nkwin-wayland\n' >"$WORK/scripts/chroot/testing-release.packages"
touch "$WORK/mirror/dists/testing-release/InRelease"
# The stand-in writes its arguments down and makes the target folder, or fails when told to.
cat >"$WORK/stubs/mmdebstrap" <<'STUB'
#!/bin/sh
echo "$*" >>"$STUB_CALLS"
[ -z "${STUB_FAILS:-}" ] || { echo "E: Unable to locate package sway" >&2; exit 1; }
for last; do :; done
eval "target=\${$(($# - 1))}"
mkdir -p "$target/etc"
STUB
chmod 755 "$WORK/stubs/mmdebstrap" "$WORK"
export STUB_CALLS=$WORK/calls DUNMORAL_CHROOT_CACHE=$WORK/cache
export DUNMORAL_CHROOT_MIRROR=file://$WORK/mirror PATH=$WORK/stubs:$PATH
touch "$STUB_CALLS"

calls() { wc -l <"$STUB_CALLS"; }

# expect_code CODE TEXT COMMAND...: COMMAND ends with CODE and says TEXT on standard error.
expect_code() {
    local expected=$1 text=$2 code=0
    shift 2
    "$@" >"$WORK/out" 2>"$WORK/err" || code=$?
    [ "$code" -eq "$expected" ] || fail "$*: exit code $code, expected $expected: $(cat "$WORK/err")"
    grep -qF "$text" "$WORK/err" || fail "$*: standard error reads: $(cat "$WORK/err")"
}

step "made once, from the list without its comments, then reused"
expect_code 77 "is not made" "$tool" path testing-release
root=$("$tool" make testing-release 2>/dev/null)
[ -f "$root/.made" ] || fail "no chroot made in $root"
[ "$(calls)" -eq 1 ] || fail "mmdebstrap ran $(calls) times"
grep -qF -- "--variant=apt" "$STUB_CALLS" && grep -qF -- "--include=sway,kwin-wayland testing-release" "$STUB_CALLS" ||
    fail "mmdebstrap was asked: $(cat "$STUB_CALLS")"
[ "$("$tool" make testing-release 2>/dev/null)" = "$root" ] || fail "a second make made another"
[ "$(calls)" -eq 1 ] || fail "a second make ran mmdebstrap"
[ "$("$tool" path testing-release)" = "$root" ] || fail "path names another folder"

step "a changed list makes a new chroot, and the old one goes"
echo labwc >>"$WORK/scripts/chroot/testing-release.packages"
expect_code 77 "is not made" "$tool" path testing-release
new_root=$("$tool" make testing-release 2>/dev/null)
[ "$new_root" != "$root" ] || fail "the changed list kept the old chroot"
[ ! -e "$root" ] || fail "the old chroot stays beside the new one"
[ "$(calls)" -eq 2 ] && tail -n 1 "$STUB_CALLS" | grep -qF -- "--include=sway,kwin-wayland,labwc " ||
    fail "mmdebstrap was asked: $(cat "$STUB_CALLS")"

step "mmdebstrap fails: a fault, not a skip, and nothing counts as made"
echo xwayland >>"$WORK/scripts/chroot/testing-release.packages"
STUB_FAILS=1 expect_code 1 "mmdebstrap failed" "$tool" make testing-release
grep -qF "Unable to locate package" "$WORK/err" || fail "the reason was not shown: $(cat "$WORK/err")"
expect_code 77 "is not made" "$tool" path testing-release

step "no chroot can be made here: 77 and the reason"
cases=("the registry does not answer|does not answer for testing-release|env DUNMORAL_CHROOT_MIRROR=file://$WORK/nowhere $tool make testing-release")
[ "$(id -u)" -eq 0 ] && cases+=(
    "not root|only root makes the chroot|setpriv --reuid=nobody --regid=nogroup --clear-groups $tool make testing-release")
calls_before=$(calls)
for entry in "${cases[@]}"; do
    IFS='|' read -r name text command <<<"$entry"
    echo "    $name"
    # shellcheck disable=SC2086 # the command's words, split as written
    expect_code 77 "$text" $command
done
[ "$(calls)" -eq "$calls_before" ] || fail "mmdebstrap ran where no chroot could be made"

step "a release without a list, and a call of no known form"
expect_code 2 "no package list" "$tool" make no-such-release
expect_code 2 "no package list" "$tool" path no-such-release
expect_code 2 "run RELEASE" "$tool" run testing-release true
echo PASS
