# Shared ground of the end-to-end tests: the real quillmate binary in a laid-out installation in a
# temporary base directory, on a private Xvfb display, driven with xdotool.
# Usage: source this file, then e2e_setup; e2e_start; wait_log ...; press ...
set -euo pipefail

: "${QUILLMATE_BIN:?QUILLMATE_BIN must name the quillmate binary}"
: "${QUILLMATE_SOURCE_DIR:?QUILLMATE_SOURCE_DIR must name the source tree}"

E2E_TMP=""
BASE=""
LOG=""
OUT=""
QM_PID=""
XVFB_PID=""

fail() {
    echo "FAIL: $*" >&2
    if [ -n "$LOG" ] && [ -f "$LOG" ]; then
        echo "---- last lines of the log (stderr) ----" >&2
        tail -n 40 "$LOG" >&2 || true
    fi
    if [ -n "$OUT" ] && [ -f "$OUT" ]; then
        echo "---- last lines of the output (stdout) ----" >&2
        tail -n 20 "$OUT" >&2 || true
    fi
    exit 1
}

# Whether the process PID still runs (an ended child that was not waited for yet does not).
running() {
    local state
    state=$(awk '{ print $3 }' "/proc/$1/stat" 2>/dev/null) || return 1
    [ -n "$state" ] && [ "$state" != Z ]
}

e2e_cleanup() {
    local status=$?
    # The front-end goes before its display: SDL 2 (under sdl12-compat) that loses the X server
    # while it still draws spins in its exit handler instead of ending.
    if [ -n "$QM_PID" ]; then
        kill "$QM_PID" 2>/dev/null || true
        local _
        for _ in $(seq 1 50); do
            running "$QM_PID" || break
            sleep 0.1
        done
        kill -KILL "$QM_PID" 2>/dev/null || true
        wait "$QM_PID" 2>/dev/null || true
    fi
    if [ -n "$XVFB_PID" ]; then kill "$XVFB_PID" 2>/dev/null || true; fi
    if [ -n "$XVFB_PID" ]; then wait "$XVFB_PID" 2>/dev/null || true; fi
    if [ -n "$E2E_TMP" ] && [ -z "${E2E_KEEP:-}" ]; then rm -rf "$E2E_TMP"; fi
    exit "$status"
}

# Lays out the bundled installation in $BASE and starts a private X display.
e2e_setup() {
    # No sound card is needed, and ALSA is kept from complaining about its absence.
    export SDL_AUDIODRIVER=dummy
    E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/quillmate-e2e-XXXXXX")
    trap e2e_cleanup EXIT
    BASE="$E2E_TMP/base"
    LOG="$E2E_TMP/stderr.log"
    OUT="$E2E_TMP/stdout.log"
    if [ -n "${QUILLMATE_E2E_ARCHIVE:-}" ]; then
        # The installation users take away (make dist), unpacked and moved: it runs where it is put.
        tar -xzf "$QUILLMATE_E2E_ARCHIVE" -C "$E2E_TMP" || fail "cannot unpack $QUILLMATE_E2E_ARCHIVE"
        mv "$E2E_TMP/quillmate" "$BASE"
        QUILLMATE_BIN=$BASE/quillmate
        if [ -n "${QUILLMATE_E2E_EMULATOR:-}" ]; then
            # A program of another processor (an ARM archive) runs under its emulator: ./quillmate
            # starts it there, also when the return script starts it again after a program.
            mv "$BASE/quillmate" "$BASE/quillmate.target"
            printf '#!/bin/sh\nexec %s "$(dirname "$0")/quillmate.target" "$@"\n' "$QUILLMATE_E2E_EMULATOR" >"$BASE/quillmate"
            chmod 755 "$BASE/quillmate"
        fi
    else
        "$QUILLMATE_SOURCE_DIR/scripts/layout.sh" "$QUILLMATE_BIN" "$BASE" >/dev/null || fail "layout.sh failed"
    fi

    local display_file="$E2E_TMP/display"
    # -noreset: an X server resets when its last client goes, and refuses connections while it
    # does. The probes below and a front-end replaced by a launched program are such last clients.
    Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp -noreset 3>"$display_file" >"$E2E_TMP/xvfb.log" 2>&1 &
    XVFB_PID=$!
    local i
    for i in $(seq 1 100); do
        [ -s "$display_file" ] && break
        sleep 0.1
    done
    [ -s "$display_file" ] || fail "Xvfb did not start"
    export DISPLAY=":$(head -n 1 "$display_file")"
    for i in $(seq 1 100); do
        xdotool getmouselocation >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    fail "Xvfb display $DISPLAY does not answer"
}

# Starts the front-end in $BASE: stdout to $OUT, stderr to $LOG. Extra arguments go before the
# binary as environment assignments, e.g. e2e_start SDL_VIDEODRIVER=x11.
e2e_start() {
    (cd "$BASE" && exec env "$@" ./quillmate >"$OUT" 2>"$LOG") &
    QM_PID=$!
    if [ -n "${QUILLMATE_E2E_SDL_DIR:-}" ]; then check_sdl_library "$QM_PID"; fi
    if [ -n "${QUILLMATE_E2E_EMULATOR:-}" ]; then check_emulated "$QM_PID"; fi
}

# With QUILLMATE_E2E_EMULATOR the front-end must run in the emulator, never as a program of this
# machine by mistake. A process that ends before it gets there leaves nothing to check.
check_emulated() {
    local pid=$1 emulator program="" _
    emulator=$(readlink -f "$QUILLMATE_E2E_EMULATOR")
    for _ in $(seq 1 200); do
        program=$(readlink -f "/proc/$pid/exe" 2>/dev/null) || return 0
        [ "$program" = "$emulator" ] && return 0
        sleep 0.05
    done
    fail "quillmate does not run in $emulator but as ${program:-nothing}"
}

# The folders of the SDL 1.2 and SDL 2 libraries that the process PID has loaded, a line each
# ("libSDL-1.2 FILE", "libSDL2 FILE"); nothing while it has loaded neither (or is gone).
sdl_libraries() {
    awk '$6 ~ /\/libSDL-1\.2\.so/ { print "libSDL-1.2", $6 } $6 ~ /\/libSDL2-2\.0\.so/ { print "libSDL2", $6 }' \
        "/proc/$1/maps" 2>/dev/null | sort -u || true
}

# In the sdl12-compat leg (QUILLMATE_E2E_SDL_DIR names the folder of sdl12-compat's libSDL-1.2.so.0)
# the front-end must run on that library over SDL 2, never on classic SDL by mistake. A process
# that ends before it has loaded SDL leaves nothing to check.
check_sdl_library() {
    local pid=$1 libraries="" compat file _
    compat=$(cd "$QUILLMATE_E2E_SDL_DIR" && pwd -P) || fail "no folder $QUILLMATE_E2E_SDL_DIR"
    for _ in $(seq 1 200); do
        libraries=$(sdl_libraries "$pid")
        while read -r kind file; do
            [ "$kind" = libSDL-1.2 ] || continue
            case $file in
                "$compat"/*) ;;
                *) fail "quillmate runs on $file, not on sdl12-compat in $compat" ;;
            esac
        done <<<"$libraries"
        # sdl12-compat loads SDL 2 as it starts, just after itself.
        if grep -q '^libSDL-1.2 ' <<<"$libraries" && grep -q '^libSDL2 ' <<<"$libraries"; then return 0; fi
        kill -0 "$pid" 2>/dev/null || return 0
        sleep 0.05
    done
    fail "quillmate did not load sdl12-compat and SDL 2 within 10 s: ${libraries:-no SDL library}"
}

# Both streams, as one text.
e2e_output() { cat "$LOG" "$OUT" 2>/dev/null; }

count_log() { { e2e_output | grep -oF -- "$1" || true; } | wc -l; }

# Waits until the output holds TEXT at least COUNT times (default 1) within SECONDS (default 20).
wait_count() {
    local text=$1 count=$2 seconds=${3:-20}
    local deadline=$((SECONDS + seconds))
    while [ "$SECONDS" -le "$deadline" ]; do
        [ "$(count_log "$text")" -ge "$count" ] && return 0
        if [ -n "$QM_PID" ] && ! kill -0 "$QM_PID" 2>/dev/null; then
            [ "$(count_log "$text")" -ge "$count" ] && return 0
            fail "quillmate ended before \"$text\" appeared $count time(s)"
        fi
        sleep 0.05
    done
    fail "timed out after ${seconds}s waiting for \"$text\" ($count time(s))"
}

wait_log() { wait_count "$1" 1 "${2:-20}"; }

# The front-end's window: the visible 320x240 window named Quillmate.
quillmate_window() {
    local w
    for w in $(xdotool search --onlyvisible --name '^Quillmate$' 2>/dev/null); do
        echo "$w"
        return 0
    done
    return 1
}

# Presses keys (xdotool key names: c, x, s, Right, BackSpace, ctrl+c...) in the front-end's window.
press() {
    local w="" i
    for i in $(seq 1 100); do
        w=$(quillmate_window) && break
        sleep 0.1
    done
    [ -n "$w" ] || fail "no Quillmate window to press keys in"
    xdotool windowfocus "$w" 2>/dev/null || true
    xdotool key --delay 80 "$@"
}

# Opens the group titled TITLE from the top menu, where it stands after the configuration's
# commands and the groups before it, and waits until the group layer has the control. Counts the
# openings in the log: the Nth opening of a run waits for the Nth such line.
open_group() {
    local title=$1 conf="$BASE/conf_quillmate.xml" groups commands keys=() _
    groups=$(xmllint --xpath "count(/quillmate/group[normalize-space(title)='$title']/preceding-sibling::group)" "$conf")
    commands=$(xmllint --xpath "count(/quillmate/command)" "$conf")
    for _ in $(seq 1 $((commands + groups))); do keys+=(Right); done
    local opened
    opened=$(count_log "Control returned to menu - current state: 2")
    press "${keys[@]}" c
    wait_count "Control returned to menu - current state: 2" $((opened + 1))
}

# Screenshot of the front-end's 320x240 window, wherever it was placed: classic SDL opens it at
# the screen's top-left corner (there is no window manager), SDL 2 in the middle.
screenshot() {
    local w x=0 y=0
    if w=$(quillmate_window); then
        read -r x y < <(xdotool getwindowgeometry "$w" 2>/dev/null |
            awk '/Position:/ { split($2, p, ","); print p[1], p[2] }') || true
    fi
    /usr/bin/import -window root "$E2E_TMP/root.png"
    /usr/bin/convert "$E2E_TMP/root.png" -crop "320x240+${x:-0}+${y:-0}" +repage "$1"
}

# Number of distinct colours in an image.
colours() { /usr/bin/convert "$1" -format %k info:; }

# The number of pixels that differ between two screenshots below the frame-rate text, which
# changes every frame.
changed_pixels() {
    /usr/bin/convert "$1" -crop 320x220+0+20 +repage "$E2E_TMP/cut1.png"
    /usr/bin/convert "$2" -crop 320x220+0+20 +repage "$E2E_TMP/cut2.png"
    /usr/bin/compare -metric AE "$E2E_TMP/cut1.png" "$E2E_TMP/cut2.png" null: 2>&1 | cut -d' ' -f1 || true
}

# Waits until the screen stands still below the frame-rate text (the start-up cross-fade and any
# slide are over) and leaves its screenshot in FILE.
wait_steady() {
    local file=$1 _
    screenshot "$file"
    for _ in $(seq 1 40); do
        sleep 0.25
        screenshot "$E2E_TMP/steady.png"
        if [ "$(changed_pixels "$file" "$E2E_TMP/steady.png")" -lt 50 ]; then return 0; fi
        cp "$E2E_TMP/steady.png" "$file"
    done
    fail "the screen never settled"
}

# The items of the first rendering after the Nth line that holds TEXT, one a line; nothing until
# that rendering is complete.
items_after() {
    awk -v after="$1" -v nth="$2" '
        !on { if (index($0, after) && ++seen == nth) on = 1; next }
        $0 == "Rendering Contents..." { inside = 1; next }
        inside && $0 == "...Finished Rendering Contents" { done = 1; exit }
        inside && item { items[n++] = $0; item = 0; next }
        inside && /^\*\*\* [0-9]+$/ { item = 1 }
        END { if (done) for (i = 0; i < n; i++) print items[i] }
    ' "$LOG"
}

# Waits for that rendering and prints its items.
wait_items() {
    local i listed
    for i in $(seq 1 200); do
        listed=$(items_after "$1" "$2")
        if [ -n "$listed" ]; then
            printf '%s\n' "$listed"
            return 0
        fi
        sleep 0.05
    done
    fail "no rendering after \"$1\" ($2)"
}

# Position (from 0) of NAME among the items given on stdin.
position_of() {
    local found
    found=$(grep -nxF -- "$1" | head -n 1 | cut -d: -f1)
    [ -n "$found" ] || return 1
    echo $((found - 1))
}

# Presses KEY N times (nothing for 0).
press_times() {
    local key=$1 times=$2 keys=() i
    [ "$times" -gt 0 ] || return 0
    for i in $(seq 1 "$times"); do keys+=("$key"); done
    press "${keys[@]}"
}
