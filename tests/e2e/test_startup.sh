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

# A folder without conf_quillmate.xml is no installation: one line says where to start, nothing
# else is tried (no window, no parse errors).
empty="$E2E_TMP/empty"
mkdir -p "$empty"
run_in "$empty"
[ "$status" -eq 1 ] || fail "without a configuration the exit status is $status, not 1"
[ "$stderr" = "no conf_quillmate.xml in $empty: start quillmate in its installation folder" ] ||
    fail "without a configuration stderr is not the one line: $stderr"
[ -z "$stdout" ] || fail "without a configuration stdout is not empty: $stdout"

# SDL that cannot start.
run_in "$BASE" SDL_VIDEODRIVER=nonesuch
[ "$status" -eq 1 ] || fail "with an unknown video driver the exit status is $status, not 1"
grep -q "^Couldn't initialize SDL: " <<<"$stderr" || fail "no SDL message on stderr: $stderr"

# The base directory is the folder the program is started from, not the one that holds it: there
# the configuration names a skin the folder lacks, and the built-in skin stands in for it.
other="$E2E_TMP/other"
mkdir -p "$other"
cp "$BASE/conf_quillmate.xml" "$other/"
(cd "$other" && exec "$QUILLMATE_BIN" >"$OUT" 2>"$LOG" </dev/null) &
QM_PID=$!
wait_log "Entering Main Loop:" 30
kill "$QM_PID"
wait "$QM_PID" 2>/dev/null || true
QM_PID=""
grep -qF "Starting to initialize groups content manager for bookmarks." "$LOG" ||
    fail "the configuration of the starting folder was not read"
grep -qxF "*** ERROR: $other/skin/dusk/skin_quillmate.xml: cannot be read: No such file or directory; the built-in skin is used" "$OUT" ||
    fail "no line naming the skin file that is missing"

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
# An argument the front-end does not know (a launcher's) is ignored with one warning line.
(cd "$BASE" && exec ./quillmate --from-launcher >"$OUT" 2>"$LOG" </dev/null) &
QM_PID=$!
wait_log "Entering Main Loop:" 30
kill "$QM_PID"
set +e
wait "$QM_PID"
status=$?
set -e
QM_PID=""
[ "$status" -eq 0 ] || fail "with an unknown argument and SIGTERM the exit status is $status, not 0"
[ "$(grep -cxF 'quillmate: unknown argument "--from-launcher" is ignored' "$LOG")" -eq 1 ] ||
    fail "no single warning for the unknown argument"

# No display: without DISPLAY and SDL_VIDEODRIVER the desktop build ends with status 1 and says
# what to set, instead of drawing text art in the terminal; with a DISPLAY that cannot be opened
# it does not fall back to text art (SDL 1.2) or to drawing off screen (SDL 2) either.
for display in unset ":987654"; do
    if [ "$display" = unset ]; then
        run_in "$BASE" -u DISPLAY -u SDL_VIDEODRIVER
    else
        run_in "$BASE" -u SDL_VIDEODRIVER DISPLAY="$display"
    fi
    [ "$status" -eq 1 ] || fail "with DISPLAY $display and no SDL_VIDEODRIVER the exit status is $status, not 1"
    # SDL 2 (under sdl12-compat) has no text art: it either fails to start or falls back off screen.
    grep -q "DISPLAY.*SDL_VIDEODRIVER" <<<"$stderr" ||
        { [ "$display" != unset ] && grep -q "^Couldn't initialize SDL: " <<<"$stderr"; } ||
        fail "the message does not name DISPLAY and SDL_VIDEODRIVER: $stderr"
    if grep -q $'\e\[' "$E2E_TMP/run.out"; then fail "text art was drawn with DISPLAY $display"; fi
done

# Both streams in one file, as console start scripts give them: every line whole, in order.
(cd "$BASE" && exec ./quillmate >"$E2E_TMP/both.log" 2>&1 </dev/null) &
QM_PID=$!
LOG="$E2E_TMP/both.log" wait_log "Entering Main Loop:" 30
kill "$QM_PID"
wait "$QM_PID" 2>/dev/null || true
QM_PID=""
[ "$(grep -cF "CPU clock: not a GP2X build, /dev/mem is left alone" "$E2E_TMP/both.log")" -eq 2 ] ||
    fail "the clock line is not in the combined log twice"
[ "$(grep -cxF "CPU clock: not a GP2X build, /dev/mem is left alone" "$E2E_TMP/both.log")" -eq 2 ] ||
    fail "a log line and an output line were cut into each other: $(grep -F "CPU clock" "$E2E_TMP/both.log")"
clock=$(grep -nxF "CPU clock: not a GP2X build, /dev/mem is left alone" "$E2E_TMP/both.log" | tail -n 1 | cut -d: -f1)
entering=$(grep -nxF "Entering Main Loop:" "$E2E_TMP/both.log" | cut -d: -f1)
[ "$clock" -lt "$entering" ] || fail "the skin's clock setting comes after the main loop's entry"

echo "start-up: all checks passed"
