#!/usr/bin/env bash
# The latency benchmark of the Windows program under Wine: a 64-bit release cross-build, then
# latency_wine.py's measurements, printed as a Markdown report (progress on standard error).
# The benchmark's own Wine prefix is made in the build tree on the first run.
#   bench/latency-wine/run.sh [--runs N] [--note TEXT]
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD=build/bench-wine
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDUNMORAL_BENCH=ON \
    -DDUNMORAL_TESTS=OFF -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-x86_64.cmake" >/dev/null
cmake --build "$BUILD" -j 2 --target dunmoral dunmoral_target_window dunmoral_wine_bare_poller \
    dunmoral_wine_driver >/dev/null
exec python3 bench/latency-wine/latency_wine.py --build "$BUILD" "$@"
