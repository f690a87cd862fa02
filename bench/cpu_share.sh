#!/usr/bin/env bash
# The share of one processor core that the front-end takes while it shows the top menu with
# nothing pressed: the real binary in a laid-out installation on a private Xvfb, its user and
# system time read from /proc before and after SECONDS (default 10).
# Usage: bench/cpu_share.sh QUILLMATE_BINARY [SECONDS]
set -euo pipefail
binary=$(realpath "$1")
seconds=${2:-10}
source_dir=$(cd "$(dirname "$0")/.." && pwd -P)

tmp=$(mktemp -d "${TMPDIR:-/tmp}/quillmate-cpu-XXXXXX")
qm=""
xvfb=""
cleanup() {
    if [ -n "$qm" ]; then kill "$qm" 2>/dev/null || true; wait "$qm" 2>/dev/null || true; fi
    if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; fi
    rm -rf "$tmp"
}
trap cleanup EXIT

"$source_dir/scripts/layout.sh" "$binary" "$tmp/base" >/dev/null
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp -noreset 3>"$tmp/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 1 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n 1 "$tmp/display")"
for _ in $(seq 1 100); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

(cd "$tmp/base" && exec ./quillmate >"$tmp/stdout" 2>"$tmp/stderr") &
qm=$!
for _ in $(seq 1 200); do grep -qF "Entering Main Loop:" "$tmp/stderr" 2>/dev/null && break; sleep 0.05; done
grep -qF "Entering Main Loop:" "$tmp/stderr" || { echo "the front-end did not start" >&2; exit 1; }
sleep 3  # past the start-up cross-fade

ticks() { awk '{ print $14 + $15 }' "/proc/$qm/stat"; }
c0=$(ticks)
t0=$(date +%s.%N)
sleep "$seconds"
c1=$(ticks)
t1=$(date +%s.%N)
awk -v c0="$c0" -v c1="$c1" -v t0="$t0" -v t1="$t1" -v hz="$(getconf CLK_TCK)" \
    'BEGIN { printf "quillmate idle on the top menu: %.1f%% of one core over %.1f s\n", 100 * (c1 - c0) / hz / (t1 - t0), t1 - t0 }'
