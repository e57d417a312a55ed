#!/usr/bin/env bash
# The lookup benchmark: a build optimised as the linux preset builds the program (-O2), then
# lookup.py's measurements, printed as a Markdown report (progress on standard error).
#   bench/lookup/run.sh [--samples N] [--windows N] [--note TEXT]
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD=build/bench-lookup
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDUNMORAL_BENCH=ON \
    -DDUNMORAL_TESTS=OFF >/dev/null
cmake --build "$BUILD" -j 2 --target dunmoral_many_windows dunmoral_lookup_bench >/dev/null
exec python3 bench/lookup/lookup.py --build "$BUILD" "$@"
