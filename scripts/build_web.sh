#!/usr/bin/env bash
# Builds the web page with Debian's emscripten into build-web/ (or the folder given), made anew
# with the page's files alone: index.html, page.js, quarri.js and quarri.wasm, for any static
# server. The build itself is kept beside it, in the same name with -tree.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$source_dir/build-web}")
tree=$out-tree
# Debian's emcc runs its JavaScript optimiser under Node with Debian's own modules (acorn).
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
emcmake cmake -S "$source_dir" -B "$tree" -DQUARRI_WERROR=ON -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$tree" -j "${JOBS:-$(nproc)}"
rm -rf "$out"
cmake --install "$tree" --prefix "$out" >/dev/null
