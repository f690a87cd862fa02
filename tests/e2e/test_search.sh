#!/usr/bin/env bash
# SEARCH in a real window: each key typed on the keyboard counts the matching entries on its title
# at once, the listing keeps them when typing is done, and Back brings the whole listing back.
source "$QUILLMATE_SOURCE_DIR/tests/e2e/lib.sh"

e2e_setup
touch "$BASE/games/Quest Alpha.gpe" "$BASE/games/Quest Beta.gpe"
e2e_start
wait_log "Entering Main Loop:"
open_group "Games"

# The top 16 rows of the window: the keyboard's title strip.
title_strip() {
    screenshot "$E2E_TMP/whole.png"
    /usr/bin/convert "$E2E_TMP/whole.png" -crop 320x16+0+0 +repage "$1"
}
differ() { /usr/bin/compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1 || true; }

# Search is the context menu's fifth entry; the keyboard opens on its first key, q.
press s Down Down Down Down c
wait_log "OSK Main Loop:"
wait_steady "$E2E_TMP/opened.png"
title_strip "$E2E_TMP/title0.png"

press c
wait_log 'Search "q": 2 of '
whole=$(e2e_output | sed -n 's/^Search "q": 2 of \([0-9]*\) entries$/\1/p' | head -n 1)
[ -n "$whole" ] || fail "the key's count names no whole listing"
wait_steady "$E2E_TMP/typed.png"
title_strip "$E2E_TMP/title1.png"
[ "$(differ "$E2E_TMP/title0.png" "$E2E_TMP/title1.png")" != 0 ] || fail "the title did not change with the key"
# Since the keyboard opened, only its own keys were rendered (once), not the listing it covers.
renders=$(sed -n '/^OSK Main Loop:$/,$p' "$LOG" | grep -cxF 'Rendering Contents...' || true)
[ "$renders" = "$(sed -n '/^OSK Main Loop:$/,$p' "$LOG" | grep -cxF '*** RENDERING OSK' || true)" ] ||
    fail "the listing was drawn again while the keyboard covers it"

# w: nothing matches; then a (delete) takes it back, and the count of q comes from what was kept.
press Right c
wait_log "Search \"qw\": 0 of $whole entries"
press a
wait_count "Search \"q\": 2 of $whole entries" 2
title_strip "$E2E_TMP/title2.png"
[ "$(differ "$E2E_TMP/title1.png" "$E2E_TMP/title2.png")" = 0 ] || fail "the same count does not show the same title"

# DONE (Left from the first key, q, wraps to it): the listing keeps the two games.
press Left Left c
wait_log "*** OSK_DONE"
listed=$(wait_items "*** OSK_DONE" 1)
[ "$listed" = "$(printf 'Quest Alpha.gpe\nQuest Beta.gpe')" ] || fail "the filtered listing holds: $listed"
[ "$(grep -c . <<<"$(e2e_output | grep -F "ERROR")")" = 0 ] || fail "errors: $(e2e_output | grep -F ERROR)"

press x
wait_log "Search ended: $whole entries"
echo "search: all checks passed"
