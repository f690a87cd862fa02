#!/usr/bin/env bash
# Opening the bundled "Games" group from the top menu: the group and bookmark layers are filled
# and slide in, and the bookmark lists the installation's sample files.
source "$QUILLMATE_SOURCE_DIR/tests/e2e/lib.sh"

e2e_setup
e2e_start
wait_log "...Finished Rendering Contents"

# The names of the items of the Nth rendering (from 1) after the first line that holds TEXT
# (or from the start when TEXT is empty), one a line, in list order.
rendered_items() {
    local after=$1 nth=$2
    awk -v after="$after" -v nth="$nth" '
        BEGIN { on = (after == "") }
        !on { if (index($0, after)) on = 1; next }
        $0 == "Rendering Contents..." { block++; next }
        $0 == "...Finished Rendering Contents" { if (block == nth) exit; next }
        block == nth && item { print; item = 0; next }
        block == nth && /^\*\*\* [0-9]+$/ { item = 1 }
    ' "$LOG"
}

# The position of the Games group in the top menu: the start-up rendering names every item.
position=$(rendered_items "" 1 | grep -nxF "Games" | head -n 1 | cut -d: -f1)
[ -n "$position" ] || fail "the top menu lists no Games group"
position=$((position - 1))


# The start-up slideshow fades in first: wait for a steady screen.
wait_steady "$E2E_TMP/before.png"
[ "$(colours "$E2E_TMP/before.png")" -gt 10 ] || fail "the skin is not drawn"

keys=()
for _ in $(seq 1 "$position"); do keys+=(Right); done
press "${keys[@]}" c

wait_log "Control returned to menu - current state: 2"
wait_log "Scanning folders for applicable files:"

# Group opening renders the group layer's menu, then the bookmark layer's: commands, then files.
mapfile -t listed < <(rendered_items "Scanning folders for applicable files:" 2)
[ "${#listed[@]}" -gt 0 ] || fail "the bookmark layer lists nothing"
samples=0
for name in "${listed[@]}"; do
    if [ -n "$(find "$BASE" -type f -name "$name" -print -quit)" ]; then samples=$((samples + 1)); fi
done
[ "$samples" -gt 0 ] || fail "none of the listed items is a sample file: ${listed[*]}"

# The layers slide in: the screen changes well beyond a label.
moved=""
for _ in $(seq 1 40); do
    sleep 0.25
    screenshot "$E2E_TMP/after.png"
    if [ "$(changed_pixels "$E2E_TMP/before.png" "$E2E_TMP/after.png")" -gt 2000 ]; then
        moved=1
        break
    fi
done
[ -n "$moved" ] || fail "the screen did not change after opening the group"
kill -0 "$QM_PID" 2>/dev/null || fail "quillmate ended after opening the group"
echo "opened Games: ${#listed[@]} items in the bookmark layer, $samples of them sample files"
