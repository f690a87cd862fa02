#!/usr/bin/env bash
# The settings screen in a real window: Y on the top menu, Settings. Wearing a user skin (a copy of
# the bundled one with other colours) starts the front-end again on it, on the settings screen; the
# top menu then is that of a start on that skin, and after wearing the bundled skin again that of a
# start on it; a skin that does not load is refused with why; conf_quillmate.xml stays as written.
source "$QUILLMATE_SOURCE_DIR/tests/e2e/lib.sh"

e2e_setup
cp -R "$BASE/skin/dusk" "$BASE/skin/mine"
sed -i -e 's/CFDBEB/FFD0A0/g' -e 's/162238/402010/g' "$BASE/skin/mine/skin_quillmate.xml"
cp -R "$BASE/skin/dusk" "$BASE/skin/broken"
printf '<quillmate>\n<layer>\n</quillmate>\n' >"$BASE/skin/broken/skin_quillmate.xml"
conf_sum=$(sha256sum <"$BASE/conf_quillmate.xml")

# The top menu of a start on each skin, in a copy of the installation whose configuration names it.
reference() {
    local skin=$1 out=$2 keep_base=$BASE keep_log=$LOG
    BASE="$E2E_TMP/ref-$skin"
    LOG="$E2E_TMP/ref-$skin.log"
    cp -a "$keep_base" "$BASE"
    sed -i "s|<skin>dusk</skin>|<skin>$skin</skin>|" "$BASE/conf_quillmate.xml"
    e2e_start
    wait_log "Entering Main Loop:"
    wait_steady "$out"
    kill "$QM_PID"
    wait "$QM_PID" 2>/dev/null || true
    QM_PID=""
    BASE=$keep_base
    LOG=$keep_log
}
reference mine "$E2E_TMP/ref_mine.png"
reference dusk "$E2E_TMP/ref_dusk.png"
[ "$(changed_pixels "$E2E_TMP/ref_mine.png" "$E2E_TMP/ref_dusk.png")" -gt 1000 ] || fail "the user skin looks like the bundled one"

# Opens the settings screen from the top menu and waits until it is open.
open_settings() {
    local opened
    opened=$(count_log "ID:SETTINGS")
    press s
    wait_count "*** REBUILDING Context Menu" 1
    wait_steady "$E2E_TMP/context.png"  # the context menu has slid in
    press c
    wait_count "ID:SETTINGS" $((opened + 2))  # logged before and after it is carried out
}

e2e_start
wait_log "Entering Main Loop:"
wait_steady "$E2E_TMP/start.png"
open_settings
# The skins by name: broken, dusk, mine. Right shows mine, B wears it.
press Right c
wait_log "*** Settings: starting again on the skin mine"
wait_count "Entering Main Loop:" 2
[ "$(cat "$BASE/state/settings.txt")" = "$(printf 'skin\tmine')" ] || fail "settings.txt holds: $(cat "$BASE/state/settings.txt")"
wait_steady "$E2E_TMP/settings_mine.png"
[ "$(changed_pixels "$E2E_TMP/settings_mine.png" "$E2E_TMP/ref_mine.png")" -gt 1000 ] ||
    fail "the front-end did not come back on the settings screen"
press x
wait_steady "$E2E_TMP/after_mine.png"
[ "$(changed_pixels "$E2E_TMP/after_mine.png" "$E2E_TMP/ref_mine.png")" -eq 0 ] ||
    fail "the top menu on the user skin is not that of a start on it"

open_settings
press Left c
wait_log "*** Settings: starting again on the skin dusk"
wait_count "Entering Main Loop:" 3
[ ! -s "$BASE/state/settings.txt" ] || fail "the bundled skin is still a setting: $(cat "$BASE/state/settings.txt")"
press x
wait_steady "$E2E_TMP/after_dusk.png"
[ "$(changed_pixels "$E2E_TMP/after_dusk.png" "$E2E_TMP/ref_dusk.png")" -eq 0 ] ||
    fail "the top menu on the bundled skin is not that of a start on it"
[ "$(changed_pixels "$E2E_TMP/after_dusk.png" "$E2E_TMP/start.png")" -eq 0 ] || fail "the top menu is not the one before"

# A skin that does not parse is refused, and the screen says why.
open_settings
press Left c
wait_log "*** Settings: the skin broken is not worn: skin/broken/skin_quillmate.xml:3:"
wait_steady "$E2E_TMP/refused.png"
[ "$(count_log "Entering Main Loop:")" -eq 3 ] || fail "the front-end started again on a broken skin"
[ ! -s "$BASE/state/settings.txt" ] || fail "the broken skin was saved: $(cat "$BASE/state/settings.txt")"
running "$QM_PID" || fail "the front-end ended"
press x
[ "$(sha256sum <"$BASE/conf_quillmate.xml")" = "$conf_sum" ] || fail "conf_quillmate.xml changed"
echo "settings: all checks passed"
