#!/usr/bin/env bash
# Builds the web page with Debian's emscripten into build-web/ (or the folder given), made anew
# with the page's files alone: index.html, page.js, quarri.js and quarri.wasm, for any static
# server. The build itself is kept beside it, in the same name with -tree.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$source_dir/build-web}")
tree=$out-tree
# Made anew, but only where it is a page's folder (or an old build of one): a folder of anything
# else given by mistake is left alone.
if [ -e "$out" ] && [ -n "$(ls -A "$out")" ] && [ ! -e "$out/index.html" ] && [ ! -e "$out/CMakeCache.txt" ]; then
    echo "build_web.sh: $out holds files other than a web page's; not replacing it" >&2
    exit 1
fi
# Debian's emcc runs its JavaScript optimiser under Node with Debian's own modules (acorn).
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
emcmake cmake -S "$source_dir" -B "$tree" -DQUARRI_WERROR=ON -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$tree" -j "${JOBS:-$(nproc)}"
rm -rf "$out"
cmake --install "$tree" --prefix "$out" >/dev/null
