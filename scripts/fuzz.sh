#!/usr/bin/env bash
# Builds the libFuzzer targets in build-fuzz and runs each for a bounded time on seed copies.
#
# Fails when any of them finds a crash, a sanitizer error, a hang or a leak.
#
#   FUZZ_SECONDS  time per target (default 30)    FUZZ_TARGETS  which targets (default all)
#   JOBS          build jobs (default nproc)      FUZZ_CXX      the compiler (default clang++-14)
#
# Inputs that fail are kept in build-fuzz/findings/<target>/; replay one with
#   build-fuzz/fuzz/fuzz_<target> build-fuzz/findings/<target>/crash-...
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-30}
jobs=${JOBS:-$(nproc)}
targets=(${FUZZ_TARGETS:-tour_file topten options key_script config replay})
cxx=${FUZZ_CXX:-clang++-14}
command -v "$cxx" >/dev/null || cxx=clang++

CXX=$cxx cmake -S . -B build-fuzz -DQUARRI_FUZZ=ON -DQUARRI_TESTS=OFF -DQUARRI_WERROR=ON >/dev/null
cmake --build build-fuzz -j "$jobs" --target fuzzers

# The committed corpus only seeds the run: what the fuzzers add goes to a copy that is thrown away.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
findings=$PWD/build-fuzz/findings

# A tour of 50 levels and more is 11 kB, the inputs of a second of a round 5 kB: past libFuzzer's
# usual 4 kB.
max_len() {
    case $1 in
    tour_file) echo 12000 ;;
    replay) echo 8192 ;;
    *) echo 4096 ;;
    esac
}

export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

echo "Fuzzing ${targets[*]} for ${seconds} s each"
pids=()
for target in "${targets[@]}"; do
    mkdir -p "$work/$target" "$findings/$target"
    cp -r "fuzz/corpus/$target" "$work/$target/corpus"
    ./build-fuzz/fuzz/fuzz_"$target" "$work/$target/corpus" \
        -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="$(max_len "$target")" \
        -artifact_prefix="$findings/$target/" -print_final_stats=1 \
        >"$work/$target/log" 2>&1 &
    pids+=($!)
done

failed=()
for i in "${!targets[@]}"; do
    target=${targets[$i]}
    status=0
    wait "${pids[$i]}" || status=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$target/log" | tail -n 1)
    if [ "$status" -eq 0 ]; then
        echo "fuzz_$target: ${runs:-?} runs, nothing found"
    else
        echo "fuzz_$target: FAILED (status $status) after ${runs:-?} runs; inputs in $findings/$target/"
        grep -E -A 30 'ERROR:|FINDING|runtime error|Timeout|out-of-memory' "$work/$target/log" |
            head -n 60 || tail -n 40 "$work/$target/log"
        failed+=("$target")
    fi
done

if [ ${#failed[@]} -ne 0 ]; then
    echo "fuzzing found problems in: ${failed[*]}"
    exit 1
fi
