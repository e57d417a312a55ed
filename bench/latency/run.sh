#!/usr/bin/env bash
# The latency benchmark of the program under one window system: a release build, then that
# window system's measurements (SYSTEM_latency.py), printed as a Markdown report (progress on
# standard error).
#   bench/latency/run.sh [x11|until|wlroots|kwin|gnome] [--runs N] [--note TEXT]
# until: --until present and active beside the floor that only listens (until_latency.py).
set -euo pipefail
cd "$(dirname "$0")/../.."
system=x11
case "${1:-}" in x11 | until | wlroots | kwin | gnome) system=$1 && shift ;; esac
BUILD=build/bench-latency
build_type=Release
if [ "$system" = until ]; then
    # Optimised as the linux preset builds the program (-O2): GCC 12 at -O3 stops on
    # -Wrestrict in the core's completion.cpp, which warnings-as-errors makes fatal.
    BUILD=build/bench-until build_type=RelWithDebInfo tests=OFF
    targets=(dunmoral dunmoral_target_window dunmoral_until_target dunmoral_until_activate
        dunmoral_until_floor)
elif [ "$system" = x11 ]; then
    tests=OFF
    targets=(dunmoral dunmoral_target_window dunmoral_bare_poller dunmoral_event_waiter
        dunmoral_watch_name)
else
    # The Wayland sessions' target window and probe are the end-to-end tests' own.
    tests=ON
    targets=(dunmoral dunmoral_wayland_target dunmoral_wayland_probe)
fi
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=$build_type -DDUNMORAL_BENCH=ON \
    -DDUNMORAL_TESTS=$tests -DDUNMORAL_E2E=$tests >/dev/null
cmake --build "$BUILD" -j 8 --target "${targets[@]}" >/dev/null
exec python3 "bench/latency/${system}_latency.py" --build "$BUILD" "$@"
