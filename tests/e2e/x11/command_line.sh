#!/usr/bin/env bash
# The command line decides the mode: one title that no window bears ends the program at once
# with code 0; no argument, two arguments or one empty argument open the interactive window.
source "$(dirname "$0")/../shared/lib.sh"
start_x

step "no window bears the title"
start_dunmoral "No such window $UNIQUE"
expect_exit "$DUNMORAL_PID" 5 0

start_target target "Open window $UNIQUE"
for arguments in none two empty spaced; do
    step "interactive start: $arguments"
    case $arguments in
        none) start_dunmoral ;;
        two) start_dunmoral "Open window $UNIQUE" "second" ;;
        empty) start_dunmoral "" ;;
        # A title with blanks given without quotes is several arguments.
        spaced) start_dunmoral Open window "$UNIQUE" ;;
    esac
    expect_names "wait for program terminating"
    wait_until 10 "the window is shown" is_viewable
    is_iconic && fail "the interactive window started iconic"
    # Nothing is looked up and nothing ends the program: a few checks later it is still there.
    sleep 0.5
    running "$DUNMORAL_PID" || fail "the interactive program ended by itself"
    has_names "wait for program terminating" || fail "the interactive program started waiting"
    kill "$DUNMORAL_PID"
    expect_exit "$DUNMORAL_PID" 5 143
done
echo PASS
