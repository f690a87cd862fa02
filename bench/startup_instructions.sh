#!/usr/bin/env bash
# Instructions from the program's start to its first frame shown, counted by callgrind (the count
# repeats from run to run, unlike a time on a shared machine), in the bundled installation with
# SDL's dummy drivers: quillmate_timings startup beside its floor-startup (SDL, the screen, SDL_ttf
# and SDL_image opened, the screen shown once), the dynamic linker's work included in both, as a
# user waits for it. Prints each count, their ratio, and each less the floor (the front-end's own
# work). Given a second quillmate_timings, counts the same for it, each beside its own floor.
# Build the program with: cmake --build BUILD --target quillmate_timings
# Usage: bench/startup_instructions.sh TIMINGS [OTHER_TIMINGS]
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 TIMINGS [OTHER_TIMINGS]" >&2; exit 2; }
source_dir=$(cd "$(dirname "$0")/.." && pwd)
tmp=$(mktemp -d "${TMPDIR:-/tmp}/quillmate-startup-cg-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
"$source_dir/scripts/layout.sh" /bin/true "$tmp/base" >/dev/null

# The instructions callgrind collects over one whole run of the program in the mode.
instructions() {
    local binary=$1 mode=$2 out="$tmp/callgrind.out"
    (cd "$tmp/base" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy valgrind --tool=callgrind \
        --callgrind-out-file="$out" "$binary" "$mode" >/dev/null 2>&1) || { echo "failed: $binary $mode" >&2; exit 1; }
    sed -n 's/^totals: *\([0-9]*\).*/\1/p; s/^summary: *\([0-9]*\).*/\1/p' "$out" | head -n 1
}

for binary in "$@"; do
    binary=$(realpath "$binary")
    start=$(instructions "$binary" startup)
    floor=$(instructions "$binary" floor-startup)
    awk -v b="$binary" -v s="$start" -v f="$floor" 'BEGIN {
        printf "%s:\n  start-up to the first frame: %.1f M instructions; floor %.1f M (%.2fx); beyond the floor %.1f M\n",
            b, s / 1e6, f / 1e6, s / f, (s - f) / 1e6 }'
done
