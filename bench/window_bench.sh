#!/usr/bin/env bash
# Measures quarri in a real X server (Xvfb): processor use idle in the menu and during a round,
# peak memory, and the time from launch to the first picture. Prints tab-separated rows:
# what, value, unit, target.
set -euo pipefail
export LC_ALL=C

quarri=${1:?usage: window_bench.sh PATH/TO/quarri}
quarri=$(realpath "$quarri")
seconds=${QUARRI_BENCH_SECONDS:-20}
launches=${QUARRI_BENCH_LAUNCHES:-10}

row() { printf '%s\t%s\t%s\t%s\n' "$1" "$2" "$3" "$4"; }

for tool in Xvfb xdotool; do
    if ! command -v "$tool" >/dev/null; then
        row "window: not measured, $tool is missing (scripts/setup.sh installs it)" "-" "" ""
        exit 0
    fi
done

work=$(mktemp -d)
xvfb_pid=
game_pid=
cleanup() {
    if [ -n "$game_pid" ]; then kill "$game_pid" 2>/dev/null || true; fi
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# A desktop of 1280 x 1024 opens the window at scale 2, as on a usual screen.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.05
done
export DISPLAY=":$(cat "$work/display")"
# The disk driver stands in for a sound card: its thread wakes as a device's would.
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null

# utime + stime of the whole process in clock ticks, and the run time of its threads in
# nanoseconds: the ticks are what the kernel samples at each timer interrupt, which over- or
# under-counts a program that wakes briefly a hundred times a second; the run time is exact.
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
run_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ n += $1 } END { print n + 0 }'; }
hz=$(getconf CLK_TCK)

# Percent of one core that the game used over the next $seconds seconds, by ticks and run time.
cpu_rows() {
    local what=$1 target=$2 ticks_before ns_before ticks_after ns_after
    ticks_before=$(ticks "$game_pid")
    ns_before=$(run_ns "$game_pid")
    sleep "$seconds"
    ticks_after=$(ticks "$game_pid")
    ns_after=$(run_ns "$game_pid")
    row "window: CPU $what (${seconds} s, /proc/PID/stat)" \
        "$(awk -v t=$((ticks_after - ticks_before)) -v hz="$hz" -v s="$seconds" \
            'BEGIN { printf "%.2f", 100 * t / hz / s }')" "% of a core" "$target"
    row "window: CPU $what (${seconds} s, thread run time)" \
        "$(awk -v n=$((ns_after - ns_before)) -v s="$seconds" 'BEGIN { printf "%.2f", n / s / 1e7 }')" \
        "% of a core" "$target"
}

start_game() {
    local dir=$1
    shift
    mkdir -p "$dir"
    (cd "$dir" && exec "$quarri" "$@" >"$dir/out.log" 2>"$dir/err.log") &
    game_pid=$!
}

stop_game() {
    kill -TERM "$game_pid" 2>/dev/null || true
    wait "$game_pid" 2>/dev/null || true
    game_pid=
}

focus_game() {
    local window
    window=$(timeout 20 xdotool search --sync --pid "$game_pid" --name '^Quarrifex$' | head -1)
    xdotool windowfocus --sync "$window"
}

# Unlimited Time, Easy: the first piece falls one row a second, with a tick at every row when
# sound is on. The menu tones have ended before the measure starts.
start_round() {
    xdotool key Down Return
    sleep 0.5
    xdotool key Return
    sleep 2
}

start_game "$work/idle" /nointro
focus_game
sleep 2
cpu_rows "idle in the menu" "<= 0.1"
stop_game

start_game "$work/silent" /nointro /nosound /only 1
focus_game
sleep 1
start_round
cpu_rows "in a round, /nosound" "<= 0.5"
stop_game

start_game "$work/sound" /nointro /only 1
focus_game
sleep 1
start_round
cpu_rows "in a round with sound" "<= 0.5"
peak=$(awk '/^VmHWM/ { printf "%.1f", $2 / 1024 }' "/proc/$game_pid/status")
row "window: peak resident memory (VmHWM)" "$peak" "MB" "<= 25"
stop_game

# The game reports the moment of its first picture on standard error, read here through a pipe
# as soon as it is written.
delays=()
for i in $(seq "$launches"); do
    # A player starts the game on a quiet machine: the X server and the kernel first finish
    # tearing the last run down, which in a quick row of launches would slow the next one.
    sleep 1
    dir="$work/launch$i"
    mkdir -p "$dir"
    mkfifo "$dir/err"
    launched=$EPOCHREALTIME
    (cd "$dir" && QUARRI_REPORT_FIRST_FRAME=1 exec "$quarri" /nointro >/dev/null 2>"$dir/err") &
    game_pid=$!
    shown=
    while IFS= read -r -t 10 line; do
        case $line in
        "quarri: first frame at "*)
            shown=${line#quarri: first frame at }
            break
            ;;
        esac
    done <"$dir/err"
    stop_game
    if [ -z "$shown" ]; then
        row "window: no first frame reported in launch $i" "-" "" ""
        exit 1
    fi
    delays+=("$(awk -v a="$launched" -v b="$shown" 'BEGIN { printf "%.1f", (b - a) * 1000 }')")
done
median=$(printf '%s\n' "${delays[@]}" | sort -g | awk '{ v[NR] = $1 } END {
    if (NR % 2) print v[(NR + 1) / 2]; else printf "%.1f", (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
row "window: launch to first frame, /nointro (median of $launches)" "$median" "ms" "<= 50"
