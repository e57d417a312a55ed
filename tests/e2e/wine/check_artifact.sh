#!/usr/bin/env bash
# The Windows artifact: check_artifact.sh EXE OBJDUMP (PE32|PE32+). A GUI program whose
# import table names only DLLs that every Windows has, with the manifest and version built in.
set -euo pipefail
exe=$1 objdump=$2 format=$3
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

description=$(file -b "$exe")
[[ $description == "$format executable (GUI)"* ]] || fail "not a $format GUI executable: $description"
headers=$("$objdump" -p "$exe")
grep -Eq "^Subsystem[[:space:]]+0+2[[:space:]]+\(Windows GUI\)" <<<"$headers" ||
    fail "the subsystem is not Windows GUI"

system_dlls="kernel32 user32 gdi32 shell32 wininet comctl32 msvcrt advapi32"
imports=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers")
[ -n "$imports" ] || fail "no import table"
for dll in $imports; do
    name=$(tr '[:upper:]' '[:lower:]' <<<"${dll%.*}")
    [[ " $system_dlls " == *" $name "* ]] || fail "imports $dll, which is not a system DLL"
done

# Resources: the manifest (common controls 6, DPI awareness) and the version information.
texts=$(strings "$exe")
wide_texts=$(strings -e l "$exe")
grep -q "OriginalFilename" <<<"$wide_texts" || fail "no version resource"
grep -q "Microsoft.Windows.Common-Controls" <<<"$texts" || fail "no manifest for common controls 6"
grep -q "<dpiAware" <<<"$texts" || fail "the manifest does not declare DPI awareness"
echo "PASS: $exe is a $format GUI program importing only: $(echo $imports)"
