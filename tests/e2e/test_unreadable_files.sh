#!/usr/bin/env bash
# A skin or a configuration that cannot be read leaves a working front-end: a misspelt skin name,
# a removed skin/ folder, a skin file with an XML error and one that holds more than a skin may
# each start the built-in skin, a
# configuration with an XML error the bundled configuration, and the first screen shows a dialog
# naming the file, the line and the error. B closes it, and the front-end goes on.
source "$QUILLMATE_SOURCE_DIR/tests/e2e/lib.sh"

e2e_setup
pristine="$E2E_TMP/pristine"
cp -a "$BASE" "$pristine"

DIALOG="*** DIALOG MAIN LOOP:"

# Starts the installation as it now stands, waits for the dialog over the first screen and checks
# that its lines hold each text given; then B closes it, and Right Right c opens the Games group
# (the third entry of the top menu, after Files and View, in the bundled configuration).
expect_dialog() {
    local what=$1
    shift
    e2e_start
    wait_log "Entering Main Loop:" 30
    wait_log "$DIALOG" 30
    local lines text
    lines=$(grep -F "*** Linecount:" "$LOG" | sed 's/^.*LINE: //' | tr -d '\n')
    for text in "$@"; do
        grep -qF -- "$text" <<<"$lines" || fail "$what: the dialog does not say \"$text\": $lines"
    done
    screenshot "$E2E_TMP/$what.png"
    [ "$(colours "$E2E_TMP/$what.png")" -ge 4 ] || fail "$what: the screen shows no dialog"
    press c
    local opened
    opened=$(count_log "Control returned to menu - current state: 2")
    press Right Right c
    wait_count "Control returned to menu - current state: 2" $((opened + 1))
    kill -0 "$QM_PID" 2>/dev/null || fail "$what: quillmate ended"
    kill "$QM_PID"
    wait "$QM_PID" 2>/dev/null || true
    QM_PID=""
}

restore() {
    rm -rf "$BASE"
    cp -a "$pristine" "$BASE"
}

# A misspelt skin name: the skin folder it names does not exist.
sed -i 's|<skin>dusk</skin>|<skin>Dusk</skin>|' "$BASE/conf_quillmate.xml"
expect_dialog misspelt "skin/Dusk/skin_quillmate.xml" "No such file or directory" "built-in skin"
grep -qxF "*** ERROR: $BASE/skin/Dusk/skin_quillmate.xml: cannot be read: No such file or directory; the built-in skin is used" "$OUT" ||
    fail "misspelt: the log line does not name the skin file's path"

# The whole skin/ folder removed (as one delete in the file manager does).
restore
rm -rf "$BASE/skin"
expect_dialog removed "skin/dusk/skin_quillmate.xml" "No such file or directory" "built-in skin"

# An XML error on line 32 of the skin file.
restore
sed -i '32s|^|<layer><clip></layer>|' "$BASE/skin/dusk/skin_quillmate.xml"
expect_dialog broken-skin "skin/dusk/skin_quillmate.xml:32:" "mismatch" "built-in skin"

# A skin of more layers than a skin may hold: refused at the first one too many, line 258.
restore
{
    echo "<quillmate>"
    for _ in $(seq 1 300); do echo "<layer/>"; done
    echo "</quillmate>"
} >"$BASE/skin/dusk/skin_quillmate.xml"
expect_dialog too-many-layers "skin/dusk/skin_quillmate.xml:258:" "<layer> is one more than the 256 layers" "built-in skin"

# An XML error on line 12 of the configuration: the bundled configuration's groups, with their
# folders in the base directory, and the skin it names.
restore
sed -i '12s|^|<group>|' "$BASE/conf_quillmate.xml"
expect_dialog broken-configuration "conf_quillmate.xml:" "bundled configuration"
grep -qxF "Block Drop.gpe" "$LOG" || fail "the bundled configuration's Games group lists no games of games/"
grep -qF "Starting to initialize skin." "$LOG" || fail "the skin the bundled configuration names was not read"
if grep -qF "the built-in skin is used" "$OUT"; then fail "the bundled skin was not used with the bundled configuration"; fi

echo "unreadable files: every start ended on a working screen with a dialog"
