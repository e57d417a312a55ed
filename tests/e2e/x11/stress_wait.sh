#!/usr/bin/env bash
# The wait never hangs and never ends badly, wherever the target's end falls: RUNS times a
# target is destroyed at a random moment 0 to 300 ms after the program starts (before its
# first lookup, between its lookups, while it sets up its watch, or during the wait). Every run
# must end with exit code 0; a run still going after its bound is killed and counted.
# With --wm under openbox, else on a bare X server.
source "$(dirname "$0")/../shared/lib.sh"
start_x
[ "${1:-}" = --wm ] && start_wm
RUNS=${STRESS_RUNS:-200}

killed=0 failed=0
for run in $(seq 1 "$RUNS"); do
    start_target "target$run" "Stress $run $UNIQUE"
    target_pid_var="target${run}_PID"
    start_dunmoral "Stress $run $UNIQUE"
    sleep "0.$(printf '%03d' $((RANDOM % 300)))"
    kill -TERM "${!target_pid_var}"
    # Bounded: a run that hangs is killed, so the script always ends.
    deadline=$((SECONDS + 10))
    while ! ended "$DUNMORAL_PID" && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.01; done
    if ! ended "$DUNMORAL_PID"; then
        kill -KILL "$DUNMORAL_PID" 2>/dev/null || true
        killed=$((killed + 1))
        echo "run $run: still running after 10 s, killed"
    fi
    code=0
    wait "$DUNMORAL_PID" || code=$?
    if [ "$code" -ne 0 ]; then
        failed=$((failed + 1))
        echo "run $run: exit code $code: $(tail -n 3 "$WORK/dunmoral.log")"
    fi
    { wait "${!target_pid_var}" || true; } 2>/dev/null
done
echo "$RUNS runs: $killed killed, $failed with another exit code than 0"
[ "$killed" -eq 0 ] && [ "$failed" -eq 0 ] || fail "the wait hung or failed"
echo PASS
