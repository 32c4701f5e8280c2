#!/usr/bin/env bash
# Start-up of lumo against the floor (a bare Qt Widgets window of the same size with about twenty
# widgets): wall time from exec to the main window's first paint and peak resident memory, each
# program run alternately after a warm-up, offscreen and under Xvfb. Prints the medians and the
# ratios lumo/floor.   Usage: bench/startup.sh [runs, default 30]
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh
ensure_packages "${build_packages[@]}" "${runtime_packages[@]}" time xvfb xauth

runs=${1:-30}
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMO_BUILD_TESTS=OFF \
    -DLUMO_BUILD_BENCH=ON >/dev/null
cmake --build build/bench -j2 --target lumo_startup startup_floor >/dev/null

work=$(mktemp -d)
xvfb_pid=
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

# One run: milliseconds from start to exit (the program ends at its first paint) and peak KiB.
run_once() {
    local start end
    start=$EPOCHREALTIME
    /usr/bin/time -f %M -o "$work/rss" "$1" >/dev/null 2>&1
    end=$EPOCHREALTIME
    echo "$(( (${end/./} - ${start/./}) / 1000 )) $(cat "$work/rss")"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

measure() {
    local name=$1 program
    for _ in 1 2 3; do
        for program in startup_floor lumo_startup; do run_once "build/bench/bench/$program" >/dev/null; done
    done
    : >"$work/startup_floor" && : >"$work/lumo_startup"
    for _ in $(seq "$runs"); do
        for program in startup_floor lumo_startup; do
            run_once "build/bench/bench/$program" >>"$work/$program"
        done
    done
    local floor_ms lumo_ms floor_kb lumo_kb
    floor_ms=$(cut -d' ' -f1 "$work/startup_floor" | median)
    lumo_ms=$(cut -d' ' -f1 "$work/lumo_startup" | median)
    floor_kb=$(cut -d' ' -f2 "$work/startup_floor" | median)
    lumo_kb=$(cut -d' ' -f2 "$work/lumo_startup" | median)
    awk -v n="$name" -v r="$runs" -v fm="$floor_ms" -v lm="$lumo_ms" -v fk="$floor_kb" -v lk="$lumo_kb" 'BEGIN {
        printf "%-10s %3d runs  first paint: floor %6.1f ms  lumo %6.1f ms  ratio %.2f\n", n, r, fm, lm, lm / fm
        printf "%-10s           peak memory: floor %6.1f MiB lumo %6.1f MiB ratio %.2f\n", "", fk / 1024, lk / 1024, lk / fk
    }'
}

QT_QPA_PLATFORM=offscreen measure offscreen

display_number=97
while [ -e "/tmp/.X11-unix/X$display_number" ]; do display_number=$((display_number + 1)); done
Xvfb ":$display_number" -noreset -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display_number" ] && break; sleep 0.1; done
if [ -e "/tmp/.X11-unix/X$display_number" ]; then
    DISPLAY=":$display_number" QT_QPA_PLATFORM=xcb measure Xvfb
else
    echo "Xvfb did not start; measured offscreen only."
fi
