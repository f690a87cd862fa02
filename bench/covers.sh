#!/usr/bin/env bash
# Box art as big cards, the program as a whole: a Games folder of COUNT games (2000 by default),
# each with a cover beside it, once of 1500x2100 and once of 600x840, as baseline JPEG and as PNG
# (ImageMagick draws one cover from a plasma; every game's cover is a hard link to it). For each
# folder the real binary opens the Games group as big cards headless (--screenshot, keys
# Right Right c s c x) and ends once the window's pictures have arrived; with PAGES (default 0)
# it then pages forward that many times (f), each page's pictures arriving before the next.
# Printed per folder and binary: the wall time (median of ROUNDS runs, 3 by default, the binaries
# taking turns), the peak memory (VmHWM, the largest of the runs), how many covers were refused
# ("ERROR LOADING ICON" lines) and whether the last screen is the first binary's, pixel for pixel.
# COVERS names the folders to run (default: small.jpg big.jpg small.png big.png; square.png,
# square.jpg and square_big.jpg are there too).
# Usage: bench/covers.sh BINARY [OTHER_BINARY]
set -euo pipefail

[ $# -ge 1 ] || { echo "usage: $0 BINARY [OTHER_BINARY]" >&2; exit 2; }
here=$(cd "$(dirname "$0")/.." && pwd)
binaries=()
for b in "$@"; do binaries+=("$(realpath "$b")"); done
count=${COUNT:-2000}
pages=${PAGES:-0}
rounds=${ROUNDS:-3}
covers=(${COVERS:-small.jpg big.jpg small.png big.png})
work=$(mktemp -d "${TMPDIR:-/tmp}/quillmate-covers-XXXXXX")
trap 'rm -rf "$work"' EXIT

convert=/usr/bin/convert
$convert -size 1500x2100 -seed 7 plasma:fractal "$work/plasma.ppm"
$convert "$work/plasma.ppm" -quality 85 "$work/big.jpg"
$convert "$work/plasma.ppm" "PNG24:$work/big.png"
$convert "$work/plasma.ppm" -resize '600x840!' -quality 85 "$work/small.jpg"
$convert "$work/plasma.ppm" -resize '600x840!' "PNG24:$work/small.png"
# Square ones, which every binary draws alike (a 1500x1500 one beyond the bound of a whole decode).
$convert "$work/plasma.ppm" -resize '800x800!' "PNG32:$work/square.png"
$convert "$work/plasma.ppm" -resize '800x800!' -quality 85 "$work/square.jpg"
$convert "$work/plasma.ppm" -resize '1500x1500!' -quality 85 "$work/square_big.jpg"

keys=(Right Right c s c x)
for ((i = 0; i < pages; i++)); do keys+=(f); done

# One installation per binary and cover: the binary's own layout, the bundled games replaced.
install() {
    local binary=$1 cover=$2 dest=$3
    "$here/scripts/layout.sh" "$binary" "$dest" >/dev/null
    rm -rf "$dest/games"
    mkdir -p "$dest/games"
    printf '#!/bin/sh\nexit 0\n' >"$work/game.gpe"
    chmod +x "$work/game.gpe"
    for ((n = 0; n < count; n++)); do
        ln "$work/game.gpe" "$dest/games/g$n.gpe"
        ln "$work/$cover" "$dest/games/g$n.png"
    done
}

run_once() {
    local dest=$1 shot=$2
    (cd "$dest" && SDL_AUDIODRIVER=dummy /usr/bin/time -f '%e %M' -o "$work/time" \
        ./quillmate --screenshot "$shot" "${keys[@]}" >/dev/null 2>"$work/log") || true
    read -r seconds peak <"$work/time"
    refused=$(grep -c 'ERROR LOADING ICON' "$work/log" || true)
    echo "$seconds $peak $refused"
}

printf '%-16s %-8s %10s %12s %9s %12s\n' cover binary seconds VmHWM_MiB refused same_screen
for cover in "${covers[@]}"; do
    for ((b = 0; b < ${#binaries[@]}; b++)); do install "${binaries[$b]}" "$cover" "$work/base$b"; done
    declare -A times=() peaks=() refusals=()
    for ((round = 1; round <= rounds; round++)); do
        for ((b = 0; b < ${#binaries[@]}; b++)); do
            read -r seconds peak refused < <(run_once "$work/base$b" "$work/shot$b.png")
            times[$b]="${times[$b]:-} $seconds"
            [ "$peak" -gt "${peaks[$b]:-0}" ] && peaks[$b]=$peak
            refusals[$b]=$refused
        done
    done
    for ((b = 0; b < ${#binaries[@]}; b++)); do
        median=$(printf '%s\n' ${times[$b]} | sort -n | sed -n "$(((rounds + 1) / 2))p")
        same=yes
        cmp -s "$work/shot0.png" "$work/shot$b.png" ||
            [ "$(/usr/bin/compare -metric AE "$work/shot0.png" "$work/shot$b.png" null: 2>&1)" = 0 ] || same=no
        printf '%-16s %-8s %10s %12.1f %9s %12s\n' "$cover" "$((b + 1))" "$median" \
            "$(echo "${peaks[$b]} / 1024" | bc -l)" "${refusals[$b]}" "$same"
    done
    unset times peaks refusals
    for ((b = 0; b < ${#binaries[@]}; b++)); do rm -rf "$work/base$b"; done
done
