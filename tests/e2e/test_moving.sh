#!/usr/bin/env bash
# Moving through thousands, as a user with a real collection does: in a file manager pane of 5,000
# files, Up on the first entry wraps to the last and the list is at rest half a second later; START
# (Return) shows the letter grid over the pane and X takes it away with the selection where it
# was; B on a file no Action takes shows a dialog saying so.
source "$QUILLMATE_SOURCE_DIR/tests/e2e/lib.sh"

e2e_setup
# "aaa_many" sorts first among the base directory's folders: the third entry, after ".." and ".".
mkdir -p "$BASE/aaa_many"
(
    cd "$BASE/aaa_many"
    for i in $(seq 1000 1137); do : >"$i.zzz"; done
    for letter in a b c d e f g h i j k l m n o p q r s t u v w x y z; do
        for i in $(seq 1000 1186); do : >"$letter$i.zzz"; done
    done
)
[ "$(ls "$BASE/aaa_many" | wc -l)" -eq 5000 ] || fail "the folder does not hold 5,000 files"
# Pixels that differ in the left pane (its panel and header) between two screenshots: the
# background's slideshow changes the rest of the screen every 15 seconds.
pane_changed() {
    /usr/bin/convert "$1" -crop 154x184+4+24 +repage "$E2E_TMP/pane1.png"
    /usr/bin/convert "$2" -crop 154x184+4+24 +repage "$E2E_TMP/pane2.png"
    /usr/bin/compare -metric AE "$E2E_TMP/pane1.png" "$E2E_TMP/pane2.png" null: 2>&1 | cut -d' ' -f1 || true
}

e2e_start
wait_log "Entering Main Loop:"
wait_steady "$E2E_TMP/home.png"

FINISHED="...Finished Rendering Contents"
before=$(count_log "$FINISHED")
press c
wait_count "$FINISHED" $((before + 2))
wait_steady "$E2E_TMP/files.png"
before=$(count_log "$FINISHED")
press Down Down c
wait_count "$FINISHED" $((before + 1)) 60
wait_log "*** 5001" 60
wait_steady "$E2E_TMP/first.png"

# The wrap: at rest within half a second of the press.
press Up
sleep 0.5
screenshot "$E2E_TMP/wrapped.png"
sleep 0.4
screenshot "$E2E_TMP/later.png"
moved=$(pane_changed "$E2E_TMP/first.png" "$E2E_TMP/wrapped.png")
still=$(pane_changed "$E2E_TMP/wrapped.png" "$E2E_TMP/later.png")
[ "$moved" -gt 1000 ] || fail "the wrap changed only $moved pixels: the list did not move"
[ "$still" -lt 50 ] || fail "$still pixels still changed half a second after the wrap: the list was still scrolling"

# The letter jump: the grid shows while choosing; X closes it and puts the selection back.
press Return
wait_steady "$E2E_TMP/grid.png"
shown=$(pane_changed "$E2E_TMP/later.png" "$E2E_TMP/grid.png")
[ "$shown" -gt 1000 ] || fail "START showed no letter grid ($shown pixels changed)"
press Right
wait_steady "$E2E_TMP/grid_next.png"
[ "$(pane_changed "$E2E_TMP/grid.png" "$E2E_TMP/grid_next.png")" -gt 50 ] || fail "Right chose no other initial"
press x
wait_steady "$E2E_TMP/closed.png"
back=$(pane_changed "$E2E_TMP/later.png" "$E2E_TMP/closed.png")
[ "$back" -lt 50 ] || fail "after X the pane differs in $back pixels from before the jump"

# A file of a kind no Action takes: the reason in the log, and on the screen.
press c
wait_log "Action for this filetype is undefined."
wait_log "*** DIALOG MAIN LOOP:"
wait_steady "$E2E_TMP/no_program.png"
asked=$(pane_changed "$E2E_TMP/closed.png" "$E2E_TMP/no_program.png")
[ "$asked" -gt 1000 ] || fail "no dialog showed for a file without an Action ($asked pixels changed)"
press c
wait_steady "$E2E_TMP/answered.png"
gone=$(pane_changed "$E2E_TMP/closed.png" "$E2E_TMP/answered.png")
[ "$gone" -lt 50 ] || fail "the dialog did not go ($gone pixels differ from before it)"
kill -0 "$QM_PID" 2>/dev/null || fail "quillmate ended"
echo "a wrap in 5,000 files at rest within half a second; the letter grid shown and closed; a dialog for a file without an Action"
