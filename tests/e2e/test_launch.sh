#!/usr/bin/env bash
# Launching a program from a Bookmark listing through the return script: the program runs, the
# script says "Returning..." and starts the front-end again in the same process.
source "$QUILLMATE_SOURCE_DIR/tests/e2e/lib.sh"

e2e_setup
CONF="$BASE/conf_quillmate.xml"
[ -f "$CONF" ] || fail "the installation has no conf_quillmate.xml"
[ -x "$BASE/helper/return.sh" ] || fail "the installation's helper/return.sh is not executable"

xpath() { xmllint --xpath "$1" "$CONF" 2>/dev/null; }

# Where the entries stand: the top menu lists the commands, then the groups; the group layer lists
# the Group's commands, the menu's own commands, then the bookmarks; a Bookmark listing its commands,
# then its files in the order the folder yields them.
group_pos=$(xpath "count(/quillmate/group[normalize-space(title)='Applications']/preceding-sibling::group)")
[ "$(xpath "count(/quillmate/group[normalize-space(title)='Applications'])")" -ge 1 ] ||
    fail "the configuration has no Applications group"
top_index=$(($(xpath "count(/quillmate/command)") + group_pos))
app="/quillmate/group[normalize-space(title)='Applications'][1]"
programs_pos=$(xpath "count($app/bookmark[normalize-space(name)='Programs'][1]/preceding-sibling::bookmark)")
preferred=$(xpath "string($app/preferred)")
preferred_pos=$(xpath "count($app/bookmark[name='$preferred'][1]/preceding-sibling::bookmark)")
[ "$(xpath "count($app/bookmark[name='$preferred'])")" -ge 1 ] || preferred_pos=0
extensions=$(xpath "string($app/bookmark[normalize-space(name)='Programs'][1]/extensions)")
commands=$(xpath "count($app/bookmark[normalize-space(name)='Programs'][1]/command)")
file_pos=$(python3 - "$BASE/apps" "$extensions" <<'EOF'
import os, sys
folder, extensions = sys.argv[1], sys.argv[2]
def files(path):
    names = []
    for name in os.listdir(path):  # readdir order, as the scan reads it
        full = os.path.join(path, name)
        if os.path.isfile(full) and '.' in name and name.rsplit('.', 1)[1] in extensions:
            names.append(name)
    return names
listed = files(folder)
for name in os.listdir(folder):
    if os.path.isdir(os.path.join(folder, name)):
        listed += files(os.path.join(folder, name))
print(listed.index('hello.sh') if 'hello.sh' in listed else -1)
EOF
)
[ "$file_pos" -ge 0 ] || fail "hello.sh is not listed by the Programs bookmark"

# moves N: N presses of Right (or of Left when N is negative).
moves() {
    local n=$1 key=Right
    if [ "$n" -lt 0 ]; then n=$((-n)); key=Left; fi
    if [ "$n" -gt 0 ]; then press $(for _ in $(seq 1 "$n"); do echo "$key"; done); fi
}

e2e_start
wait_log "Entering Main Loop:" 30

# Open the Applications group.
moves "$top_index"
press c
wait_log "Control returned to menu - current state: 2"

# The group opens on its preferred Bookmark; open Programs if that is another one.
if [ "$programs_pos" -ne "$preferred_pos" ]; then
    press BackSpace
    moves $((programs_pos - preferred_pos))
    opened=$(count_log "Control returned to menu - current state: 2")
    press c
    wait_count "Control returned to menu - current state: 2" $((opened + 1))
fi

# Launch hello.sh.
moves $((commands + file_pos))
press c
wait_log "command: " 20
launched=$(grep -F "command: " "$LOG" | head -n 1)
[[ "$launched" == *'hello.sh"' ]] || fail "the command line does not run hello.sh: $launched"
wait_log "Returning..." 30
grep -qxF "Returning..." "$OUT" || fail "\"Returning...\" is not a line of the standard output"
wait_count "Entering Main Loop:" 2 30

# The order in the log: the first start, the command, then the second start.
command_line=$(grep -nF "command: " "$LOG" | head -n 1 | cut -d: -f1)
second_start=$(grep -nF "Entering Main Loop:" "$LOG" | sed -n 2p | cut -d: -f1)
[ "$command_line" -lt "$second_start" ] || fail "the front-end started again before the command was logged"
if grep -qF "Error - execl(" "$LOG"; then fail "a launch failed"; fi

# The process that started again is the same one (exec all the way), still running.
kill -0 "$QM_PID" 2>/dev/null || fail "the front-end did not keep running after it started again"
# lib.sh's cleanup stops it by its process id.
