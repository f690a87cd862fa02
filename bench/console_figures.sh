#!/usr/bin/env bash
# The console program's figures, measured side by side in one run under qemu-arm -cpu arm926:
#   - its size, stripped;
#   - the memory it maps at its peak (from qemu-arm -strace's mmap2, mremap, munmap and brk) for
#     the bundled installation and for a folder of 20,000 pictures drawn as big cards;
#   - start-up to the first frame (--screenshot of the top menu) beside a bare SDL start-up, and a
#     10,000-file listing (--screenshot of the Games group over 10,000 games) beside a bare readdir
#     loop over the same folder, each pair run in turn RUNS times (default 5), medians printed.
# The emulator counts no instructions: the wall times are the emulator's, quoted beside floors
# built and run the same way.
# Usage: bench/console_figures.sh CONSOLE_BUILD [RUNS]   (make console-build builds what it needs)
set -euo pipefail

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
    echo "usage: $0 CONSOLE_BUILD [RUNS]" >&2
    exit 2
fi
build=$(cd "$1" && pwd -P)
runs=${2:-5}
src=$(cd "$(dirname "$0")/.." && pwd -P)
emulator=$src/scripts/console-emulator.sh
# --screenshot takes SDL's dummy drivers itself; the floor is given them here.
export QUILLMATE_CONSOLE_CPU=arm926 SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

for program in quillmate console_floor_sdl console_floor_readdir; do
    [ -x "$build/$program" ] || { echo "console_figures.sh: $build/$program is missing (make console-build)" >&2; exit 1; }
done
arm-linux-gnueabi-strip -o "$tmp/quillmate" "$build/quillmate"
echo "size, stripped: $(stat -c %s "$tmp/quillmate") bytes"

# The installations: bundled; with 10,000 games; with 20,000 pictures in a folder pictures/,
# which the file manager opens on (links of one small picture: each is decoded as its own).
"$src/scripts/layout.sh" --relative "$tmp/quillmate" "$tmp/bundled" >/dev/null
"$src/scripts/layout.sh" --relative "$tmp/quillmate" "$tmp/games" >/dev/null
(cd "$tmp/games/games" && seq -f "game%05g.gpe" 1 10000 | xargs touch && chmod +x ./*.gpe)
"$src/scripts/layout.sh" --relative "$tmp/quillmate" "$tmp/pictures" >/dev/null
mkdir "$tmp/pictures/pictures"
sed -i 's|<data>\.</data>|<data>pictures</data>|' "$tmp/pictures/conf_quillmate.xml"
(cd "$tmp/pictures/pictures" && for i in $(seq -f "%05g" 1 20000); do ln ../skin/dusk/icons/apps.png "picture$i.png"; done)

# peak INSTALL KEYS...: the most memory mapped at once by a --screenshot run after the keys.
peak() {
    local install=$1
    shift
    mkdir -p "$tmp/traces"
    rm -f "$tmp/traces"/*
    (cd "$install" && QUILLMATE_CONSOLE_TRACES=$tmp/traces "$emulator" ./quillmate --screenshot "$tmp/shot.png" "$@") \
        >/dev/null 2>&1
    local bytes
    bytes=$("$src/scripts/console-syscalls.py" peak "$tmp/traces"/run-*)
    echo "$bytes bytes ($(numfmt --to=iec-i --suffix=B "$bytes"))"
}
echo "memory mapped at the peak, bundled installation (top menu, then the Games group's cards):"
echo "  $(peak "$tmp/bundled" Right Right c s c x)"
echo "memory mapped at the peak, 20,000 pictures drawn as big cards (file manager, c s c x Down Down Down):"
echo "  $(peak "$tmp/pictures" c s c x Down Down Down)"

# seconds COMMAND...: the wall time of one run, in seconds.
seconds() {
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1 || { echo "console_figures.sh: $* failed" >&2; exit 1; }
    end=$(date +%s%N)
    awk -v ns=$((end - start)) 'BEGIN { printf "%.3f\n", ns / 1e9 }'
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# pair NAME A_DIR A... -- B...: A and B in turn, RUNS times; the medians and their ratio.
pair() {
    local name=$1 dir=$2
    shift 2
    local a=() b=()
    while [ "$1" != -- ]; do a+=("$1"); shift; done
    shift
    b=("$@")
    local i a_times=() b_times=()
    for ((i = 0; i <= runs; i++)); do
        local ta tb
        ta=$(cd "$dir" && seconds "${a[@]}")
        tb=$(cd "$dir" && seconds "${b[@]}")
        [ $i -eq 0 ] && continue  # the first pair warms the caches
        a_times+=("$ta")
        b_times+=("$tb")
    done
    local ma mb
    ma=$(printf '%s\n' "${a_times[@]}" | median)
    mb=$(printf '%s\n' "${b_times[@]}" | median)
    echo "$name: ${ma} s, floor ${mb} s (medians of $runs), ratio $(awk -v a="$ma" -v b="$mb" 'BEGIN { printf "%.2f", a / b }')"
}

pair "start-up to the first frame" "$tmp/bundled" "$emulator" ./quillmate --screenshot "$tmp/a.png" \
    -- "$emulator" "$build/console_floor_sdl"
pair "top menu of the 10,000-game installation" "$tmp/games" "$emulator" ./quillmate --screenshot "$tmp/b.png" \
    -- "$emulator" "$build/console_floor_readdir" games
pair "10,000-file listing (the Games group)" "$tmp/games" "$emulator" ./quillmate --screenshot "$tmp/c.png" Right Right c \
    -- "$emulator" "$build/console_floor_readdir" games
