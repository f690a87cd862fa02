#!/usr/bin/env bash
# The leak suppressions of the sanitizer build hide the libraries' own leaks only: a program that
# leaks a surface made by SDL and a block of its own still has both reported, and fails.
set -euo pipefail
probe=${1:?usage: $0 LEAK_PROBE}
set +e
output=$(SDL_VIDEODRIVER=dummy "$probe" 2>&1)
status=$?
set -e
fail() {
    echo "FAIL: $*" >&2
    echo "---- the probe's output ----" >&2
    echo "$output" >&2
    exit 1
}
[ "$status" -ne 0 ] || fail "a leaking program ended with status 0"
grep -qF "LeakSanitizer: detected memory leaks" <<<"$output" || fail "LeakSanitizer reported no leak"
grep -qE "in main .*leak_probe\.cpp" <<<"$output" || fail "the probe's own block was not reported"
grep -qF " in SDL_CreateRGBSurface " <<<"$output" || fail "the surface leaked through SDL was not reported"
echo "leaks of the program's own are reported under the suppressions: status $status"
