#!/usr/bin/env bash
# Fails on an #include in src/ that runs upward through the layers, and on a source file that
# .clang-format would change. With --graph, prints which folder includes which instead.
set -euo pipefail
cd "$(dirname "$0")/.."

# Bottom first. The backends (sdl/, sim/, web/) sit between the platform layer they serve and the
# game above it, each apart from the others; each program's surroundings (app/window/, app/sim/)
# above the game, apart from each other, and the programs themselves (app/) on top.
layers=(platform backend core ui playfield round presentation topten tour shell surroundings app)

# The layer unit of a path under src/: its first folder, or the backend or the surroundings it
# belongs to.
unit_of() {
    case "$1" in
    platform/backend/*/*) local rest=${1#platform/backend/}; echo "backend/${rest%%/*}" ;;
    app/*/*) local rest=${1#app/}; echo "surroundings/${rest%%/*}" ;;
    */*) echo "${1%%/*}" ;;
    *) echo "" ;;
    esac
}

rank_of() {
    local name=${1%%/*} i
    for i in "${!layers[@]}"; do
        if [ "${layers[$i]}" = "$name" ]; then
            echo "$i"
            return
        fi
    done
    echo -1
}

graph=0
[ "${1:-}" = "--graph" ] && graph=1
problems=0
edges=()
while IFS= read -r file; do
    path=${file#src/}
    from=$(unit_of "$path")
    from_rank=$(rank_of "$from")
    if [ "$from_rank" -lt 0 ]; then
        echo "$file: not in any layer (${layers[*]})"
        problems=1
        continue
    fi
    while IFS= read -r included; do
        to=$(unit_of "$included")
        [ -z "$to" ] && continue
        [ "$to" = "$from" ] && continue
        edges+=("$from -> $to")
        to_rank=$(rank_of "$to")
        if [ "$to_rank" -lt 0 ] || [ "$to_rank" -ge "$from_rank" ]; then
            echo "$file: includes \"$included\", which is not below $from"
            problems=1
        elif [[ "$to" == backend/* && "$from" != app && "$from" != surroundings/* ]]; then
            # The game runs on every machine alike: only the programs choose one.
            echo "$file: includes \"$included\", a machine's own, which only app/ may"
            problems=1
        fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find src -name '*.h' -o -name '*.cpp' | sort)

if [ "$graph" = 1 ]; then
    printf '%s\n' "${edges[@]}" | sort | uniq -c | awk '{print $2, $3, $4, "(" $1 ")"}'
    exit 0
fi

format=${CLANG_FORMAT:-clang-format}
unformatted=$(find src tests fuzz bench tools \( -name '*.h' -o -name '*.cpp' \) -print0 |
    xargs -0 -n 20 "$format" --dry-run 2>&1 | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: warning:.*/\1/p' |
    sort -u)
if [ -n "$unformatted" ]; then
    echo "Not formatted as .clang-format says (run $format -i on them):"
    echo "$unformatted"
    problems=1
fi

if [ "$problems" = 0 ]; then
    echo "layers and format: every include runs downward, every file formatted"
fi
exit "$problems"
