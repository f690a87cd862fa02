#!/usr/bin/env bash
# Instructions of one pass of the main loop, counted by callgrind (the count repeats from run to
# run, unlike a time on a shared machine): a clean pass on the idle top menu and a pass of a slide,
# as bench_pass measures them in time. Given a second bench_pass, counts the same for it.
# Usage: bench/pass_instructions.sh BENCH_PASS [OTHER_BENCH_PASS]
set -euo pipefail
tmp=$(mktemp -d "${TMPDIR:-/tmp}/quillmate-cg-XXXXXX")
trap 'rm -rf "$tmp"' EXIT

# Instructions per call of measured_pass in the benchmark named, from callgrind's count of the
# calls and of everything collected while inside them.
per_pass() {
    local binary=$1 benchmark=$2 out="$tmp/callgrind.out" id calls total
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy valgrind --tool=callgrind --callgrind-out-file="$out" \
        --toggle-collect='*measured_pass*' "$binary" --benchmark_filter="^$benchmark\$" \
        --benchmark_min_time=0.2 >/dev/null 2>&1
    # A function is named once, where it is first mentioned, and numbered after that.
    id=$(grep -m1 -E '^c?fn=\([0-9]+\) .*measured_pass' "$out" | sed -E 's/^c?fn=\(([0-9]+)\).*/\1/')
    calls=$(grep -A1 "^cfn=($id)" "$out" | sed -n 's/^calls=\([0-9]*\).*/\1/p' | awk '{ n += $1 } END { print n }')
    total=$(sed -n 's/^totals: *\([0-9]*\).*/\1/p; s/^summary: *\([0-9]*\).*/\1/p' "$out" | head -n 1)
    echo $((total / calls))
}

for binary in "$@"; do
    binary=$(realpath "$binary")
    for benchmark in BM_CleanPass BM_ChangedPass; do
        printf '%s %s: %s instructions a pass\n' "$binary" "$benchmark" "$(per_pass "$binary" "$benchmark")"
    done
done
