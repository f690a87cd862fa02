#!/usr/bin/env bash
# An installation whose configuration names its folders relative to the base directory (the one
# make dist packs) runs wherever it is put: laid out in one folder and moved to another, its
# Games group lists the sample games and a game launched from it returns to the front-end. Run on
# the archive itself (QUILLMATE_E2E_ARCHIVE), it also holds no path of the machine that made it.
source "$QUILLMATE_SOURCE_DIR/tests/e2e/lib.sh"

e2e_setup
if [ -n "${QUILLMATE_E2E_ARCHIVE:-}" ]; then
    leaks=$(grep -rlaF -- "$QUILLMATE_SOURCE_DIR" "$BASE" || true)
    [ -z "$leaks" ] || fail "the archive names the source tree $QUILLMATE_SOURCE_DIR in: $leaks"
else
    rm -rf "$BASE"
    "$QUILLMATE_SOURCE_DIR/scripts/layout.sh" --relative "$QUILLMATE_BIN" "$E2E_TMP/first place" >/dev/null ||
        fail "layout.sh --relative failed"
    mv "$E2E_TMP/first place" "$BASE"
fi
CONF="$BASE/conf_quillmate.xml"
xpath() { xmllint --xpath "$1" "$CONF" 2>/dev/null; }
for field in "//bookmark/path" "//action/execpath" "//command[id='FMGR']/data"; do
    for i in $(seq 1 "$(xpath "count($field)")"); do
        value=$(xpath "string(($field)[$i])")
        case $value in /*) fail "$field holds the absolute path $value" ;; esac
    done
done

e2e_start
wait_log "Entering Main Loop:" 30

open_group Games
wait_log "Scanning folders for applicable files:"
wait_log "Star Runner.gpe"

# The Games bookmark has no commands of its own: its first item is a game, run through the return
# script in the relative execpath.
[ "$(xpath "count(//group[normalize-space(title)='Games']//bookmark[1]/command)")" -eq 0 ] ||
    fail "the Games bookmark lists commands first"
press c
wait_log "command: " 20
wait_log "Returning..." 30
wait_count "Entering Main Loop:" 2 30
if grep -qF "Error - chdir(" "$LOG"; then fail "a folder of the installation was not found: $(grep -F "Error - chdir(" "$LOG")"; fi
if grep -qF "Error - execl(" "$LOG"; then fail "the launch failed"; fi
grep -q "(a sample game) is running" "$OUT" || fail "no sample game ran"
echo "moved installation: the Games group lists its games and a game returns"
