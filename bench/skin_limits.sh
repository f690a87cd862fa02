#!/usr/bin/env bash
# The peak memory (VmHWM, /usr/bin/time's %M) and the time to the main loop of the front-end
# started on each skin of bench/hostile_skins.py and on the bundled one, on SDL's dummy video
# driver in a laid-out installation. Given a second binary, each skin runs with both, one after
# the other, so that the figures stand side by side.
# Usage: bench/skin_limits.sh QUILLMATE_BINARY [OTHER_BINARY]
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd -P)
tmp=$(mktemp -d "${TMPDIR:-/tmp}/quillmate-limits-XXXXXX")
pid=""
cleanup() {
    if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
    rm -rf "$tmp"
}
trap cleanup EXIT

binaries=()
for binary in "$@"; do
    name=b${#binaries[@]}
    "$source_dir/scripts/layout.sh" "$binary" "$tmp/$name" >/dev/null
    python3 "$source_dir/bench/hostile_skins.py" "$tmp/$name/skin/dusk" "$tmp/$name/skin"
    binaries+=("$name")
done

# Runs one start until the main loop is entered (then SIGTERM ends it) or the program ends.
run() {
    local base=$1 skin=$2 started ended
    sed -i "s|<skin>[^<]*</skin>|<skin>$skin</skin>|" "$base/conf_quillmate.xml"
    : >"$tmp/err"
    started=$(date +%s.%N)
    (cd "$base" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy exec /usr/bin/time -f '%M' -o "$tmp/time" \
        ./quillmate >"$tmp/out" 2>"$tmp/err" </dev/null) &
    pid=$!
    while kill -0 "$pid" 2>/dev/null && ! grep -qF "Entering Main Loop:" "$tmp/err"; do sleep 0.02; done
    ended=$(date +%s.%N)
    pkill -TERM -P "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    pid=""
    local used
    used=$(grep -vF 'Command' "$tmp/time" | tail -n 1)
    local fell=""
    grep -qF "the built-in skin is used" "$tmp/out" && fell=" (refused: $(grep -F 'the built-in skin is used' "$tmp/out" | sed 's|^.*/skin_quillmate.xml:||; s|; the built-in skin is used||'))"
    printf '  %-4s %8.1f MB %6.2f s%s\n' "$3" "$(echo "$used / 1000" | bc -l)" "$(echo "$ended - $started" | bc -l)" "$fell"
}

for skin in dusk menus commands fonts layers; do
    echo "$skin:"
    i=0
    for name in "${binaries[@]}"; do
        run "$tmp/$name" "$skin" "#$((i + 1))"
        i=$((i + 1))
    done
done
