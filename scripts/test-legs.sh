#!/usr/bin/env bash
# Runs the legs of `make test` one after the other, each a make target whose output shows as it
# runs, goes on after a leg that fails, and ends with one line per leg (passed or failed, and how
# long it took) and a count of both. Exits 1 when a leg failed.
# Usage: scripts/test-legs.sh NAME=TARGET [NAME=TARGET...]   (TARGET may carry make arguments:
#        "armel ARM=cross-test ARCH=armel")
set -uo pipefail

if [ $# -eq 0 ]; then
    echo "usage: $0 NAME=TARGET..." >&2
    exit 2
fi
make=${MAKE:-make}
names=()
results=()
passed=0
failed=0
for leg in "$@"; do
    name=${leg%%=*}
    target=${leg#*=}
    echo "==== leg $name: make $target"
    start=$SECONDS
    # shellcheck disable=SC2086  # a target with its arguments, split into words on purpose
    if "$make" --no-print-directory $target; then
        result=passed
        passed=$((passed + 1))
    else
        result=failed
        failed=$((failed + 1))
    fi
    took=$((SECONDS - start))
    names+=("$name")
    results+=("$(printf '%s in %dm %02ds' "$result" $((took / 60)) $((took % 60)))")
done

echo
echo "==== make test, leg by leg"
for i in "${!names[@]}"; do
    printf '%-14s %s\n' "${names[$i]}" "${results[$i]}"
done
echo "legs: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
