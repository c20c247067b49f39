#!/usr/bin/env bash
# Fails on an #include in src/ that runs upward through the layers, on files that include one
# another, and on a source file that .clang-format would change. With --graph, prints which
# folder includes which instead.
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

# No two files call each other, not even by way of others: a file and its header are one, and
# the circles of includes among them are printed.
circles=$(python3 - <<'PY'
import os, re, sys
def pair(path):
    return re.sub(r"\.(h|cpp)$", "", path.replace("/private/", "/"))
edges = {}
for folder, _, names in os.walk("src"):
    for name in names:
        if name.endswith((".h", ".cpp")):
            here = pair(os.path.join(folder, name)[len("src/"):])
            for line in open(os.path.join(folder, name)):
                found = re.match(r'\s*#\s*include\s*"([^"]+)"', line)
                if found and pair(found.group(1)) != here:
                    edges.setdefault(here, set()).add(pair(found.group(1)))
index, low, stack, on, count = {}, {}, [], set(), [0]
sys.setrecursionlimit(100000)
def visit(v):
    index[v] = low[v] = count[0]
    count[0] += 1
    stack.append(v)
    on.add(v)
    for w in edges.get(v, ()):
        if w not in index:
            visit(w)
            low[v] = min(low[v], low[w])
        elif w in on:
            low[v] = min(low[v], index[w])
    if low[v] == index[v]:
        circle = []
        while True:
            w = stack.pop()
            on.discard(w)
            circle.append(w)
            if w == v:
                break
        if len(circle) > 1:
            print(" ".join(sorted(circle)))
for v in sorted(edges):
    if v not in index:
        visit(v)
PY
)
if [ -n "$circles" ]; then
    echo "These files include one another, by way of others or not:"
    echo "$circles"
    problems=1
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
    echo "layers and format: every include runs downward and in no circle, every file formatted"
fi
exit "$problems"
