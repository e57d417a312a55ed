#!/usr/bin/env bash
# The title rule's table against the Win32 window system under Wine: windows of every case's
# title, listed and compared by the core's rule (title_rule_probe makes the windows itself).
. "$(dirname "$0")/lib.sh"
out=$("$WINE" "$TITLE_RULE_PROBE_EXE" "$(windows_path "$TITLE_RULE_TABLE")" 2>/dev/null) ||
    fail "the title rule does not hold: $out"
echo "$out"
echo "PASS: title rule"
