#!/usr/bin/env bash
# quillmate --check-skin: the bundled skin has no problem; a copy of it with one fault is reported
# on the fault's line, with status 1; nothing in the installation changes, and no display is used.
source "$QUILLMATE_SOURCE_DIR/tests/e2e/lib.sh"

E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/quillmate-e2e-XXXXXX")
trap e2e_cleanup EXIT
BASE="$E2E_TMP/base"
"$QUILLMATE_SOURCE_DIR/scripts/layout.sh" "$QUILLMATE_BIN" "$BASE" >/dev/null || fail "layout.sh failed"
unset DISPLAY

# Runs the check in the base directory; leaves the output in $E2E_TMP/check.out and its status in $status.
check() {
    status=0
    (cd "$BASE" && ./quillmate --check-skin "$@") >"$E2E_TMP/check.out" 2>"$E2E_TMP/check.err" || status=$?
}
expect_output() {
    local expected=$1
    [ "$(cat "$E2E_TMP/check.out")" = "$expected" ] || fail "check-skin $2 printed:
$(cat "$E2E_TMP/check.out")
---- expected ----
$expected"
}

before=$(cd "$BASE" && find . -type f -exec sha256sum {} + | sort)

check
[ "$status" -eq 0 ] || fail "the bundled skin (the configured one) gives status $status"
expect_output "skin/dusk/preview.png: the settings screen's preview, 128x96
skin dusk: no problems" "of the configured skin"
check dusk
[ "$status" -eq 0 ] || fail "the bundled skin by name gives status $status"
expect_output "skin/dusk/preview.png: the settings screen's preview, 128x96
skin dusk: no problems" "dusk"

after=$(cd "$BASE" && find . -type f -exec sha256sum {} + | sort)
[ "$before" = "$after" ] || fail "the check changed files of the installation"

# One fault in a copy: the first font size of the skin file becomes 0.
cp -r "$BASE/skin/dusk" "$BASE/skin/broken"
line=$(grep -n '<size>' "$BASE/skin/broken/skin_quillmate.xml" | head -n 1 | cut -d: -f1)
sed -i "${line}s|<size>[0-9]*</size>|<size>0</size>|" "$BASE/skin/broken/skin_quillmate.xml"
check broken
[ "$status" -eq 1 ] || fail "a broken skin gives status $status"
expect_output "skin/broken/preview.png: the settings screen's preview, 128x96
skin/broken/skin_quillmate.xml:$line: <size> is 0; a font size must be 1 to 512
skin broken: 1 problem" "broken"

# A skin without a preview: the settings screen shows its name; a preview that is no picture is a
# problem.
rm "$BASE/skin/broken/preview.png"
sed -i "${line}s|<size>0</size>|<size>11</size>|" "$BASE/skin/broken/skin_quillmate.xml"
check broken
[ "$status" -eq 0 ] || fail "a skin without a preview gives status $status"
expect_output "skin broken: no preview.png; the settings screen shows the skin's name
skin broken: no problems" "without a preview"
echo "not a picture" >"$BASE/skin/broken/preview.png"
check broken
[ "$status" -eq 1 ] || fail "a preview that is no picture gives status $status"
grep -qF "skin/broken/preview.png:0: does not load" "$E2E_TMP/check.out" ||
    fail "a preview that is no picture is not reported: $(cat "$E2E_TMP/check.out")"

check nosuchskin
[ "$status" -eq 1 ] || fail "a skin that is not there gives status $status"
grep -qF "skin/nosuchskin/skin_quillmate.xml:0: cannot be read: No such file or directory" "$E2E_TMP/check.out" ||
    fail "a skin that is not there is not reported: $(cat "$E2E_TMP/check.out")"

status=0
(cd "$BASE" && ./quillmate --no-such-option) >/dev/null 2>"$E2E_TMP/bad.err" || status=$?
[ "$status" -eq 1 ] || fail "an unknown argument gives status $status"
grep -qF 'quillmate: unknown argument "--no-such-option"' "$E2E_TMP/bad.err" || fail "no message for an unknown argument"
echo "check-skin: all checks passed"
