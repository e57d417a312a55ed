#!/usr/bin/env bash
# The Windows archive: check_zip.sh CPACK CONFIG WORKDIR CMAKE. cpack zips exactly the program,
# the README and the licence, at the top of the archive.
set -euo pipefail
cpack=$1 config=$2 workdir=$3 cmake=$4
source "$(dirname "$0")/lib.sh"

zip=$(build_package "$cpack" "$config" ZIP "$workdir")

contents=$("$cmake" -E tar tf "$zip" | sort | tr '\n' ' ')
[ "$contents" = "LICENSE README.md dunmoral.exe " ] || fail "the archive holds: $contents"
echo "PASS: $(basename "$zip") holds $contents"
