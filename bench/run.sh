#!/usr/bin/env bash
# Builds the benchmarks with optimisation and prints one table: the Google Benchmark timings,
# then the window's processor, memory, start-up, key-to-picture and key-to-sound figures measured
# in Xvfb (window_bench.sh), and the web page's size, load and processor figures in a headless
# Chromium (web_bench.py).
# Arguments go to Google Benchmark (--benchmark_filter=...); QUARRI_BENCH_WINDOW=0 leaves the
# window out, QUARRI_BENCH_WEB=0 the web page.
set -euo pipefail
export LC_ALL=C
cd "$(dirname "$0")/.."
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DQUARRI_TESTS=OFF >/dev/null
cmake --build build-bench -j "${JOBS:-$(nproc)}" --target quarri_bench quarri quarri_virtual_pad \
    sound_latency screen_latency quarri-sim >/dev/null

rows=$(mktemp)
trap 'rm -f "$rows"' EXIT
# Google Benchmark's console lines: name, time, unit, CPU time, unit, iterations, counters.
./build-bench/bench/quarri_bench --benchmark_color=false "$@" 2>/dev/null |
    awk '$3 ~ /^(ns|us|ms|s)$/ && $5 ~ /^(ns|us|ms|s)$/ {
        counters = ""
        for (i = 7; i <= NF; ++i) counters = counters " " $i
        printf "%s%s\t%s\t%s of CPU\t\n", $1, counters, $4, $5
    }' >"$rows"
if [ "${QUARRI_BENCH_WINDOW:-1}" != 0 ]; then
    bash bench/window_bench.sh build-bench/quarri build-bench/bench/sound_latency >>"$rows"
fi
if [ "${QUARRI_BENCH_WEB:-1}" != 0 ]; then
    bash scripts/build_web.sh build-web >/dev/null
    QUARRI_SIM=build-bench/quarri-sim /usr/bin/python3 bench/web_bench.py build-web >>"$rows"
fi
{ printf 'benchmark\tvalue\tunit\ttarget\n'; cat "$rows"; } | awk -F'\t' '
    { for (i = 1; i <= NF; ++i) { cell[NR, i] = $i; if (length($i) > width[i]) width[i] = length($i) } }
    END {
        for (r = 1; r <= NR; ++r) {
            printf "%-*s  %*s  %-*s  %s\n", width[1], cell[r, 1], width[2], cell[r, 2],
                   width[3], cell[r, 3], cell[r, 4]
        }
    }'
