#!/usr/bin/env bash
# Builds the benchmarks with optimisation and prints their table.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DQUARRI_TESTS=OFF >/dev/null
cmake --build build-bench -j "$(nproc)" --target quarri_bench >/dev/null
./build-bench/bench/quarri_bench "$@"
