#!/usr/bin/env bash
# The file manager of the bundled installation: "Files" opens the base directory in both panes;
# a file is copied from pane 0 into the folder that pane 1 lists, and both panes then show their own
# folders, the copy in pane 1; there it is renamed on the on-screen keyboard and deleted, all
# through the panes' context menus, and the disk is checked after each step. Each file operation
# closes the context menu.
source "$QUILLMATE_SOURCE_DIR/tests/e2e/lib.sh"

e2e_setup
mkdir -p "$BASE/box"
printf 'a sample\n' >"$BASE/sample.txt"
e2e_start
wait_log "Entering Main Loop:"

SCANNED="Scanning folders for applicable files:"

# count_log of a text that is not there yet: its grep fails, which is no error here.
count_of() { count_log "$1" || true; }
REBUILT="*** REBUILDING Context Menu"

# Moves a selection from index FROM to index TO in a list of COUNT items with Right presses.
select_from_to() {
    local from=$1 to=$2 count=$3
    press_times Right $(((to - from + count) % count))
}

# Waits until a file exists (or, with "!", no longer exists).
wait_disk() {
    local i
    for i in $(seq 1 100); do
        if [ "$1" = "!" ]; then [ ! -e "$2" ] && return 0; else [ -e "$1" ] && return 0; fi
        sleep 0.05
    done
    fail "the disk did not show: $*"
}

# Opens the context menu of the current pane (rebuilt first) and activates its entry N.
context_command() {
    local rebuilt=$1 entry=$2
    wait_count "$REBUILT" "$rebuilt"
    press s
    press_times Right "$entry"
    press c
}

# Answers the next dialog with B ("c").
confirm() {
    wait_count "*** DIALOG MAIN LOOP:" "$1"
    press c
}

# "Files" is the top menu's first entry, and the selection starts there. Counts of log lines are
# taken before each step, so each wait is for what that step writes.
[ "$(items_after "" 1 | head -n 1)" = "Files" ] || fail "the top menu does not start with Files"
scans=$(count_of "$SCANNED")
rebuilt=$(count_of "$REBUILT")
opened=$(count_of "*** INIT - Filemanager - Scan File List")
press c
wait_count "*** INIT - Filemanager - Scan File List" $((opened + 2))
pane0=$(wait_items "*** INIT - Filemanager - Scan File List" $((opened + 1)))
pane1=$(wait_items "*** INIT - Filemanager - Scan File List" $((opened + 2)))
count0=$(printf '%s\n' "$pane0" | wc -l)
count1=$(printf '%s\n' "$pane1" | wc -l)
sample=$(printf '%s\n' "$pane0" | position_of sample.txt) || fail "pane 0 does not list sample.txt: $pane0"
box=$(printf '%s\n' "$pane1" | position_of box) || fail "pane 1 does not list box: $pane1"
wait_count "$REBUILT" $((rebuilt + 1))
scans=$((scans + 2))

# Pane 0 on sample.txt; pane 1 (SELECT switches panes) opens box and selects its "." item.
select_from_to 0 "$sample" "$count0"
press BackSpace
select_from_to 0 "$box" "$count1"
press c
scans=$((scans + 1))
inbox=$(wait_items "$SCANNED" "$scans")
dot=$(printf '%s\n' "$inbox" | position_of .) || fail "box has no \".\" item: $inbox"
select_from_to 0 "$dot" "$(printf '%s\n' "$inbox" | wc -l)"

# Back to pane 0; its context menu's third entry copies into pane 1's selection.
rebuilt=$(count_of "$REBUILT")
dialogs=$(count_of "*** DIALOG MAIN LOOP:")
press BackSpace
context_command $((rebuilt + 1)) 2
rebuilt=$(count_of "$REBUILT")
confirm $((dialogs + 1))
wait_disk "$BASE/box/sample.txt"
[ "$(cat "$BASE/box/sample.txt")" = "a sample" ] || fail "the copy does not hold the original's text"
[ -e "$BASE/sample.txt" ] || fail "the copy took the original away"

# Each pane is listed again on its own folder: pane 0 (the one the command named) on the base
# directory, then pane 1, which lists box, the folder the copy went into, with the copy in it.
scans=$((scans + 2))
own=$(wait_items "$SCANNED" $((scans - 1)))
listing=$(wait_items "$SCANNED" "$scans")
printf '%s\n' "$own" | grep -qxF box || fail "pane 0 no longer lists its own folder: $own"
printf '%s\n' "$own" | grep -qxF sample.txt || fail "pane 0 lost the original: $own"
printf '%s\n' "$listing" | grep -qxF box && fail "pane 1 lists another folder than box: $listing"
count=$(printf '%s\n' "$listing" | wc -l)
copy=$(printf '%s\n' "$listing" | position_of sample.txt) || fail "pane 1 does not list the copy: $listing"
# Pane 1's selection stayed on ".". The file operation closed the context menu (its rebuild for
# pane 0 follows); over to pane 1 (SELECT), select the copy and rename it (second entry) to "memo"
# on the keyboard.
current=$(printf '%s\n' "$listing" | position_of .)
wait_count "$REBUILT" $((rebuilt + 1))
press BackSpace
wait_count "$REBUILT" $((rebuilt + 2))
select_from_to "$current" "$copy" "$count"
context_command $((rebuilt + 2)) 1
rebuilt=$(count_of "$REBUILT")
wait_log "*** RENDERING OSK"
# Layout 0 holds ten keys a row: BACKSPACE is key 19, m 27, e 2, o 8 and DONE 39.
press Down; press_times Right 9; press_times c 10
press Down Left Left c
press Up Up; press_times Left 5; press c
press Down Down; press_times Right 5; press c
press Up Up Right c
press Down Down Down Right c
wait_log "**** ORIGINAL: "
wait_disk "$BASE/box/memo"
wait_disk ! "$BASE/box/sample.txt"
[ "$(cat "$BASE/box/memo")" = "a sample" ] || fail "the renamed file lost its text"
# Paths are composed as text: the folder opened as ".../box/" gives ".../box//memo".
grep -F "**** ORIGINAL: $BASE/box/" "$LOG" | grep -qF "/sample.txt EDITED: $BASE/box//memo" ||
    fail "the rename's log line does not name both paths"

# The selection follows the renamed file; delete it (fifth entry), answering yes.
scans=$((scans + 1))
listing=$(wait_items "$SCANNED" "$scans")
printf '%s\n' "$listing" | grep -qxF memo || fail "pane 1 does not list memo: $listing"
# The rename closed the context menu too.
dialogs=$(count_of "*** DIALOG MAIN LOOP:")
context_command $((rebuilt + 1)) 4
rebuilt=$(count_of "$REBUILT")
confirm $((dialogs + 1))
wait_disk ! "$BASE/box/memo"
[ -d "$BASE/box" ] || fail "the delete took the folder with it"
[ -e "$BASE/sample.txt" ] || fail "the delete took the original"
wait_count "$SCANNED" $((scans + 1))

# After the delete the context menu is closed and the pane has the focus: B acts on the pane's
# selection (a folder item of box, which opens) and not on Delete again.
wait_count "$REBUILT" $((rebuilt + 1))
caught=$(count_of "*** CAUGHT - FT_ContextCommand")
opened=$(count_of "*** INIT - Filemanager - Scan File List")
press c
wait_count "*** INIT - Filemanager - Scan File List" $((opened + 1))
[ "$(count_of "*** CAUGHT - FT_ContextCommand")" = "$caught" ] || fail "B acted on the context menu again"
[ "$(count_of "*** DIALOG MAIN LOOP:")" = $((dialogs + 1)) ] || fail "a second question was asked"
kill -0 "$QM_PID" 2>/dev/null || fail "quillmate ended during the file operations"
echo "copied, renamed and deleted a file in the file manager"
