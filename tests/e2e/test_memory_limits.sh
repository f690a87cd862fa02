#!/usr/bin/env bash
# The front-end in a bounded address space (prlimit --as), from the least in which its libraries
# load at all upwards: at each limit it goes on (status 0 after a quit request) or ends with a
# message and status 1 (2 for a screen it cannot open), never by a signal. With 20,000 pictured
# games it still lists them and pages at 72 MiB.
source "$QUILLMATE_SOURCE_DIR/tests/e2e/lib.sh"

# The sanitizers' shadow memory alone is larger than any bound here.
if ldd "$QUILLMATE_BIN" 2>/dev/null | grep -q 'libasan'; then
    echo "skipped: a build with AddressSanitizer cannot run in a bounded address space"
    exit 0
fi
# Under an emulator the bound would be the emulator's.
[ -z "${QUILLMATE_E2E_EMULATOR:-}" ] || { echo "skipped: under an emulator"; exit 0; }
# On sdl12-compat, Xlib that runs out of memory ends the process from its I/O error handler, and
# SDL 2's quit in the exit handlers then waits for an X event that never comes.
if [ -n "${QUILLMATE_E2E_SDL_DIR:-}" ]; then
    echo "skipped: on sdl12-compat an X connection lost for want of memory hangs in SDL 2's quit"
    exit 0
fi

e2e_setup

# Runs the front-end in at most $1 KiB of address space; while it runs, presses the keys that
# follow, then asks it to quit. Sets $status and leaves its streams in $LOG and $OUT.
run_bounded() {
    local kib=$1 _
    shift
    (cd "$BASE" && exec prlimit --as=$((kib * 1024)) ./quillmate >"$OUT" 2>"$LOG" </dev/null) &
    QM_PID=$!
    for _ in $(seq 1 400); do
        running "$QM_PID" || break
        grep -qF "Entering Main Loop:" "$LOG" 2>/dev/null && break
        sleep 0.05
    done
    if running "$QM_PID" && [ $# -gt 0 ]; then
        local w
        if w=$(quillmate_window); then
            xdotool windowfocus "$w" 2>/dev/null || true
            xdotool key --delay 80 "$@" 2>/dev/null || true
        fi
        # The passes after the last key: their log reaches the file within a pass.
        local lines
        lines=$(wc -l <"$LOG")
        for _ in $(seq 1 40); do
            sleep 0.1
            [ "$(wc -l <"$LOG")" -eq "$lines" ] && break
            lines=$(wc -l <"$LOG")
        done
    fi
    kill -TERM "$QM_PID" 2>/dev/null || true
    for _ in $(seq 1 100); do
        running "$QM_PID" || break
        sleep 0.1
    done
    if running "$QM_PID"; then
        kill -KILL "$QM_PID" 2>/dev/null || true
        fail "in $kib KiB the front-end did not end within 10 s of the quit request"
    fi
    set +e
    wait "$QM_PID"
    status=$?
    set -e
    QM_PID=""
}

# The dynamic loader's refusal (status 127), or sdl12-compat's, which ends the process with SIGABRT
# when SDL 2 does not load.
libraries_failed() {
    case $status in
        127) grep -qF "error while loading shared libraries" "$LOG" ;;
        134) grep -qxF "Failed loading SDL2 library." "$LOG" ;;
        *) return 1 ;;
    esac
}

# What a run may end with: 0, or 1 or 2 with the reason said (SDL that cannot reach the X server for
# want of memory says its video device is not available); never a signal (128 + N).
check_end() {
    local where=$1
    case $status in
        0) ;;
        1 | 2)
            grep -qE "out of memory|Out of memory|Couldn't allocate|Memory allocation failed|Couldn't set|Couldn't initialize SDL" "$LOG" ||
                fail "$where: status $status without a word of why"
            ;;
        *)
            libraries_failed && return 0
            fail "$where: status $status ($(kill -l $((status - 128)) 2>/dev/null || echo '?'))"
            ;;
    esac
}

# The least bound in which the libraries load, to the MiB.
least=""
for mib in $(seq 32 160); do
    run_bounded $((mib * 1024))
    if libraries_failed; then continue; fi
    check_end "at $mib MiB"
    least=$mib
    break
done
[ -n "$least" ] || fail "the front-end's libraries did not load in 160 MiB"
echo "the libraries load from $least MiB"

# Every half MiB from there for 10 MiB: start-up, the Games group, a page and a move, its big
# cards, and the quit request.
went_on=0
for kib in $(seq $((least * 1024 - 512)) 512 $(((least + 10) * 1024))); do
    run_bounded "$kib" Right Right c f Down s c
    check_end "at $kib KiB"
    echo "$kib KiB: status $status"
    [ "$status" -eq 0 ] && went_on=$((went_on + 1))
done
[ "$went_on" -gt 0 ] || fail "the front-end went on in none of the bounds up to $((least + 10)) MiB"

# 20,000 games with a picture each, beside the bundled ones.
many="$BASE/games/many"
mkdir -p "$many"
(cd "$many" && for i in $(seq -w 1 20000); do : >"game$i.gpe"; done)
picture=$(ls "$BASE"/games/*.png | head -n 1)
(cd "$many" && printf 'game%s.png\n' $(seq -w 1 20000) | xargs -n 500 sh -c 'tee "$@" <"$0" >/dev/null' "$picture")
bound=72
[ $((least + 4)) -le 72 ] || bound=$((least + 8))
run_bounded $((bound * 1024)) Right Right c f f f Down a
check_end "20,000 games at $bound MiB"
[ "$status" -eq 0 ] || fail "20,000 games at $bound MiB: status $status"
grep -qF "game20000.gpe" "$LOG" || fail "20,000 games at $bound MiB: the last game was not listed"
echo "20,000 pictured games listed and paged at $bound MiB"
