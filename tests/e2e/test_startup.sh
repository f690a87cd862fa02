#!/usr/bin/env bash
# Start-up and its exit statuses, with the real binary on SDL's dummy video driver.
source "$QUILLMATE_SOURCE_DIR/tests/e2e/lib.sh"

e2e_setup
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

# Runs the binary in a folder; sets $status, $stdout and $stderr.
run_in() {
    local dir=$1
    shift
    set +e
    (cd "$dir" && env "$@" timeout 20 "$QUILLMATE_BIN" >"$E2E_TMP/run.out" 2>"$E2E_TMP/run.err" </dev/null)
    status=$?
    set -e
    stdout=$(cat "$E2E_TMP/run.out")
    stderr=$(cat "$E2E_TMP/run.err")
}

# A folder without conf_quillmate.xml: no skin name, so the skin file cannot be read either.
empty="$E2E_TMP/empty"
mkdir -p "$empty"
run_in "$empty"
[ "$status" -eq 1 ] || fail "without a configuration the exit status is $status, not 1"
grep -qxF "error: could not parse conf_quillmate.xml" <<<"$stdout" || fail "no configuration message on stdout: $stdout"
grep -qxF "*** ERROR: Could not parse skin_quillmate.xml" <<<"$stdout" || fail "no skin message on stdout: $stdout"

# SDL that cannot start.
run_in "$empty" SDL_VIDEODRIVER=nonesuch
[ "$status" -eq 1 ] || fail "with an unknown video driver the exit status is $status, not 1"
grep -q "^Couldn't initialize SDL: " <<<"$stderr" || fail "no SDL message on stderr: $stderr"

# The base directory is the folder the program is started from, not the one that holds it.
other="$E2E_TMP/other"
mkdir -p "$other"
cp "$BASE/conf_quillmate.xml" "$other/"
run_in "$other"
[ "$status" -eq 1 ] || fail "started elsewhere the skin must not be found (status $status)"
grep -qF "Starting to initialize groups content manager for bookmarks." <<<"$stderr" ||
    fail "the configuration of the starting folder was not read"

# A working directory longer than the front-end's path buffer is refused.
deep="$E2E_TMP"
while [ ${#deep} -le 1100 ]; do deep="$deep/$(printf 'd%.0s' $(seq 1 100))"; done
mkdir -p "$deep"
run_in "$deep"
[ "$status" -eq 1 ] || fail "a working directory of ${#deep} bytes gave status $status, not 1"
grep -qF "*** ERROR: the working directory cannot be read or is longer than 1023 bytes" <<<"$stdout" ||
    fail "no message for the long working directory: $stdout"

# A skin without a keyboard file starts all the same, with a warning on stdout.
nokeys="$E2E_TMP/nokeys"
cp -a "$BASE" "$nokeys"
rm "$nokeys/skin/dusk/osk_quillmate.xml"
(cd "$nokeys" && exec ./quillmate >"$OUT" 2>"$LOG" </dev/null) &
QM_PID=$!
wait_log "Entering Main Loop:" 30
kill "$QM_PID"
wait "$QM_PID" 2>/dev/null || true
QM_PID=""
grep -qxF "error: could not parse osk_quillmate.xml" "$OUT" || fail "no keyboard file message on stdout"
grep -qxF "*** WARNING: osk_quillmate.xml defines 0 layouts; the skin has no on-screen keyboard: rename and new folder are refused" "$OUT" ||
    fail "no warning about the missing keyboard on stdout"

# A full start-up in the bundled installation never opens /dev/mem on the desktop; both clock
# settings (200 MHz at once, then the skin's speed) say so on stdout.
trace="$E2E_TMP/strace.log"
(cd "$BASE" && exec strace -f -o "$trace" -e trace=open,openat ./quillmate >"$OUT" 2>"$LOG" </dev/null) &
QM_PID=$!
wait_log "Entering Main Loop:" 30
# The front-end runs as strace's child: end it first, then strace follows it out.
pkill -TERM -P "$QM_PID" || true
wait "$QM_PID" 2>/dev/null || true
QM_PID=""
if grep -q '/dev/mem' "$trace"; then fail "the desktop build opened /dev/mem"; fi
[ "$(grep -cxF "CPU clock: not a GP2X build, /dev/mem is left alone" "$OUT")" -eq 2 ] ||
    fail "expected the clock line twice on stdout"
echo "start-up: all checks passed"
