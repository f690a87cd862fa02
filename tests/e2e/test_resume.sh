#!/usr/bin/env bash
# Coming back where the user was, through the real return script: a game launched from the Games
# listing, the same game from the Recent listing (with the Games bookmark's own action, the only
# one for games), and a script launched from the file manager. After each return the front-end
# shows the same place, so one press (B) launches the same file again; its start-up log is the
# first start's but for the one line that says what was resumed.
source "$QUILLMATE_SOURCE_DIR/tests/e2e/lib.sh"

e2e_setup
grep -q "<resume>1</resume>" "$BASE/conf_quillmate.xml" || fail "the bundled configuration does not resume"
SCANNED="Scanning folders for applicable files:"
START="Entering Main Loop:"
OPENED="Control returned to menu - current state: 2"
count_of() { count_log "$1" || true; }

e2e_start
wait_log "$START" 30

# The Nth command line's file name.
launched_file() { grep -F "command: " "$LOG" | sed -n "${1}p" | sed 's/.*\/\([^/]*\)"$/\1/'; }

# Waits for the Nth launch to come back; the front-end is then started anew for the (N+1)th time.
come_back() {
    wait_count "command: " "$1" 20
    wait_count "Returning..." "$1" 30
    wait_count "$START" $(($1 + 1)) 30
    grep -qF "Error - execl(" "$LOG" && fail "a launch failed"
    return 0
}

# The lines of the Nth start-up: from the end of what ran before it (the start of the log, or the
# (N-1)th command line) to its "Entering Main Loop:".
startup_lines() {
    awk -v nth="$1" '
        BEGIN { starts = 1; on = (nth == 1) }
        index($0, "command: ") == 1 { commands++; if (commands == nth - 1) { on = 1; next } }
        on { print }
        on && $0 == "Entering Main Loop:" { exit }
    ' "$LOG"
}

# 1. Games (the top menu's third entry), then a game two to the right of the first.
press Right Right c
wait_log "$OPENED"
press Right Right
press c
come_back 1
game=$(launched_file 1)
[[ "$game" == *.gpe ]] || fail "the first launch was no game: $game"
resumed="*** RESUMED: the group \"Games\", bookmark \"Games\", \"$game\""
grep -qxF "$resumed" "$LOG" || fail "no line \"$resumed\""
# The start-up log is the first one's, but for the one line.
diff <(startup_lines 1) <(startup_lines 2 | grep -vxF "$resumed") >"$E2E_TMP/startup.diff" ||
    fail "the resumed start-up logs more than its line: $(cat "$E2E_TMP/startup.diff")"
[ "$(startup_lines 2 | grep -c '^\*\*\* RESUMED')" -eq 1 ] || fail "not one resume line"

# One press launches the same game again.
press c
come_back 2
[ "$(launched_file 2)" = "$game" ] || fail "B after the return launched $(launched_file 2), not $game"

# 2. Back to the top menu (on Games), two to the right: Recent, whose first entry is the game.
opened=$(count_of "$OPENED")
press x
press Right Right c
wait_count "$OPENED" $((opened + 1))
press c
come_back 3
[ "$(launched_file 3)" = "$game" ] || fail "Recent's first entry launched $(launched_file 3), not $game"
grep -qxF "*** RESUMED: the group \"Recent\", bookmark \"Recent\", \"$game\"" "$LOG" ||
    fail "the Recent listing was not resumed: $(grep -F 'RESUMED' "$LOG" | tail -n 1)"

# 3. The file manager: Files is four to the left of Recent; pane 0 opens apps and launches hello.sh.
opened=$(count_of "*** INIT - Filemanager - Scan File List")
press x
press Left Left Left Left c
wait_count "*** INIT - Filemanager - Scan File List" $((opened + 2))
pane0=$(wait_items "*** INIT - Filemanager - Scan File List" $((opened + 1)))
apps=$(printf '%s\n' "$pane0" | position_of apps) || fail "the base directory has no apps: $pane0"
scans=$(count_of "$SCANNED")
press_times Right "$apps"
press c
wait_count "$SCANNED" $((scans + 1))
listed=$(wait_items "$SCANNED" $((scans + 1)))
hello=$(printf '%s\n' "$listed" | position_of hello.sh) || fail "apps has no hello.sh: $listed"
press_times Right "$hello"
press c
come_back 4
[ "$(launched_file 4)" = hello.sh ] || fail "the file manager launched $(launched_file 4)"
line=$(grep -F "*** RESUMED: the file manager on " "$LOG" | tail -n 1)
[[ "$line" == *"/apps/\" at \"hello.sh\" and \""*"\", pane 0" ]] || fail "the file manager was not resumed: $line"
press c
come_back 5
[ "$(launched_file 5)" = hello.sh ] || fail "B after the return launched $(launched_file 5), not hello.sh"

# The state files lie in the installation, whole.
for file in resume recent; do
    [ -f "$BASE/state/$file.txt" ] || fail "no state/$file.txt"
    [ ! -e "$BASE/state/$file.txt.new" ] || fail "a temporary file is left beside state/$file.txt"
done
head -n 1 "$BASE/state/recent.txt" | grep -qxF "quillmate recent 1" || fail "state/recent.txt is not the recent list"
