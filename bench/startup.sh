#!/usr/bin/env bash
# Start-up of lumo against the floor (a bare Qt Widgets window of the same size with about twenty
# widgets): wall time from exec to the main window's first paint and peak resident memory, each
# program run alternately after a warm-up, offscreen and under Xvfb. Prints the medians and the
# ratios lumo/floor, and the median time of the link calculator's first showing (from the showing
# to the end of its first paint, once the main window has painted).
#   Usage: bench/startup.sh [runs, default 30] [revision]
# With a revision (a commit, branch or tag), that revision's lumo is built too, with this
# revision's measuring programs (bench/), and measured in the same run, alternately with the floor
# and this one: before and after side by side.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh
ensure_packages "${build_packages[@]}" "${runtime_packages[@]}" time xvfb xauth

runs=${1:-30}
revision=${2:-}
targets=(lumo_startup startup_floor lumo_linkshow)
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMO_BUILD_TESTS=OFF \
    -DLUMO_BUILD_BENCH=ON >/dev/null
cmake --build build/bench -j2 --target "${targets[@]}" >/dev/null

floor=build/bench/bench/startup_floor
names=(now)
starts=(build/bench/bench/lumo_startup)
shows=(build/bench/bench/lumo_linkshow)
if [ -n "$revision" ]; then
    label=$(git rev-parse --short "$revision")
    source=build/bench-before/source
    rm -rf "$source" && mkdir -p "$source"
    git archive "$revision" | tar -x -C "$source"
    rm -rf "$source/bench" && cp -r bench "$source/bench"
    cmake -S "$source" -B build/bench-before/build -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DLUMO_BUILD_TESTS=OFF -DLUMO_BUILD_BENCH=ON >/dev/null
    cmake --build build/bench-before/build -j2 --target lumo_startup lumo_linkshow >/dev/null
    names=("$label" now)
    starts=(build/bench-before/build/bench/lumo_startup "${starts[@]}")
    shows=(build/bench-before/build/bench/lumo_linkshow "${shows[@]}")
fi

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
    local name=$1 i _
    local programs=("$floor" "${starts[@]}")
    for _ in 1 2 3; do
        for i in "${!programs[@]}"; do run_once "${programs[$i]}" >/dev/null; done
    done
    for i in "${!programs[@]}"; do : >"$work/start$i"; done
    for _ in $(seq "$runs"); do
        for i in "${!programs[@]}"; do run_once "${programs[$i]}" >>"$work/start$i"; done
    done
    for i in "${!shows[@]}"; do : >"$work/show$i"; done
    for _ in $(seq "$runs"); do
        for i in "${!shows[@]}"; do "${shows[$i]}" >>"$work/show$i" 2>/dev/null; done
    done
    local floor_ms floor_kb ms kb
    floor_ms=$(cut -d' ' -f1 "$work/start0" | median)
    floor_kb=$(cut -d' ' -f2 "$work/start0" | median)
    printf '%-10s %3d runs  first paint  peak memory\n' "$name" "$runs"
    awk -v ms="$floor_ms" -v kb="$floor_kb" \
        'BEGIN { printf "  %-16s %6.1f ms     %6.1f MiB\n", "floor", ms, kb / 1024 }'
    for i in "${!names[@]}"; do
        ms=$(cut -d' ' -f1 "$work/start$((i + 1))" | median)
        kb=$(cut -d' ' -f2 "$work/start$((i + 1))" | median)
        awk -v n="lumo ${names[$i]}" -v ms="$ms" -v kb="$kb" -v fms="$floor_ms" -v fkb="$floor_kb" \
            'BEGIN { printf "  %-16s %6.1f ms %4.2f %6.1f MiB %4.2f\n", n, ms, ms / fms, kb / 1024, kb / fkb }'
    done
    for i in "${!names[@]}"; do
        awk -v n="${names[$i]}" -v ms="$(median <"$work/show$i")" \
            'BEGIN { printf "  link calculator first showing, %s: %.1f ms\n", n, ms }'
    done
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
