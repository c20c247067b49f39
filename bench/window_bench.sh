#!/usr/bin/env bash
# Measures quarri in a real X server (Xvfb): processor use and wake-ups idle in the menu and during
# a round, peak memory, the time from launch to the first picture, the time from a key to its
# sound on each sound device that can be started here, and the time from a key or a pad press to
# the changed picture at each whole scale. Prints tab-separated rows: what, value, unit, target.
set -euo pipefail
export LC_ALL=C

quarri=${1:?usage: window_bench.sh PATH/TO/quarri [PATH/TO/sound_latency]}
quarri=$(realpath "$quarri")
sound_latency=${2:-}
# Built beside them: the picture's measure, and quarri with the virtual pad that it presses.
screen_latency=${sound_latency:+$(dirname "$sound_latency")/screen_latency}
virtual_pad=$(dirname "$quarri")/quarri_virtual_pad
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
# Sound servers and recorders started for the latency measures.
helper_pids=()
cleanup() {
    if [ -n "$game_pid" ]; then kill "$game_pid" 2>/dev/null || true; fi
    for pid in "${helper_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# An X server with a screen of WIDTHxHEIGHT, in place of the one before.
start_xvfb() {
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid"
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -f "$work/display"
    Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        sleep 0.05
    done
    DISPLAY=":$(cat "$work/display")"
    export DISPLAY
}

# A desktop of 1280 x 1024 opens the window at scale 2, as on a usual screen.
start_xvfb 1280x1024
# Each game plays in its own folder, and its config file is the bench's, not the user's.
export XDG_CONFIG_HOME="$work/config"
# A game that fails to start says so on standard error (kept by the bench), not in a box that
# would wait for a click.
export QUARRI_ERROR_BOX=no
# The disk driver stands in for a sound card: its thread wakes as a device's would.
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null

# utime + stime of the whole process in clock ticks, and the run time of its threads in
# nanoseconds: the ticks are what the kernel samples at each timer interrupt, which over- or
# under-counts a program that wakes briefly a hundred times a second; the run time is exact.
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
# Field N of /proc/PID/task/*/schedstat summed over the threads: 1, their run time; 3, the times
# they were put on a core, which is once a wake-up (or a return after being preempted).
schedstat() {
    cat /proc/"$2"/task/*/schedstat 2>/dev/null | awk -v f="$1" '{ n += $f } END { print n + 0 }'
}
hz=$(getconf CLK_TCK)

# Percent of one core that the game used over the next $seconds seconds, by ticks and run time,
# and its wake-ups a second.
cpu_rows() {
    local what=$1 target=$2 wake_target=$3 ticks_before ns_before runs_before ticks_after ns_after
    local runs_after
    ticks_before=$(ticks "$game_pid")
    ns_before=$(schedstat 1 "$game_pid")
    runs_before=$(schedstat 3 "$game_pid")
    sleep "$seconds"
    ticks_after=$(ticks "$game_pid")
    ns_after=$(schedstat 1 "$game_pid")
    runs_after=$(schedstat 3 "$game_pid")
    row "window: CPU $what (${seconds} s, /proc/PID/stat)" \
        "$(awk -v t=$((ticks_after - ticks_before)) -v hz="$hz" -v s="$seconds" \
            'BEGIN { printf "%.2f", 100 * t / hz / s }')" "% of a core" "$target"
    row "window: CPU $what (${seconds} s, thread run time)" \
        "$(awk -v n=$((ns_after - ns_before)) -v s="$seconds" 'BEGIN { printf "%.2f", n / s / 1e7 }')" \
        "% of a core" "$target"
    row "window: wake-ups $what (${seconds} s, schedstat)" \
        "$(awk -v n=$((runs_after - runs_before)) -v s="$seconds" 'BEGIN { printf "%.2f", n / s }')" \
        "per s" "$wake_target"
}

start_game() {
    local dir=$1
    shift
    mkdir -p "$dir"
    (cd "$dir" && exec "$quarri" --data-dir . "$@" >"$dir/out.log" 2>"$dir/err.log") &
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
cpu_rows "idle in the menu" "<= 0.1" "0"
stop_game

start_game "$work/silent" /nointro /nosound /only 1
focus_game
sleep 1
start_round
cpu_rows "in a round, /nosound" "<= 0.5" ""
stop_game

round_start=$(date +%s.%N)
start_game "$work/sound" /nointro /only 1
focus_game
sleep 1
start_round
cpu_rows "in a round with sound" "<= 0.3" ""
peak=$(awk '/^VmHWM/ { printf "%.1f", $2 / 1024 }' "/proc/$game_pid/status")
row "window: peak resident memory (VmHWM)" "$peak" "MB" "<= 25"
stop_game
# The run just ended is kept as last.qrp: what a minute of the window's play makes of a replay.
row "window: replay of that run, a minute of it (last.qrp)" \
    "$(awk -v b="$(stat -c %s "$work/sound/last.qrp")" -v s="$(date +%s.%N)" -v t="$round_start" \
        'BEGIN { printf "%.1f", b / 1024 * 60 / (s - t) }')" "kB" "<= 5"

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
    (cd "$dir" && QUARRI_REPORT_FIRST_FRAME=1 exec "$quarri" --data-dir . /nointro >/dev/null 2>"$dir/err") &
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

presses=${QUARRI_BENCH_PRESSES:-100}

# --- Key to sound -------------------------------------------------------------------------------
# Each device is started here, its output recorded as it plays into a pipe that sound_latency
# reads: the time from a key (Esc, then a menu answer, each with the falling tone) to the first
# sound in the recording, the recorder's own delay included.

stop_helpers() {
    for pid in "${helper_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${helper_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    helper_pids=()
}

# A null sink's monitor, recorded in 1 ms pieces.
record_monitor() {
    parec --device=quarri_sink.monitor --raw --format=s16le --rate=48000 --channels=1 \
        --latency-msec=1 >"$1" 2>/dev/null &
    helper_pids+=($!)
}

wait_for_server() {
    for _ in $(seq 100); do
        pactl info >/dev/null 2>&1 && return 0
        sleep 0.05
    done
    return 1
}

start_pulseaudio() {
    local dir=$1
    # The sink before the socket: a server that answers has its sink and monitor.
    cat >"$dir/default.pa" <<PA
load-module module-null-sink sink_name=quarri_sink rate=48000 channels=1
set-default-sink quarri_sink
load-module module-native-protocol-unix auth-anonymous=1 socket=$dir/native
PA
    export PULSE_SERVER="unix:$dir/native"
    pulseaudio -n -F "$dir/default.pa" --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
        >"$dir/server.log" 2>&1 &
    helper_pids+=($!)
    # A server that has only just begun answering plays nothing of the first stream now and then;
    # a player's has long been running.
    wait_for_server && sleep 1
}

# PipeWire wants a session bus for its session manager, which links the game to the sink.
start_pipewire() {
    local dir=$1
    dbus-daemon --session --fork --print-address=3 --print-pid=4 3>"$dir/bus" 4>"$dir/bus.pid"
    helper_pids+=("$(cat "$dir/bus.pid")")
    export DBUS_SESSION_BUS_ADDRESS
    DBUS_SESSION_BUS_ADDRESS=$(cat "$dir/bus")
    export PULSE_SERVER="unix:$XDG_RUNTIME_DIR/pulse/native"
    for program in pipewire wireplumber pipewire-pulse; do
        "$program" >"$dir/$program.log" 2>&1 &
        helper_pids+=($!)
        sleep 0.3
    done
    wait_for_server &&
        pactl load-module module-null-sink sink_name=quarri_sink rate=48000 channels=1 >/dev/null &&
        pactl set-default-sink quarri_sink
}

# One device: the server that plays it, and the driver and device the game is given.
latency_row() {
    local name=$1 start=$2 driver=$3 device=$4 dir="$work/sound-${1// /-}"
    mkdir -p "$dir/runtime" "$dir/home"
    chmod 700 "$dir/runtime"
    (
        export XDG_RUNTIME_DIR="$dir/runtime" HOME="$dir/home"
        mkfifo "$dir/stream"
        if ! "$start" "$dir"; then
            row "window: key to sound, $name: not measured, the server did not start" "-" "" ""
            exit 0
        fi
        record_monitor "$dir/stream"
        SDL_AUDIODRIVER=$driver AUDIODEV=$device start_game "$dir/game" /nointro
        focus_game
        xdotool key Down
        local figures
        if figures=$("$sound_latency" "$dir/stream" "$presses" Return Escape 2>"$dir/latency.err"); then
            row "window: key to sound, $name (median of $presses)" "${figures%%$'\t'*}" "ms" "<= 30"
            row "window: key to sound, $name (99th percentile)" "${figures##*$'\t'}" "ms" ""
        else
            row "window: key to sound, $name: $(head -1 "$dir/latency.err")" "-" "" ""
        fi
        stop_game
        stop_helpers
    )
}

if [ -n "$sound_latency" ]; then
    unset SDL_DISKAUDIOFILE
    if command -v pulseaudio >/dev/null && command -v parec >/dev/null; then
        latency_row "PulseAudio" start_pulseaudio pulseaudio ""
        latency_row "ALSA through PulseAudio" start_pulseaudio alsa pulse
    else
        row "window: key to sound, PulseAudio: not measured, pulseaudio is missing" "-" "" ""
    fi
    if command -v pipewire-pulse >/dev/null && command -v wireplumber >/dev/null; then
        latency_row "PipeWire" start_pipewire pipewire ""
        latency_row "PipeWire through its PulseAudio server" start_pipewire pulseaudio ""
    else
        row "window: key to sound, PipeWire: not measured, pipewire is missing" "-" "" ""
    fi
fi

# --- Key to picture -----------------------------------------------------------------------------
# At the slowest fall (Easy's 99 hundredths of a second a row, raised by Ctrl+PgUp 19 times to
# 2.51 s) the piece moves left and right in turn, and screen_latency polls the window's pixels
# for each move. After each move it presses a key or a button that the round ignores and polls
# once: that time, the press and one poll that finds nothing changed, is the measure's own part of
# each figure, and is shown beside them. Pressed right after the piece fell (`fall`), at Easy's
# own pace, each key comes just after a picture of the game's own. A screen of 5120 x 3840 holds
# the window at every whole scale up to 8.

# One game in a round at SCALE, its rows named NAME, pressed as screen_latency's remaining
# arguments say (key|fall IGNORED KEYSYM..., or pad PIPE IGNORED BUTTON...).
picture_rows() {
    local name=$1 scale=$2 dir="$work/picture-${1// /-}-$2" figures median worst floor floor_worst
    local count=$presses
    shift 2
    start_game "$dir" --scale "$scale" /nointro /nosound /only 1
    focus_game
    sleep 1
    start_round
    if [ "$1" != fall ]; then
        xdotool key --delay 20 --repeat 19 ctrl+Prior
    else
        # A press a row, and upright I pieces piled in one column fill the well after some fifty
        # rows.
        count=$((presses < 40 ? presses : 40))
    fi
    sleep 0.5
    local what="window: key to picture, $name, scale $scale"
    if figures=$(timeout 300 "$screen_latency" "$count" "$@" 2>"$dir/latency.err"); then
        IFS=$'\t' read -r median worst floor floor_worst <<<"$figures"
        row "$what (median of $count)" "$median" "ms" "<= 16.7"
        row "$what (99th percentile)" "$worst" "ms" ""
        row "$what: an ignored press and one poll (median)" "$floor" "ms" ""
        row "$what: an ignored press and one poll (99th percentile)" "$floor_worst" "ms" ""
    else
        row "$what: $(head -1 "$dir/latency.err")" "-" "" ""
    fi
    stop_game
}

if [ -x "$screen_latency" ]; then
    start_xvfb 5120x3840
    # B is no key of a round's, nor Y a button.
    for scale in 1 2 3 4 5 6 7 8; do
        picture_rows keyboard "$scale" key b Left Right
    done
    picture_rows "keyboard right after the piece fell" 2 fall b Left Right
    if [ -x "$virtual_pad" ]; then
        mkfifo "$work/pad"
        QUARRI_VIRTUAL_PAD=$work/pad quarri=$virtual_pad \
            picture_rows gamepad 2 pad "$work/pad" y dpleft dpright
    else
        row "window: key to picture, gamepad: not measured, quarri_virtual_pad is not built" "-" "" ""
    fi
fi
