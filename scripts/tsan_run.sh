#!/usr/bin/env bash
# Runs a test of the ThreadSanitizer build (ctest's launcher of its test binaries) and fails it on
# any report of any of its processes, printed here.
#
#   scripts/tsan_run.sh PROGRAM [ARGUMENTS...]
#
# The game and the simulator that an end-to-end test starts write their reports where the test
# reads the game's standard error, or into a file it deletes, and a test that only looks at a
# picture would miss them: every process of the run writes them into a folder of this run
# instead, and any file found there afterwards fails the test.
set -uo pipefail

reports=$(mktemp -d "${TMPDIR:-/tmp}/quarri-tsan.XXXXXX")
trap 'rm -rf "$reports"' EXIT
export TSAN_OPTIONS="${TSAN_OPTIONS:+$TSAN_OPTIONS:}log_path=$reports/report"

# GCC 12's ThreadSanitizer cannot lay out its shadow memory where the kernel randomises mappings
# over more bits than it expects (vm.mmap_rnd_bits above 28) and stops with "unexpected memory
# mapping"; without randomisation every layout is its own. The setting is inherited by the
# programs a test starts.
setarch "$(uname -m)" --addr-no-randomize "$@"
status=$?

found=0
for report in "$reports"/report.*; do
    [ -e "$report" ] || continue
    found=1
    echo "--- ThreadSanitizer, process ${report##*.} ---" >&2
    cat "$report" >&2
done
if [ "$found" = 1 ] && [ "$status" = 0 ]; then
    status=1
fi
exit "$status"
