#!/usr/bin/env bash
# The manual page: check_man_page.sh PAGE. groff, with every warning on, and man find nothing
# to warn about; man renders every section, and whatis can read the NAME line.
set -euo pipefail
page=$1
source "$(dirname "$0")/lib.sh"

warnings=$(groff -ww -man -z "$page" 2>&1) || fail "groff failed: $warnings"
[ -z "$warnings" ] || fail "groff warns: $warnings"
warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) || fail "man failed: $warnings"
[ -z "$warnings" ] || fail "man warns: $warnings"

rendered=$(MANWIDTH=80 man -l "$page" 2>/dev/null)
for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" ENVIRONMENT BUGS EXAMPLES; do
    grep -qx "$section" <<<"$rendered" || fail "no section $section"
done
! grep -qE "@[A-Z_]+@" <<<"$rendered" || fail "a placeholder was left: $(grep -E "@[A-Z_]+@" <<<"$rendered")"
whatis_line=$(lexgrog "$page") || fail "whatis cannot read the NAME line"
echo "PASS: $whatis_line"
