#!/usr/bin/env bash
# The latency benchmark of the program under one window system: a release build, then that
# window system's measurements (SYSTEM_latency.py), printed as a Markdown report (progress on
# standard error).
#   bench/latency/run.sh [x11|wlroots|kwin|gnome] [--runs N] [--note TEXT]
set -euo pipefail
cd "$(dirname "$0")/../.."
system=x11
case "${1:-}" in x11 | wlroots | kwin | gnome) system=$1 && shift ;; esac
BUILD=build/bench-latency
if [ "$system" = x11 ]; then
    tests=OFF
    targets=(dunmoral dunmoral_target_window dunmoral_bare_poller dunmoral_event_waiter
        dunmoral_watch_name)
else
    # The Wayland sessions' target window and probe are the end-to-end tests' own.
    tests=ON
    targets=(dunmoral dunmoral_wayland_target dunmoral_wayland_probe)
fi
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDUNMORAL_BENCH=ON \
    -DDUNMORAL_TESTS=$tests -DDUNMORAL_E2E=$tests >/dev/null
cmake --build "$BUILD" -j 2 --target "${targets[@]}" >/dev/null
exec python3 "bench/latency/${system}_latency.py" --build "$BUILD" "$@"
