#!/usr/bin/env bash
# The Debian package: check_deb.sh CPACK CONFIG WORKDIR VERSION. cpack builds the .deb, lintian
# reports no error in it, it holds what a user needs, and the program unpacked from it runs.
set -euo pipefail
cpack=$1 config=$2 workdir=$3 version=$4
source "$(dirname "$0")/lib.sh"

deb=$(build_package "$cpack" "$config" DEB "$workdir")

# lintian ends with a failure on errors only; its warnings stay in the log.
lintian --info "$deb" || fail "lintian reports errors in $deb"

depends=$(dpkg-deb -f "$deb" Depends)
[[ $depends == *libqt6widgets6* && $depends == *libcurl* ]] ||
    fail "dpkg-shlibdeps did not find the libraries: Depends: $depends"
[[ $depends == *"qt6-wayland | libqt6waylandclient6"* ]] ||
    fail "the package does not depend on the toolkit's Wayland plugin: Depends: $depends"
root=$workdir/root
dpkg-deb -x "$deb" "$root"
for file in usr/bin/dunmoral usr/share/applications/dunmoral.desktop \
    usr/share/icons/hicolor/scalable/apps/dunmoral.svg usr/share/man/man1/dunmoral.1.gz \
    usr/share/doc/dunmoral/copyright usr/share/doc/dunmoral/changelog.gz \
    usr/share/bash-completion/completions/dunmoral usr/share/zsh/vendor-completions/_dunmoral \
    usr/share/fish/vendor_completions.d/dunmoral.fish; do
    [ -f "$root/$file" ] || fail "the package has no $file"
done
# The GNOME Shell extension in both forms, where the Shell looks for those of the system, each
# named as it expects: the script form for Shell 43 and 44, the module form from 45 on.
# form_versions UUID: the Shell versions that the form's metadata lists, one a line.
form_versions() {
    local metadata=$root/usr/share/gnome-shell/extensions/$1/metadata.json
    sed -n 's/.*"shell-version": *\[\(.*\)\].*/\1/p' "$metadata" | tr -d '" ' | tr , '\n'
}
for uuid in window-list@dunmoral.example.org window-list-esm@dunmoral.example.org; do
    extension=usr/share/gnome-shell/extensions/$uuid
    for file in metadata.json extension.js windowList.js; do
        [ -f "$root/$extension/$file" ] || fail "the package has no $extension/$file"
    done
    grep -q "\"uuid\": \"$uuid\"" "$root/$extension/metadata.json" ||
        fail "the metadata of $uuid names another folder"
    [ -n "$(form_versions "$uuid")" ] || fail "the metadata of $uuid lists no Shell version"
    # The Shell disables, as it locks the screen, every extension that does not list the lock's
    # mode: the wait would end with the lock.
    grep -q '"session-modes": \["user", "unlock-dialog"\]' "$root/$extension/metadata.json" ||
        fail "the metadata of $uuid does not keep it across the screen lock"
done
script_form=usr/share/gnome-shell/extensions/window-list@dunmoral.example.org
module_form=usr/share/gnome-shell/extensions/window-list-esm@dunmoral.example.org
versions=$(form_versions window-list@dunmoral.example.org)
[ -z "$(awk '$1 >= 45' <<<"$versions")" ] || fail "the script form lists Shells of modules: $versions"
versions=$(form_versions window-list-esm@dunmoral.example.org)
[ -z "$(awk '$1 < 45' <<<"$versions")" ] || fail "the module form lists Shells of scripts: $versions"
grep -q "^import .* from './windowList.js';" "$root/$module_form/extension.js" &&
    grep -q '^export {WindowListService};' "$root/$module_form/windowList.js" ||
    fail "the module form is not a module"
! grep -q '^import ' "$root/$script_form/extension.js" || fail "the script form holds import declarations"
# The window module, where the program looks for it, with every library it needs known.
module=$(find "$root/usr/lib" -path '*/dunmoral/dunmoral-window.so' | head -n 1)
[ -n "$module" ] || fail "the package has no window module"
# Whole outputs are read before they are searched: a search that stops at its first match
# leaves the writer to die of SIGPIPE, which pipefail counts as a failure.
texts=$(strings "$root/usr/bin/dunmoral")
relative=$(grep -m 1 '^\.\./lib.*/dunmoral$' <<<"$texts") ||
    fail "the program names no module folder"
[ "$(realpath "$root/usr/bin/$relative")" = "$(dirname "$(realpath "$module")")" ] ||
    fail "the program looks for its module elsewhere than $module"
libraries=$(ldd "$module")
! grep -q "not found" <<<"$libraries" || fail "the module needs libraries it does not find"
grep -qx "Icon=dunmoral" "$root/usr/share/applications/dunmoral.desktop" ||
    fail "the desktop entry names no icon"

# --version needs no display: none is offered, so a program that tried to open one fails.
output=$(env -u DISPLAY -u WAYLAND_DISPLAY timeout 30 "$root/usr/bin/dunmoral" --version \
    </dev/null 2>&1) || fail "dunmoral --version ended with $?: $output"
grep -qi "dunmoral" <<<"$output" && grep -qF "$version" <<<"$output" ||
    fail "dunmoral --version printed no name and version $version: $output"
echo "PASS: $(basename "$deb"); dunmoral --version: $output"
