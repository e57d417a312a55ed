#!/usr/bin/env bash
# The latency benchmark of the Linux program: a release build, then latency.py's measurements,
# printed as a Markdown report (progress on standard error).
#   bench/latency/run.sh [--runs N] [--note TEXT]
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD=build/bench-latency
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDUNMORAL_BENCH=ON \
    -DDUNMORAL_TESTS=OFF >/dev/null
cmake --build "$BUILD" -j 2 --target dunmoral dunmoral_target_window dunmoral_bare_poller \
    dunmoral_event_waiter dunmoral_watch_name >/dev/null
exec python3 bench/latency/latency.py --build "$BUILD" "$@"
