#!/usr/bin/env bash
# The share of one processor core that the front-end takes while it shows the top menu with
# nothing pressed: the real binary in a laid-out installation on a private Xvfb, its user and
# system time read from /proc before and after SECONDS (default 10; the slideshow changes its
# picture every 15 s, so 30 s take in two changes). Given a second binary, both run side by side,
# each on a display of its own, over the same seconds, so that the two figures share the
# machine's load.
# Usage: bench/cpu_share.sh QUILLMATE_BINARY [SECONDS [OTHER_BINARY]]
set -euo pipefail
binaries=("$(realpath "$1")")
seconds=${2:-10}
[ $# -ge 3 ] && binaries+=("$(realpath "$3")")
source_dir=$(cd "$(dirname "$0")/.." && pwd -P)

tmp=$(mktemp -d "${TMPDIR:-/tmp}/quillmate-cpu-XXXXXX")
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
    rm -rf "$tmp"
}
trap cleanup EXIT

# Lays out the installation of binary n, starts a display and the front-end on it, and waits
# until it runs its main loop.
start() {
    local n=$1 binary=$2 dir="$tmp/$1" xvfb qm _
    mkdir -p "$dir"
    "$source_dir/scripts/layout.sh" "$binary" "$dir/base" >/dev/null
    Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp -noreset 3>"$dir/display" >/dev/null 2>&1 &
    xvfb=$!
    pids+=("$xvfb")
    for _ in $(seq 1 100); do [ -s "$dir/display" ] && break; sleep 0.1; done
    local display=":$(head -n 1 "$dir/display")"
    for _ in $(seq 1 100); do DISPLAY=$display xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
    (cd "$dir/base" && DISPLAY=$display exec ./quillmate >"$dir/stdout" 2>"$dir/stderr") &
    qm=$!
    pids=("$qm" "${pids[@]}")
    echo "$qm" >"$dir/pid"
    for _ in $(seq 1 200); do grep -qF "Entering Main Loop:" "$dir/stderr" 2>/dev/null && break; sleep 0.05; done
    grep -qF "Entering Main Loop:" "$dir/stderr" || { echo "$binary did not start" >&2; exit 1; }
}

for n in "${!binaries[@]}"; do start "$n" "${binaries[$n]}"; done
sleep 3  # past the start-up cross-fade

ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
declare -a c0 c1
for n in "${!binaries[@]}"; do c0[$n]=$(ticks "$(cat "$tmp/$n/pid")"); done
t0=$(date +%s.%N)
sleep "$seconds"
for n in "${!binaries[@]}"; do c1[$n]=$(ticks "$(cat "$tmp/$n/pid")"); done
t1=$(date +%s.%N)
for n in "${!binaries[@]}"; do
    awk -v c0="${c0[$n]}" -v c1="${c1[$n]}" -v t0="$t0" -v t1="$t1" -v hz="$(getconf CLK_TCK)" -v b="${binaries[$n]}" \
        'BEGIN { printf "%s idle on the top menu: %.1f%% of one core over %.1f s\n", b, 100 * (c1 - c0) / hz / (t1 - t0), t1 - t0 }'
done
