#!/usr/bin/env bash
# Runs the web build given (script, folder) where emscripten is installed; without it the test
# is skipped (77), and fails where CI=true.
set -euo pipefail
if ! command -v emcmake >/dev/null; then
    echo "emscripten is missing (scripts/setup.sh installs it)" >&2
    [ "${CI:-}" = true ] && exit 1
    exit 77
fi
exec bash "$1" "$2"
