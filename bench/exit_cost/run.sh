#!/usr/bin/env bash
# Where the end of a waiter that carries the toolkit goes: a release build of the probe, then
# exit_cost.py's measurements, printed as a Markdown report (progress on standard error).
#   bench/exit_cost/run.sh [--runs N] [--note TEXT]
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD=build/bench-latency
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDUNMORAL_BENCH=ON \
    -DDUNMORAL_TESTS=OFF >/dev/null
cmake --build "$BUILD" -j 2 --target dunmoral_exit_cost dunmoral_exit_cost_bare >/dev/null
exec python3 bench/exit_cost/exit_cost.py --build "$BUILD" "$@"
