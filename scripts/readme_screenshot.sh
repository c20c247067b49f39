#!/usr/bin/env bash
# Renders the README's screenshot with the simulator: a few pieces of an "Unlimited Time" game.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
sim=$PWD/build/quarri-sim
keys=$PWD/docs/screenshot-keys.txt
(cd "$dir" && "$sim" --keys "$keys" --time 10:15:00.00 -- /nointro)
cp "$dir/game.png" docs/screenshot.png
