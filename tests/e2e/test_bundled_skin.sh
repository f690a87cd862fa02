#!/usr/bin/env bash
# The bundled installation starts cleanly: every image, font and file of its skin loads, nothing is
# reported as missing or unreadable, and the frame on screen is really drawn from the skin.
source "$QUILLMATE_SOURCE_DIR/tests/e2e/lib.sh"

e2e_setup
e2e_start
wait_log "Entering Main Loop:" 30
# The first frames: the start-up menus are rendered before the loop, a frame follows the first pass.
wait_log "Skin Processed." 5
wait_log "OSK Processed." 5

errors=$(e2e_output | grep -E "ERROR|failed to load|TTF_OpenFont|could not parse" || true)
[ -z "$errors" ] || fail "the bundled installation reports problems at start-up:
$errors"

# Wait for a frame with the skin on it: the slideshow, the home card, its icons and the title bar
# give thousands of colours; a black or half-drawn window gives a handful.
shot="$E2E_TMP/home.png"
count=0
for _ in $(seq 1 50); do
    screenshot "$shot"
    count=$(colours "$shot")
    [ "$count" -ge 1000 ] && break
    sleep 0.1
done
[ "$count" -ge 1000 ] || fail "the home screen shows only $count colours"

# The same after opening the first group and its context menu: the layers that slide in are drawn
# from the skin too, and showing them reports nothing missing either.
press Right Right c
wait_log "Control returned to menu - current state: 2"
press s
wait_log "*** ADDING COMMAND: New folder"
errors=$(e2e_output | grep -E "ERROR|failed to load|TTF_OpenFont|could not parse" || true)
[ -z "$errors" ] || fail "opening a group and its context menu reports problems:
$errors"
screenshot "$shot"
count=$(colours "$shot")
[ "$count" -ge 1000 ] || fail "the group screen shows only $count colours"
echo "bundled skin: all checks passed"
