#!/usr/bin/env bash
# Whole-program times of one or two builds of quillmate_timings (bench/timing/timings.cpp), each
# beside its floors, run by run in fresh processes, alternating so that the machine's noise falls on
# all alike; prints the median of each and the ratios taken pair by pair.
#   - 10,000 files in 100 folders listed by a Bookmark: the key press to the listing drawn, beside a
#     readdir+stat walk and a readdir walk reading d_type of the same folders;
#   - start-up to the first frame, beside SDL, the screen, SDL_ttf and SDL_image opened, each
#     program timed whole from its start to its exit;
#   - a listing of CLEAR_ENTRIES files (default 1,000,000) cleared, beside writing its log lines alone;
#   - a search of SEARCH_ENTRIES games (default 20,000) typed key by key on the keyboard: the median
#     and slowest key (its count of matches and the keyboard's pass shown), against three passes at
#     60 a second (50 ms), and the same texts applied to the listing when typing is done.
# EMULATOR runs each program (for the armel build: "qemu-arm -cpu arm926 -L build-runtime-armel/root");
# without it they run on this machine. PAIRS runs of each (default 5).
# Build the program with: cmake --build BUILD --target quillmate_timings
# Usage: [EMULATOR=...] bench/emulated_timings.sh TIMINGS [OTHER_TIMINGS]
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 TIMINGS [OTHER_TIMINGS]" >&2; exit 2; }
source_dir=$(cd "$(dirname "$0")/.." && pwd)
pairs=${PAIRS:-5}
read -r -a emulator <<<"${EMULATOR:-}"
programs=()
for p in "$@"; do programs+=("$(realpath "$p")"); done
tmp=$(mktemp -d "${TMPDIR:-/tmp}/quillmate-timings-XXXXXX")
trap 'rm -rf "$tmp"' EXIT

base=$tmp/base
"$source_dir/scripts/layout.sh" /bin/true "$base" >/dev/null
folder=$base/big/tree10000
for d in $(seq -w 0 99); do
    mkdir -p "$folder/d$d"
    (cd "$folder/d$d" && for i in $(seq -w 0 99); do printf "f%s%s.gpe\0" "$d" "$i"; done | xargs -0 touch)
done
printf '%s' "<quillmate><skin>dusk</skin><group><title>Big</title><preferred>Big</preferred><bookmark><name>Big</name><extensions>gpe</extensions><path>$folder</path></bookmark></group></quillmate>" \
    >"$base/conf_quillmate.xml"

# One run: the first figure the program prints (its time in ms); stops on a failed run.
run() {
    local out
    if ! out=$(cd "$base" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "${emulator[@]}" "$@" 2>/dev/null); then
        echo "failed: $*" >&2
        exit 1
    fi
    echo "$out"
}

# One run timed whole, from the command's start to its exit (start-up's loading of the program and
# its libraries included, as a user waits for them), in ms.
run_whole() {
    local start end
    start=$(date +%s%N)
    run "$@" >/dev/null
    end=$(date +%s%N)
    awk -v a="$start" -v b="$end" 'BEGIN { print (b - a) / 1e6 }'
}

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

declare -A times
for ((pair = 0; pair < pairs; ++pair)); do
    for i in "${!programs[@]}"; do
        p=${programs[$i]}
        read -r ms listed < <(run "$p" listing)
        [ "$listed" = 10000 ] || { echo "$p listed $listed files, not 10000" >&2; exit 1; }
        read -r stat_ms _ < <(run "$p" stat "$folder")
        read -r dtype_ms _ < <(run "$p" dtype "$folder")
        read -r clear_ms lines_ms < <(run "$p" clear "${CLEAR_ENTRIES:-1000000}")
        times[$i,clear]+="$clear_ms "
        times[$i,lines]+="$lines_ms "
        # A build from before the search was timed has no such mode: its figures stay empty.
        key_ms="" key_slowest_ms="" applied_ms="" applied_slowest_ms=""
        read -r key_ms key_slowest_ms applied_ms applied_slowest_ms < <(run "$p" search "${SEARCH_ENTRIES:-20000}" 2>/dev/null) || true
        times[$i,key]+="$key_ms "
        times[$i,key_slowest]+="$key_slowest_ms "
        times[$i,applied]+="$applied_ms "
        times[$i,applied_slowest]+="$applied_slowest_ms "
        times[$i,clear_lines]+="$(awk -v a="$clear_ms" -v b="$lines_ms" 'BEGIN { print a / b }') "
        start_ms=$(run_whole "$p" startup)
        floor_ms=$(run_whole "$p" floor-startup)
        times[$i,listing]+="$ms "
        times[$i,stat]+="$stat_ms "
        times[$i,dtype]+="$dtype_ms "
        times[$i,start]+="$start_ms "
        times[$i,floor]+="$floor_ms "
        times[$i,listing_stat]+="$(awk -v a="$ms" -v b="$stat_ms" 'BEGIN { print a / b }') "
        times[$i,listing_dtype]+="$(awk -v a="$ms" -v b="$dtype_ms" 'BEGIN { print a / b }') "
        times[$i,start_floor]+="$(awk -v a="$start_ms" -v b="$floor_ms" 'BEGIN { print a / b }') "
    done
done

m() { tr ' ' '\n' <<<"${times[$1]}" | grep . | median; }
echo "emulator: ${EMULATOR:-none}; $pairs runs each, medians"
for i in "${!programs[@]}"; do
    echo "${programs[$i]}:"
    printf '  10,000 files in 100 folders, key press to listing: %s ms; readdir+stat %s ms (%sx); readdir d_type %s ms (%sx)\n' \
        "$(m "$i,listing")" "$(m "$i,stat")" "$(m "$i,listing_stat")" "$(m "$i,dtype")" "$(m "$i,listing_dtype")"
    printf '  start-up to the first frame: %s ms; SDL, screen, SDL_ttf, SDL_image opened %s ms (%sx)\n' \
        "$(m "$i,start")" "$(m "$i,floor")" "$(m "$i,start_floor")"
    printf '  clearing %s entries: %s ms; writing their log lines alone %s ms (%sx)\n' \
        "${CLEAR_ENTRIES:-1000000}" "$(m "$i,clear")" "$(m "$i,lines")" "$(m "$i,clear_lines")"
    printf '  searching %s entries, a key: median %s ms, slowest %s ms (three passes: 50 ms); applied when typing is done: median %s ms, slowest %s ms\n' \
        "${SEARCH_ENTRIES:-20000}" "$(m "$i,key")" "$(m "$i,key_slowest")" "$(m "$i,applied")" "$(m "$i,applied_slowest")"
done
