#!/usr/bin/env bash
# Builds the web page with Debian's emscripten into build-web/ (or the folder given): index.html,
# page.js, quarri.js and quarri.wasm, for any static server.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$source_dir/build-web}
# Debian's emcc runs its JavaScript optimiser under Node with Debian's own modules (acorn).
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
emcmake cmake -S "$source_dir" -B "$out" -DQUARRI_WERROR=ON -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$out" -j "${JOBS:-$(nproc)}"
