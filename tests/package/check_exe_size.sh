#!/usr/bin/env bash
# The shipped program's size budget: check_exe_size.sh EXE BUDGET_BYTES MAP. Above it, the
# map's table of what takes the room says where it grew.
set -euo pipefail
exe=$1 budget=$2 map=$3
source "$(dirname "$0")/lib.sh"

size=$(stat -c %s "$exe")
if ((size > budget)); then
    python3 "$(dirname "$0")/../../tools/exe_size_parts.py" "$map" >&2 || true
    fail "$exe is $size bytes, above its budget of $budget bytes"
fi
echo "PASS: $exe is $size bytes, within its budget of $budget bytes"
