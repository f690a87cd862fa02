#!/usr/bin/env bash
# Navigation in the real front-end: the frame-rate text in the top-left corner, the keys moving
# the selection, a group opened, its context menu opened and closed again, and Ctrl+C ending it.
source "$QUILLMATE_SOURCE_DIR/tests/e2e/lib.sh"

e2e_setup
# The bundled configuration hides the rate text; this test shows it, as a configuration without
# the element does.
grep -q "<passrate>0</passrate>" "$BASE/conf_quillmate.xml" || fail "the bundled configuration shows the pass rate"
sed -i 's|<passrate>0</passrate>|<passrate>1</passrate>|' "$BASE/conf_quillmate.xml"
e2e_start
wait_log "Entering Main Loop:"
# The first pass rebuilds the context menu with the top menu's options (Settings).
TOP_OPTIONS="*** ADDING COMMAND: Settings"
wait_log "$TOP_OPTIONS"

# The colour of one pixel of a screenshot, as "r g b".
pixel() {
    /usr/bin/convert "$1" -format "%[fx:int(255*p{$2,$3}.r)] %[fx:int(255*p{$2,$3}.g)] %[fx:int(255*p{$2,$3}.b)]" info:
}

# Whether "r g b" lies within 12 of each of the three channels given.
near() {
    local r g b
    read -r r g b <<<"$1"
    [ $((r > $2 ? r - $2 : $2 - r)) -le 12 ] && [ $((g > $3 ? g - $3 : $3 - g)) -le 12 ] &&
        [ $((b > $4 ? b - $4 : $4 - b)) -le 12 ]
}

# Pixels that differ between two screenshots inside the top menu's window, whose panel hides the
# background slideshow.
menu_changes() {
    /usr/bin/convert "$1" -crop 284x136+18+80 +repage "$E2E_TMP/m1.png"
    /usr/bin/convert "$2" -crop 284x136+18+80 +repage "$E2E_TMP/m2.png"
    /usr/bin/compare -metric AE "$E2E_TMP/m1.png" "$E2E_TMP/m2.png" null: 2>&1 | cut -d' ' -f1 || true
}

# Waits until the menu window differs from the screenshot by more than the pixels given.
wait_menu_change() {
    local reference=$1 threshold=$2 what=$3 _
    for _ in $(seq 1 40); do
        screenshot "$E2E_TMP/now.png"
        [ "$(menu_changes "$reference" "$E2E_TMP/now.png")" -gt "$threshold" ] && return 0
        sleep 0.1
    done
    fail "$what: the top menu did not change"
}

# The frame-rate text is drawn shaded in the bookmark layer's selected font: dark figures on
# the orange FFB547 from the corner on.
# Dark pixels among the figures' places in the corner of a screenshot.
dark_figures() {
    local x y dark=0
    for x in $(seq 0 2 40); do
        for y in 3 5 7 9; do
            if near "$(pixel "$1" "$x" "$y")" 29 18 0; then dark=$((dark + 1)); fi
        done
    done
    echo "$dark"
}
# The start-up cross-fade changes the screen for its first seconds; the menu is compared after it.
wait_steady "$E2E_TMP/settled.png"
# The first frames may show a short rate ("inf" while no time has been measured): wait for figures.
found=""
dark=0
for _ in $(seq 1 40); do
    screenshot "$E2E_TMP/start.png"
    if near "$(pixel "$E2E_TMP/start.png" 0 0)" 255 181 71; then
        found=1
        dark=$(dark_figures "$E2E_TMP/start.png")
        [ "$dark" -gt 3 ] && break
    fi
    sleep 0.1
done
[ -n "$found" ] || fail "no frame-rate text at the corner: $(pixel "$E2E_TMP/start.png" 0 0)"
[ "$dark" -gt 3 ] || fail "the frame-rate text shows no figures ($dark dark pixels)"
near "$(pixel "$E2E_TMP/start.png" 150 3)" 255 181 71 && fail "the orange runs across the top: not a text"

# Right moves the selection from "Files" to "View"; Left brings it back.
press Right
wait_menu_change "$E2E_TMP/start.png" 200 "Right"
cp "$E2E_TMP/now.png" "$E2E_TMP/right.png"
press Left
wait_menu_change "$E2E_TMP/right.png" 200 "Left"
# The row scrolls back to its start over a few passes.
wait_steady "$E2E_TMP/now.png"
[ "$(menu_changes "$E2E_TMP/start.png" "$E2E_TMP/now.png")" -lt 200 ] ||
    fail "Left did not bring the selection back to the first item"

# The third item is the Games group: opening it makes the bookmark layer current, which has
# context commands, so the context menu is rebuilt.
rebuilt=$(count_log "*** REBUILDING Context Menu")
top_options=$(count_log "$TOP_OPTIONS")
press Right Right c
wait_log "Control returned to menu - current state: 2"
wait_count "*** REBUILDING Context Menu" $((rebuilt + 1))

# Y ("s") opens the context menu; back ("x") returns to the bookmark layer, whose commands fill the
# context menu again. Had the context menu not opened, back would go to the top menu instead and
# fill it with the top menu's options.
press s
sleep 0.5
press x
wait_count "*** REBUILDING Context Menu" $((rebuilt + 2))
[ "$(count_log "$TOP_OPTIONS")" -eq "$top_options" ] || fail "back from the context menu went to the top menu"
# Back again: from the bookmark layer to the top menu, whose options fill it.
press x
wait_count "$TOP_OPTIONS" $((top_options + 1))

# Ctrl+C activates the selected item and ends the program with status 0.
press ctrl+c
set +e
for _ in $(seq 1 100); do
    kill -0 "$QM_PID" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$QM_PID" 2>/dev/null && fail "Ctrl+C did not end the front-end"
wait "$QM_PID"
status=$?
set -e
QM_PID=""
[ "$status" -eq 0 ] || fail "the front-end ended with status $status after Ctrl+C"
echo "navigation: selection moves, group opened, context menu opened and closed, Ctrl+C ends with 0"
