#!/usr/bin/env bash
# The console program's tests, each a leg (as in make test): its ELF attributes say ARMv4T without
# a floating-point unit; every unit test passes under qemu-arm on an ARMv4T core (ti925t) and on
# an ARMv5TE one (arm926); the README's screens, taken with --screenshot on both cores, are pixel
# for pixel the desktop build's for the same keys; the front-end starts on SDL's dummy video and
# ends on SIGTERM; and every system call these runs make (qemu-arm -strace) is in the developer's
# guide's table of system calls (docs/DEVELOPING.md), with the fallbacks it names proved by the fallback test.
# Usage: scripts/console-test.sh CONSOLE_BUILD DESKTOP_BINARY
set -uo pipefail

if [ $# -ne 2 ]; then
    echo "usage: $0 CONSOLE_BUILD DESKTOP_BINARY" >&2
    exit 2
fi
build=$(cd "$1" && pwd -P)
desktop=$(cd "$(dirname "$2")" && pwd -P)/$(basename "$2")
src=$(cd "$(dirname "$0")/.." && pwd -P)
jobs=${JOBS:-4}
program=$build/quillmate
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# Kept for reading until the next run: one file per recorded run.
# traces/program: the program's own runs; traces/tests: the unit tests'.
traces=$build/traces
rm -rf "$traces"
mkdir -p "$traces/program" "$traces/tests"
export SDL_AUDIODRIVER=dummy

names=()
results=()
passed=0
failed=0
leg() {
    local name=$1
    shift
    echo "==== console leg $name"
    local start=$SECONDS result
    if "$@"; then
        result=passed
        passed=$((passed + 1))
    else
        result=failed
        failed=$((failed + 1))
    fi
    local took=$((SECONDS - start))
    names+=("$name")
    results+=("$(printf '%s in %dm %02ds' "$result" $((took / 60)) $((took % 60)))")
}

emulator=$src/scripts/console-emulator.sh
# Every run of the arm926 legs records its system calls.
traced() { QUILLMATE_CONSOLE_CPU=$1 QUILLMATE_CONSOLE_TRACES=$traces/program "${@:2}"; }

# On arm926 their calls are recorded too: the file operations (copy, move, rename, delete, new
# folder, renameat2 and its fallback), the folder scans and the state files, as the tests drive them.
unit_tests() {
    if [ "$1" = arm926 ]; then
        QUILLMATE_CONSOLE_CPU=arm926 QUILLMATE_CONSOLE_TRACES=$traces/tests \
            ctest --test-dir "$build" --output-on-failure -j "$jobs"
    else
        QUILLMATE_CONSOLE_CPU=$1 ctest --test-dir "$build" --output-on-failure -j "$jobs"
    fi
}

# The README's screens by the desktop build, then by the console build on each core.
screens() {
    "$src/scripts/screenshots.sh" "$desktop" "$tmp/desktop" >/dev/null || return 1
    local cpu status=0 picture name differ
    for cpu in ti925t arm926; do
        traced "$cpu" env QUILLMATE_SCREENSHOT_EMULATOR="$emulator" \
            "$src/scripts/screenshots.sh" "$program" "$tmp/$cpu" >/dev/null || return 1
        for picture in "$tmp/desktop"/*.png; do
            name=$(basename "$picture")
            # AE: the number of pixels that differ at all.
            differ=$(/usr/bin/compare -metric AE "$picture" "$tmp/$cpu/$name" null: 2>&1) || true
            if [ "$differ" = 0 ]; then
                echo "$cpu $name: the desktop build's picture, pixel for pixel"
            else
                echo "$cpu $name: $differ pixels differ from the desktop build's" >&2
                status=1
            fi
        done
    done
    return $status
}

# The front-end itself, on its console's device, under SDL's dummy video. This machine has
# neither the console's framebuffer nor its buttons: where the device code asks for them, the
# program ends at once with status 1 and one line naming what is missing; where it does not, it
# runs its start-up stages into the main loop and ends on SIGTERM (what a console's shutdown
# sends) with status 0. Either way no test touches /dev/mem (console/guard-root).
frontend_run() {
    local install=$tmp/frontend/quillmate
    "$src/scripts/layout.sh" --relative "$program" "$install" >/dev/null || return 1
    (cd "$install" && traced arm926 "$emulator" ./quillmate --check-skin) >/dev/null ||
        { echo "--check-skin finds problems in the bundled skin" >&2; return 1; }
    (cd "$install" && exec env SDL_VIDEODRIVER=dummy QUILLMATE_CONSOLE_CPU=arm926 \
        QUILLMATE_CONSOLE_TRACES="$traces/program" "$emulator" ./quillmate) \
        >"$tmp/frontend.log" 2>&1 &
    local pid=$! waited=0 status=0
    until grep -q "Entering Main Loop:" "$tmp/frontend.log"; do
        if ! kill -0 "$pid" 2>/dev/null; then
            wait "$pid" || status=$?
            local last
            last=$(tail -n 1 "$tmp/frontend.log")
            if [ "$status" -eq 1 ] && [[ $last == *"/dev/"* ]]; then
                echo "the front-end ends on this machine's missing device: $last"
                return 0
            fi
            tail -20 "$tmp/frontend.log" >&2
            echo "the front-end ended with status $status before its main loop" >&2
            return 1
        fi
        if [ $waited -ge 600 ]; then
            kill "$pid"
            wait "$pid"
            echo "the front-end did not reach its main loop in 60 s" >&2
            return 1
        fi
        sleep 0.1
        waited=$((waited + 1))
    done
    sleep 1
    kill -TERM "$pid"
    wait "$pid" || status=$?
    [ "$status" -eq 0 ] || { echo "the front-end ended with status $status on SIGTERM" >&2; return 1; }
    echo "the front-end reached its main loop and ended on SIGTERM with status 0"
}

# The SD-card folder of make dist ARCH=console, unpacked and moved as a console owner would: it
# starts wherever it lies and shows the desktop build's top menu.
sd_card() {
    local archive card=$tmp/card
    archive=$(CONSOLE_BUILD=$build "$src/scripts/dist.sh" console | sed -n 's/: [0-9]* bytes.*//p')
    [ -f "$archive" ] || { echo "make dist ARCH=console made no archive" >&2; return 1; }
    mkdir -p "$card/unpacked" "$card/game"
    tar -xzf "$archive" -C "$card/unpacked" || return 1
    mv "$card/unpacked/quillmate" "$card/game/quillmate"
    local folder=$card/game/quillmate file
    for file in quillmate quillmate.gpe helper/return.sh; do
        [ -x "$folder/$file" ] || { echo "the SD-card folder's $file is not executable" >&2; return 1; }
    done
    [ -s "$folder/INSTALL.txt" ] || { echo "the SD-card folder has no INSTALL.txt" >&2; return 1; }
    sh -n "$folder/quillmate.gpe" || return 1
    (cd "$folder" && traced arm926 "$emulator" ./quillmate --screenshot "$card/home.png") >/dev/null 2>&1 ||
        { echo "the program of the SD-card folder did not take its screenshot" >&2; return 1; }
    local differ
    differ=$(/usr/bin/compare -metric AE "$tmp/desktop/home.png" "$card/home.png" null: 2>&1) || true
    [ "$differ" = 0 ] || { echo "the SD-card folder's top menu differs from the desktop's in $differ pixels" >&2; return 1; }
    echo "$(basename "$archive"): unpacked and moved, it starts and shows the desktop build's top menu"
}

fallbacks() {
    local cpu
    for cpu in ti925t arm926; do
        QUILLMATE_CONSOLE_CPU=$cpu "$emulator" "$build/console_fallback_test" || return 1
    done
}

syscall_table() {
    "$src/scripts/console-syscalls.py" check "$src/docs/DEVELOPING.md" "$traces"/program/run-* "$traces"/tests/run-*
}

leg "ELF attributes" "$src/scripts/check-arm-build.sh" console "$program"
leg "unit tests, ARMv4T (ti925t)" unit_tests ti925t
leg "unit tests, ARMv5TE (arm926)" unit_tests arm926
leg "screens against the desktop's" screens
leg "front-end on dummy video" frontend_run
leg "SD-card folder" sd_card
leg "fallbacks on ENOSYS" fallbacks
leg "system calls in the table" syscall_table

echo
echo "==== make console-test, leg by leg"
for i in "${!names[@]}"; do
    printf '%-30s %s\n' "${names[$i]}" "${results[$i]}"
done
echo "legs: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
