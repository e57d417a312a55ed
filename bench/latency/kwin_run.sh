#!/usr/bin/env bash
# The latency benchmark of the program under a headless KWin: a release build, then
# kwin_latency.py's measurements.
#   bench/latency/kwin_run.sh [--runs N] [--note TEXT]
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD=build/bench-latency
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDUNMORAL_BENCH=ON \
    -DDUNMORAL_TESTS=ON -DDUNMORAL_E2E=ON >/dev/null
cmake --build "$BUILD" -j 2 --target dunmoral dunmoral_wayland_target dunmoral_wayland_probe \
    >/dev/null
exec python3 bench/latency/kwin_latency.py --build "$BUILD" "$@"
