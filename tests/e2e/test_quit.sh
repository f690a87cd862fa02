#!/usr/bin/env bash
# Quitting from outside: a console's shutdown sends SIGTERM (then, after a while, SIGKILL), the
# terminal's Ctrl+C sends SIGINT, the desktop has Escape. Whatever the front-end is doing then (a
# question on screen, a name half typed, a long scan), it answers no, lets the name go, gives way,
# and ends with status 0.
source "$QUILLMATE_SOURCE_DIR/tests/e2e/lib.sh"

e2e_setup
REBUILT="*** REBUILDING Context Menu"

# Sends SIGNAL to the front-end and waits (at most 30 s) for it to end; sets $status and
# $took (whole seconds from the signal to the end).
end_with() {
    local signal=$1 start=$SECONDS _
    kill "-$signal" "$QM_PID"
    for _ in $(seq 1 600); do
        running "$QM_PID" || break
        sleep 0.05
    done
    took=$((SECONDS - start))
    running "$QM_PID" && fail "SIG$signal did not end the front-end within 30 s"
    set +e
    wait "$QM_PID"
    status=$?
    set -e
    QM_PID=""
}

# Waits (at most 10 s) for the front-end to end by itself; sets $status.
wait_end() {
    local _
    for _ in $(seq 1 200); do
        running "$QM_PID" || break
        sleep 0.05
    done
    running "$QM_PID" && fail "$1 did not end the front-end"
    set +e
    wait "$QM_PID"
    status=$?
    set -e
    QM_PID=""
}

start_fresh() {
    e2e_start
    wait_log "Entering Main Loop:" 60
}

# The file manager from the top menu's first entry (Files), with "documents" selected: the
# listing is sorted ("..", ".", apps, documents, ...).
open_documents() {
    local rebuilt
    rebuilt=$(count_log "$REBUILT")
    press c
    wait_count "$REBUILT" $((rebuilt + 1)) 30
    press Down Down Down
}

# SIGTERM while "Delete .../documents?" is on screen: no, nothing deleted, status 0.
start_fresh
open_documents
press s Down Down Down Down c
wait_log "*** DIALOG MAIN LOOP:" 30
grep -qxF "ID:FM_DELT" "$LOG" || fail "the question on screen is not Delete's"
end_with TERM
[ "$status" -eq 0 ] || fail "SIGTERM during a dialog ended the front-end with status $status, not 0"
[ -d "$BASE/documents/" ] && [ -e "$BASE/documents/welcome.txt" ] || fail "documents went although the question was not answered yes"

# SIGTERM while renaming on the keyboard, one letter typed: the name stays as it was.
start_fresh
open_documents
press s Down c
wait_log "OSK Main Loop:" 30
press c
end_with TERM
[ "$status" -eq 0 ] || fail "SIGTERM on the keyboard ended the front-end with status $status, not 0"
[ -d "$BASE/documents" ] || fail "documents was renamed"
[ "$(find "$BASE" -maxdepth 1 -name 'documents?*' | wc -l)" -eq 0 ] || fail "the half-typed name was put in place"

# Ctrl+C in the window on "Delete .../documents?" is a quit request, not the yes of its c: nothing
# is deleted and the front-end ends with status 0.
start_fresh
open_documents
press s Down Down Down Down c
wait_log "*** DIALOG MAIN LOOP:" 30
press ctrl+c
wait_end "Ctrl+C during a dialog"
[ "$status" -eq 0 ] || fail "Ctrl+C during a dialog ended the front-end with status $status, not 0"
[ -d "$BASE/documents/" ] && [ -e "$BASE/documents/welcome.txt" ] || fail "Ctrl+C on the question deleted documents"
grep -qF "*** CANCEL DELETE FILE" "$LOG" || fail "Ctrl+C did not answer the question no"

# Ctrl+C on the keyboard, one letter typed: the name is let go, and the front-end ends with 0.
start_fresh
open_documents
press s Down c
wait_log "OSK Main Loop:" 30
press c
press ctrl+c
wait_end "Ctrl+C on the keyboard"
[ "$status" -eq 0 ] || fail "Ctrl+C on the keyboard ended the front-end with status $status, not 0"
[ -d "$BASE/documents" ] || fail "Ctrl+C on the keyboard renamed documents"
[ "$(find "$BASE" -maxdepth 1 -name 'documents?*' | wc -l)" -eq 0 ] || fail "the half-typed name was put in place"

# After a question answered no, SIGINT (Ctrl+C in the terminal) at rest still ends it.
start_fresh
open_documents
press s Down Down Down Down c
wait_log "*** DIALOG MAIN LOOP:" 30
press x
wait_log "*** FINISHED - FT_ContextCommand" 30
end_with INT
[ "$status" -eq 0 ] || fail "SIGINT after a dialog gave status $status, not 0"

# Escape on the desktop quits at once, on the Games group, without opening it.
start_fresh
press Right Right Escape
for _ in $(seq 1 200); do running "$QM_PID" || break; sleep 0.05; done
running "$QM_PID" && fail "Escape did not end the front-end"
set +e
wait "$QM_PID"
status=$?
set -e
QM_PID=""
[ "$status" -eq 0 ] || fail "Escape ended the front-end with status $status, not 0"
if grep -qF "Scanning folders for applicable files:" "$LOG"; then fail "Escape activated the selected group"; fi

# SIGTERM while a Games folder of 12,000 games, each with a large picture of its own beside it,
# is listed and drawn: the scan reads no picture, so it may be over by then; the pictures are
# decoded a few at a time as they are drawn. Either way the front-end ends at once, with status 0.
python3 - "$BASE/games" <<'PY'
import os, struct, sys, zlib
folder = sys.argv[1]
w = h = 500
def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
rows = b"".join(b"\0" + os.urandom(w * 4) for _ in range(h))
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(rows, 1)) + chunk(b"IEND", b"")
with open(folder + "/picture", "wb") as f:
    f.write(png)
for i in range(12000):
    with open(f"{folder}/g{i:05d}.gpe", "w") as f:
        f.write("game\n")
    os.link(folder + "/picture", f"{folder}/g{i:05d}.png")
PY
start_fresh
press Right Right c
wait_log "Scanning folders for applicable files:" 30 || fail "the scan of the games did not start"
end_with TERM
[ "$status" -eq 0 ] || fail "SIGTERM during a listing gave status $status, not 0"
listed=$(grep -cE '^g[0-9]{5}\.gpe$' "$LOG" || true)
decoded=$(grep -cF '*** x: 500 y: 500' "$LOG" || true)
echo "SIGTERM during the listing: ended after about ${took} s, $listed of 12000 games listed, $decoded pictures decoded"
[ "$decoded" -lt 12000 ] || fail "every picture was decoded, not only those drawn"

echo "quit: all checks passed"
