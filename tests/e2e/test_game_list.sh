#!/usr/bin/env bash
# A folder's gamelist.xml names its games in the listing, and DETAILS shows what it says of the
# selected one; a broken list leaves the file names, with one log line.
source "$QUILLMATE_SOURCE_DIR/tests/e2e/lib.sh"

e2e_setup

shoot() {
    status=0
    (cd "$BASE" && env -u DISPLAY ./quillmate --screenshot "$@") >"$E2E_TMP/shot.out" 2>"$E2E_TMP/shot.err" || status=$?
    [ "$status" -eq 0 ] || fail "--screenshot ended with status $status: $(tail -n 5 "$E2E_TMP/shot.err")"
}

# The Games group as the bundled installation lists it, without a list.
shoot "$E2E_TMP/plain.png" Right Right c
grep -qF "Game list" "$E2E_TMP/shot.err" && fail "a folder without gamelist.xml is said to have one"

cat >"$BASE/games/gamelist.xml" <<'XML'
<?xml version="1.0"?>
<gameList>
  <game>
    <path>./Block Drop.gpe</path>
    <name>Aaa Falling Blocks</name>
    <desc>Blocks fall; rows that fill up go.</desc>
    <releasedate>19890606T000000</releasedate>
    <genre>Puzzle</genre>
  </game>
  <game><path>../../etc/passwd</path><name>Outside</name></game>
</gameList>
XML
shoot "$E2E_TMP/named.png" Right Right c
grep -qF "Game list $BASE/games/gamelist.xml: 1 games, 1 passed over (their path leads outside the folder)" \
    "$E2E_TMP/shot.err" || fail "the list is not read as it says: $(grep -F 'ame list' "$E2E_TMP/shot.err")"
[ "$(/usr/bin/compare -metric AE "$E2E_TMP/plain.png" "$E2E_TMP/named.png" null: 2>&1 | cut -d' ' -f1)" != 0 ] ||
    fail "the listing looks as it did without the list"

# The name sorts first: DETAILS (the context menu's sixth entry) acts on it.
shoot "$E2E_TMP/details.png" Right Right c s Down Down Down Down Down c
grep -qxF "ID:DETAILS" "$E2E_TMP/shot.err" || fail "DETAILS was not carried out"
[ "$(/usr/bin/compare -metric AE "$E2E_TMP/named.png" "$E2E_TMP/details.png" null: 2>&1 | cut -d' ' -f1)" != 0 ] ||
    fail "no dialog shows the details"

printf '<gameList><game><path>x' >"$BASE/games/gamelist.xml"
shoot "$E2E_TMP/broken.png" Right Right c
[ "$(grep -cF "*** $BASE/games/gamelist.xml passed over: it does not parse" "$E2E_TMP/shot.err")" = 1 ] ||
    fail "a broken list is not logged once"
echo "game list: all checks passed"
