#!/usr/bin/env bash
# The Windows program's icon: check_windows_icon.sh EXE. Its icon group holds the picture at
# 16, 32 and 48 pixels.
set -euo pipefail
exe=$1
source "$(dirname "$0")/lib.sh"

workdir=$(mktemp -d)
trap 'rm -rf "$workdir"' EXIT
# Resource type 14 is an icon group; wrestool rebuilds it as an .ico file.
wrestool -x --type=14 "$exe" >"$workdir/icon.ico" || fail "no icon group in $exe"
[ -s "$workdir/icon.ico" ] || fail "no icon group in $exe"
sizes=$(icotool -l "$workdir/icon.ico" | sed -n 's/.*--width=\([0-9]*\).*/\1/p' | sort -n |
    tr '\n' ' ')
[ "$sizes" = "16 32 48 " ] || fail "the icon's sizes are: $sizes"
echo "PASS: $exe has an icon of $sizes pixels"
