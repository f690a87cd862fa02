#!/usr/bin/env bash
# Instructions of one pass of the main loop, counted by callgrind (the count repeats from run to
# run, unlike a time on a shared machine): a clean pass on the idle top menu, a pass of the
# background's cross-fade there, a pass of a slide
# (the bookmark list's, and the context menu's over it),
# the passes of a scroll by a row and of a page step in the bookmark list (also with 5, 20 and 80
# extra layers and floaters), and a plain copy of the whole screen for scale, as bench_pass
# measures them in time. Given a second bench_pass, counts the same for it; a case it lacks is
# reported as such. BENCHMARKS (names separated by spaces) chooses the cases.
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
    if [ -z "$calls" ] || [ "$calls" -eq 0 ]; then echo "not measured"; else echo $((total / calls)); fi
}

cases=${BENCHMARKS:-"BM_CleanPass BM_ChangedPass BM_FadePass BM_SlidePass BM_ContextSlidePass BM_ScrollPass/0 BM_PageStepPass BM_ScrollPass/5 BM_ScrollPass/20 BM_ScrollPass/80 BM_FrameCopy"}

for binary in "$@"; do
    binary=$(realpath "$binary")
    for benchmark in $cases; do
        printf '%s %s: %s instructions a pass\n' "$binary" "$benchmark" "$(per_pass "$binary" "$benchmark")"
    done
done
