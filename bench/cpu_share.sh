#!/usr/bin/env bash
# The share of one processor core that the front-end takes while it shows a screen with nothing
# pressed: the real binary in a laid-out installation on a private Xvfb, its user and system time
# read from /proc before and after each length of SECONDS (default "10 30": the slideshow changes
# its picture every 15 s, so 10 s take in no cross-fade and 30 s two of them). The screens are the
# top menu, the bookmark list of the Games group and the file manager, reached with the keys a user
# presses (SCREENS, names separated by spaces, chooses among top, bookmarks and files). Given a
# second binary, both run side by side, each on a display of its own, over the same seconds, so
# that the two figures share the machine's load. FLOOR names a quillmate_timings (cmake --build
# BUILD --target quillmate_timings): its floor-idle, a program that opens the screen and waits for
# each 60 Hz tick with SDL_Delay, polling events, then runs beside them on a display of its own, as
# the floor of a still screen. DEPTH (default 24) is the displays' depth: at 24 bits SDL converts
# each 16-bit frame it presents to the display's pixels; at 16 (as on the consoles' framebuffers)
# it presents them as they are.
# Usage: [FLOOR=TIMINGS] [SCREENS=...] [DEPTH=24] bench/cpu_share.sh QUILLMATE_BINARY [SECONDS [OTHER_BINARY]]
#
# Measured on the top menu with the rate hidden (the bundled configuration), on a 15-core machine
# that other builds shared (the floor's own figure wandered from 0.23% to 0.40%), the front-end as
# it was at 41e692b, this one and the floor side by side in each run, in % of one core:
#   depth 24, 30 s (two fades):  before 0.82 0.64 0.75 0.80 0.69   after 0.67 0.44 0.39 0.38 0.49
#                                floor  0.37 0.25 0.34 0.29 0.30
#   depth 24, 10 s (no fade):    before 0.48 0.48 0.42 0.48   after 0.44 0.43 0.35 0.44   floor 0.37 0.32 0.36 0.33
#   depth 16, 30 s:              before 0.63 0.64   after 0.44 0.43   floor 0.39 0.33
#   depth 16, 10 s:              before 0.53 0.50 0.61 0.43   after 0.62 0.42 0.53 0.42   floor 0.40 0.34 0.30 0.30
# A fade's step was a whole frame composed and presented, about 85 of them a fade; it is now
# composed and presented only where the background shows, in one pass over the two pictures, and
# only for the 32 levels of alpha that SDL's 5-6-5 blend tells apart (33 presents a fade, 34 X11
# writes against 86 before). What is left above the floor is mostly the passes' own work between
# frames, which a fade does not change.
set -euo pipefail
binaries=("$(realpath "$1")")
lengths=${2:-"10 30"}
depth=${DEPTH:-24}
[ $# -ge 3 ] && binaries+=("$(realpath "$3")")
floor=""
if [ -n "${FLOOR:-}" ]; then
    floor="$(realpath "$FLOOR")"
    binaries+=("$floor")
fi
source_dir=$(cd "$(dirname "$0")/.." && pwd -P)

screens=${SCREENS:-"top bookmarks files"}

tmp=$(mktemp -d "${TMPDIR:-/tmp}/quillmate-cpu-XXXXXX")
pids=()
stop_all() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
    pids=()
}
cleanup() {
    stop_all
    rm -rf "$tmp"
}
trap cleanup EXIT

# The keys that lead from the top menu to a screen, and the log line that says it is there.
keys_of() {
    case $1 in
        top) echo "" ;;
        bookmarks) echo "Right Right c" ;;
        files) echo "c" ;;
        *) echo "unknown screen $1 (top, bookmarks, files)" >&2; exit 2 ;;
    esac
}
arrival_of() {
    case $1 in
        bookmarks) echo "Control returned to menu - current state: 2" ;;
        files) echo "*** INIT - Filemanager - Scan File List" ;;
    esac
}

# Lays out the installation of binary n, starts a display and the front-end on it, waits until it
# runs its main loop, and presses the keys to the screen.
start() {
    local n=$1 binary=$2 screen=$3 dir="$tmp/$1" xvfb qm _ w=""
    rm -rf "$dir"
    mkdir -p "$dir"
    [ "$binary" = "$floor" ] || "$source_dir/scripts/layout.sh" "$binary" "$dir/base" >/dev/null
    Xvfb -displayfd 3 -screen 0 "640x480x$depth" -nolisten tcp -noreset 3>"$dir/display" >/dev/null 2>&1 &
    xvfb=$!
    pids+=("$xvfb")
    for _ in $(seq 1 100); do [ -s "$dir/display" ] && break; sleep 0.1; done
    local display=":$(head -n 1 "$dir/display")"
    for _ in $(seq 1 100); do DISPLAY=$display xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
    if [ "$binary" = "$floor" ]; then
        DISPLAY=$display "$binary" floor-idle >"$dir/stdout" 2>"$dir/stderr" &
        qm=$!
        pids=("$qm" "${pids[@]}")
        echo "$qm" >"$dir/pid"
        return 0
    fi
    (cd "$dir/base" && DISPLAY=$display exec ./quillmate >"$dir/stdout" 2>"$dir/stderr") &
    qm=$!
    pids=("$qm" "${pids[@]}")
    echo "$qm" >"$dir/pid"
    for _ in $(seq 1 200); do grep -qF "Entering Main Loop:" "$dir/stderr" 2>/dev/null && break; sleep 0.05; done
    grep -qF "Entering Main Loop:" "$dir/stderr" || { echo "$binary did not start" >&2; exit 1; }
    local keys
    keys=$(keys_of "$screen")
    [ -n "$keys" ] || return 0
    sleep 1  # past the start-up cross-fade
    for _ in $(seq 1 100); do
        w=$(DISPLAY=$display xdotool search --onlyvisible --name '^Quillmate$' 2>/dev/null | head -n 1) && [ -n "$w" ] && break
        sleep 0.1
    done
    [ -n "$w" ] || { echo "$binary shows no window" >&2; exit 1; }
    DISPLAY=$display xdotool windowfocus "$w" 2>/dev/null || true
    # shellcheck disable=SC2086 # the keys are words
    DISPLAY=$display xdotool key --delay 150 $keys
    local arrival
    arrival=$(arrival_of "$screen")
    for _ in $(seq 1 200); do grep -qF "$arrival" "$dir/stderr" && break; sleep 0.05; done
    grep -qF "$arrival" "$dir/stderr" || { echo "$binary did not reach $screen" >&2; exit 1; }
}

# The time the process's threads have run, in ns: the scheduler's count, finer than the clock
# ticks of /proc/PID/stat (10 ms, a third of a share of 0.1% over 30 s).
run_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ n += $1 } END { printf "%.0f\n", n }'; }

# Starts every binary on the screen and prints the share of a core each takes there over the seconds.
measure() {
    local screen=$1 seconds=$2 n t0 t1
    local -a c0 c1
    for n in "${!binaries[@]}"; do start "$n" "${binaries[$n]}" "$screen"; done
    sleep 3  # past the start-up cross-fade and the slide to the screen
    for n in "${!binaries[@]}"; do c0[$n]=$(run_ns "$(cat "$tmp/$n/pid")"); done
    t0=$(date +%s.%N)
    sleep "$seconds"
    for n in "${!binaries[@]}"; do c1[$n]=$(run_ns "$(cat "$tmp/$n/pid")"); done
    t1=$(date +%s.%N)
    for n in "${!binaries[@]}"; do
        awk -v c0="${c0[$n]}" -v c1="${c1[$n]}" -v t0="$t0" -v t1="$t1" -v b="${binaries[$n]}" \
            -v s="$([ "${binaries[$n]}" = "$floor" ] && echo "its own screen (the floor)" || echo "$screen")" \
            -v d="$depth" 'BEGIN { printf "%s idle on %s: %.2f%% of one core over %.1f s (depth %s)\n", b, s, 100 * (c1 - c0) / 1e9 / (t1 - t0), t1 - t0, d }'
    done
    stop_all
}

for screen in $screens; do keys_of "$screen" >/dev/null; done
for screen in $screens; do
    for seconds in $lengths; do measure "$screen" "$seconds"; done
done
