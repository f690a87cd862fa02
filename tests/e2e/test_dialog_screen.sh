#!/usr/bin/env bash
# After a dialog the screen is what it was before: in the file manager of the bundled
# installation the delete command's dialog is opened from the context menu and answered no
# ("x"), which closes the context menu as every file operation does, and the still screen is
# compared with the one before.
source "$QUILLMATE_SOURCE_DIR/tests/e2e/lib.sh"

e2e_setup
e2e_start
wait_log "Entering Main Loop:"
wait_log "*** ADDING COMMAND: Settings"  # the first pass fills the context menu with the top menu's options

REBUILT="*** REBUILDING Context Menu"
DIALOG="*** DIALOG MAIN LOOP:"

# "Files", the top menu's first entry, opens the file manager; its panes have a context menu.
rebuilt=$(count_log "$REBUILT" || true)
press c
wait_count "$REBUILT" $((rebuilt + 1))

# One round: the still screen, the dialog of the context menu's fifth entry (delete) answered no,
# which closes the context menu, and the still screen again. The background's slideshow may change its
# picture during a round, so a second round is taken before a difference counts.
round() {
    local dialogs
    wait_steady "$E2E_TMP/before.png"
    dialogs=$(count_log "$DIALOG" || true)
    press s Right Right Right Right c
    wait_count "$DIALOG" $((dialogs + 1))
    press x
    wait_steady "$E2E_TMP/after.png"
    changed=$(changed_pixels "$E2E_TMP/before.png" "$E2E_TMP/after.png")
}

round
first=$changed
if [ "$first" -ge 50 ]; then
    round
    [ "$changed" -lt 50 ] || fail "the screen after a dialog differs in $first and then $changed pixels from before it"
fi
kill -0 "$QM_PID" 2>/dev/null || fail "quillmate ended"
echo "the screen after a dialog is the screen before it"
