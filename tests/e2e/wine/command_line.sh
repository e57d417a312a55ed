#!/usr/bin/env bash
# The command line as Windows splits it, given verbatim to CreateProcess: exactly one
# non-empty argument waits (or ends at once when no window bears it); anything else opens the
# interactive window, which stays until it is closed. A minimised start is honoured.
. "$(dirname "$0")/lib.sh"
exe="\"$(windows_path "$DUNMORAL_EXE")\""
close_at_exit "$idle"

title=$(unique_title "command line")
start_target "$title"

# run_case NAME EXPECTED [--show min] COMMANDLINE; EXPECTED: wait, quit, idle or minimized.
run_case() {
    local name=$1 expected=$2 state field
    shift 2
    echo "case: $name: ${*: -1}"
    start "$WINE" "$PROBE_EXE" run "$@"
    local runner=$last_pid
    case $expected in
    quit)
        wait_exit "$runner" 20
        [ "$exit_code" = 0 ] || fail "$name: expected exit code 0 at once, got $exit_code"
        return
        ;;
    wait)
        poll 30 window_exists "waiting for $title" || fail "$name: no wait for '$title'"
        wait_exit "$runner" 1
        [ "$exit_code" = running ] || fail "$name: ended while the window is there ($exit_code)"
        # Cancel by closing: the window ends the program with 0 as every end does.
        probe close "waiting for $title"
        ;;
    idle | minimized)
        poll 30 window_exists "$idle" || fail "$name: the interactive window did not open"
        field=$(control_line "$idle" Edit 0 | cut -d'|' -f5)
        [ -z "$field" ] || fail "$name: the title field holds '$field'"
        state=$(probe state "$idle")
        [[ $state == ${expected/idle/normal}* ]] || fail "$name: window is $state"
        # It stays: nothing ends the interactive window but the user.
        sleep 1
        wait_exit "$runner" 0
        [ "$exit_code" = running ] || fail "$name: the interactive window ended by itself ($exit_code)"
        probe close "$idle"
        ;;
    esac
    wait_exit "$runner" 20
    [ "$exit_code" = 0 ] || fail "$name: exit code $exit_code after closing"
    poll 10 window_gone "$idle" || fail "$name: an interactive window is left over"
}

run_case "title with spaces in quotes" wait "$exe \"$title\""
run_case "the title unquoted is several arguments" idle "$exe $title"
run_case "an empty argument" idle "$exe \"\""
run_case "no argument" idle "$exe"
run_case "two quoted arguments" idle "$exe \"$title\" \"$title\""
run_case "a title no window bears" quit "$exe \"$title (none)\""
run_case "started minimised by its caller" minimized --show min "$exe"
echo "PASS: command lines"
