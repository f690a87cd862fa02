#!/usr/bin/env bash
# scripts/layout.sh laid out again over an installation keeps every file the user changed: it
# writes only files that are missing or still as it laid them out, puts a newer bundled version
# beside a changed file as NAME.new and says so once, and removes a file the bundle no longer has
# only while it is unchanged. A copy of the script and of data/ stands in for the bundle, so that
# the test can bring out newer bundled versions; everything happens in a temporary folder.
set -euo pipefail

src=${QUILLMATE_SOURCE_DIR:?QUILLMATE_SOURCE_DIR names the source tree}
tmp=$(mktemp -d "${TMPDIR:-/tmp}/quillmate-layout-test-XXXXXX")
trap 'rm -rf "$tmp"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

mkdir -p "$tmp/src/scripts"
cp "$src/scripts/layout.sh" "$tmp/src/scripts/layout.sh"
cp -R "$src/data" "$tmp/src/data"
bundle=$tmp/src/data

# Lays out into $1 (further arguments go before the binary); the output is kept in $out.
out=$tmp/out
lay() {
    local into=$1
    shift
    "$tmp/src/scripts/layout.sh" "$@" /bin/true "$into" >"$out" 2>&1 || {
        cat "$out" >&2
        fail "layout.sh $* failed"
    }
}

# Every file below $1 but the binary, with its mode and its content's checksum.
snapshot() {
    (cd "$1" && find . -type f ! -path ./quillmate -print0 | sort -z |
        while IFS= read -r -d '' f; do printf '%s %s %s\n' "$(stat -c %a "$f")" "$(sha256sum <"$f" | cut -d' ' -f1)" "$f"; done)
}

# The output holds exactly these lines after the closing "Laid out" one is taken away.
expect_said() {
    local said
    said=$(grep -v '^Laid out Quillmate in ' "$out" | sort || true)
    local wanted
    wanted=$(printf '%s\n' "$@" | sed '/^$/d' | sort)
    [ "$said" = "$wanted" ] || fail "$step: layout.sh said
$said
instead of
$wanted"
    grep -q '^Laid out Quillmate in ' "$out" || fail "$step: no closing line"
}

no_new_files() {
    local found
    found=$(cd "$1" && find . -name '*.new')
    [ -z "$found" ] || fail "$step: files beside others: $found"
}

base=$tmp/base
conf=$base/conf_quillmate.xml
skin=$base/skin/dusk

# Laying out again over what the last layout left says nothing and changes no file.
relaid_unchanged() {
    local before
    before=$(snapshot "$base")
    lay "$base"
    expect_said
    [ "$(snapshot "$base")" = "$before" ] || fail "$step changed files"
}

# The user's edits below, as they must stand after every later layout.
edits_kept() {
    grep -q '<title>My Games</title>' "$conf" || fail "$step: the edited title is gone"
    grep -q 'my own touch' "$skin/skin_quillmate.xml" || fail "$step: the edited skin file is gone"
    [ "$(cat "$skin/mine.txt")" = mine ] || fail "$step: the user's own file is gone"
    grep -q 'rewritten by the front-end' "$base/helper/return.sh" || fail "$step: the return script was replaced"
}

step="a first layout"
lay "$base"
expect_said
no_new_files "$base"
[ -x "$base/helper/return.sh" ] && [ -x "$base/apps/hello.sh" ] && [ -x "$base/games/Tiny Golf.gpe" ] ||
    fail "$step: the scripts are not executable"
[ -f "$skin/fonts/DejaVuSans.ttf" ] || fail "$step: no fonts"
# The configuration names the installation's folders relative to it, so that a copy of it
# (cp -a) lists its own games, not those of the folder it was copied from.
! grep -qF "$tmp" "$conf" || fail "$step: the configuration names the installation's absolute path"
grep -q '<path>games</path>' "$conf" || fail "$step: the Games bookmark does not name games relative to the base"

step="laying out again over an untouched installation"
relaid_unchanged

step="laying out again after the user's edits"
sed -i 's|<title>Games</title>|<title>My Games</title>|' "$conf"
echo '<!-- my own touch -->' >>"$skin/skin_quillmate.xml"
echo 'mine' >"$skin/mine.txt"
echo 'my notes' >>"$base/documents/welcome.txt"
rm "$base/icons/Tiny Golf.png"
printf '#!/bin/sh\n# rewritten by the front-end\n' >"$base/helper/return.sh"
lay "$base"
expect_said
no_new_files "$base"
edits_kept
grep -q 'my notes' "$base/documents/welcome.txt" || fail "$step: an edited sample file is gone"
cmp -s "$base/icons/Tiny Golf.png" "$bundle/icons/Tiny Golf.png" || fail "$step: a missing file is not laid out"

step="a newer bundle"
echo '<!-- newer -->' >>"$bundle/conf_quillmate.xml.in"
echo '<!-- newer skin -->' >>"$bundle/skin/dusk/skin_quillmate.xml"
echo '<!-- newer keyboard -->' >>"$bundle/skin/dusk/osk_quillmate.xml"
echo '# newer' >>"$bundle/helper/return.sh"
rm "$bundle/games/readme.txt" "$bundle/documents/welcome.txt"
lay "$base"
expect_said "layout.sh: kept your conf_quillmate.xml; the bundled version is beside it as conf_quillmate.xml.new" \
    "layout.sh: kept your skin/dusk/skin_quillmate.xml; the bundled version is beside it as skin/dusk/skin_quillmate.xml.new" \
    "layout.sh: kept your documents/welcome.txt, which the bundled installation no longer has"
edits_kept
! grep -q 'newer' "$conf" || fail "$step: the edited configuration was written over"
grep -q '<!-- newer -->' "$conf.new" && grep -q "<path>games</path>" "$conf.new" ||
    fail "$step: conf_quillmate.xml.new is not the newer configuration for this installation"
cmp -s "$skin/skin_quillmate.xml.new" "$bundle/skin/dusk/skin_quillmate.xml" || fail "$step: no newer skin file beside"
cmp -s "$skin/osk_quillmate.xml" "$bundle/skin/dusk/osk_quillmate.xml" || fail "$step: an untouched file is not brought up to date"
[ ! -e "$skin/osk_quillmate.xml.new" ] || fail "$step: an untouched file got a NAME.new"
[ ! -e "$base/games/readme.txt" ] || fail "$step: an untouched file the bundle no longer has stays"
grep -q 'my notes' "$base/documents/welcome.txt" || fail "$step: a changed file the bundle no longer has is gone"

step="laying out the same bundle once more"
relaid_unchanged

step="taking the bundled version"
mv "$skin/skin_quillmate.xml.new" "$skin/skin_quillmate.xml"
lay "$base"
expect_said
echo '<!-- newer still -->' >>"$bundle/skin/dusk/skin_quillmate.xml"
lay "$base"
expect_said
cmp -s "$skin/skin_quillmate.xml" "$bundle/skin/dusk/skin_quillmate.xml" || fail "$step: the taken file is not kept up to date"
[ ! -e "$skin/skin_quillmate.xml.new" ] || fail "$step: a NAME.new for a file that is the bundle's"

step="an installation without a record of what was laid out"
rm "$base/.quillmate-layout"
cp "$src/data/skin/dusk/osk_quillmate.xml" "$skin/osk_quillmate.xml"  # an older bundled version
lay "$base"
expect_said "layout.sh: kept your skin/dusk/osk_quillmate.xml; the bundled version is beside it as skin/dusk/osk_quillmate.xml.new"
cmp -s "$skin/osk_quillmate.xml" "$src/data/skin/dusk/osk_quillmate.xml" || fail "$step: a file that may be the user's was written over"
lay "$base"
expect_said

step="an installation laid out where its folders are named relative to it"
relative=$tmp/relative
lay "$relative" --relative
expect_said
no_new_files "$relative"
leaks=$(grep -rlaF -- "$relative" "$relative" || true)
[ -z "$leaks" ] || fail "$step: the installation names its own path in: $leaks"
mv "$relative" "$tmp/moved"
lay "$tmp/moved" --relative
expect_said
no_new_files "$tmp/moved"

step="an installation copied elsewhere and laid out again"
lay "$tmp/first"
cp -a "$tmp/first" "$tmp/elsewhere"
lay "$tmp/elsewhere"
expect_said
no_new_files "$tmp/elsewhere"
! grep -rqaF -- "$tmp/first" "$tmp/elsewhere" || fail "$step: the copy names the folder it was copied from"

echo "layout.sh keeps the user's files, lays out what is missing or untouched, and says what it kept"
