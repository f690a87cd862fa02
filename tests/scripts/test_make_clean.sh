#!/usr/bin/env bash
# make clean keeps the installation that make run starts: what the user put into it (a game, a
# skin, the favourites) is still there after make clean, and after the next layout. An
# installation an older make run left in build/base is moved out of the build folder first. A copy
# of the Makefile, the scripts and data/ stands in for the repository, with a stand-in binary, so
# that nothing is built; everything happens in a temporary folder.
set -euo pipefail

src=${QUILLMATE_SOURCE_DIR:?QUILLMATE_SOURCE_DIR names the source tree}
tmp=$(mktemp -d "${TMPDIR:-/tmp}/quillmate-clean-test-XXXXXX")
trap 'rm -rf "$tmp"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

repo=$tmp/repo
mkdir -p "$repo"
cp "$src/Makefile" "$src/CMakeLists.txt" "$repo/"
cp -R "$src/scripts" "$src/data" "$repo/"

# make layout without building: the build target is taken as done, its binary a stand-in.
lay_out() {
    mkdir -p "$repo/build"
    cp /bin/true "$repo/build/quillmate"
    make -s -C "$repo" -o program -o deps layout >"$tmp/out" 2>&1 || { cat "$tmp/out" >&2; fail "make layout failed"; }
    installation=$(sed -n 's/^Laid out Quillmate in //p' "$tmp/out")
    [ -n "$installation" ] || fail "make layout names no installation: $(cat "$tmp/out")"
}

add_users_files() {
    mkdir -p "$1/state" "$1/skin/mine"
    echo "games/mine.gpe" >"$1/state/favourites.txt"
    echo "#!/bin/sh" >"$1/games/mine.gpe"
    echo "<quillmate/>" >"$1/skin/mine/skin_quillmate.xml"
}

expect_users_files() {
    local file
    for file in state/favourites.txt games/mine.gpe skin/mine/skin_quillmate.xml; do
        [ -f "$1/$file" ] || fail "$2: $1/$file is gone"
    done
}

lay_out
case $installation in
    "$repo"/build*) fail "make run's installation lies in a build folder: $installation" ;;
esac
add_users_files "$installation"
make -s -C "$repo" clean
[ ! -e "$repo/build" ] || fail "make clean left the build folder"
expect_users_files "$installation" "after make clean"
lay_out
expect_users_files "$installation" "after laying out again"

# An installation laid out in build/base by an older make run, and nothing in the new place yet.
rm -rf "$installation"
mkdir -p "$repo/build"
"$repo/scripts/layout.sh" /bin/true "$repo/build/base" >/dev/null
add_users_files "$repo/build/base"
make -s -C "$repo" clean >"$tmp/out"
grep -qF "moved the installation from build/base to installation" "$tmp/out" || fail "the move is not announced"
expect_users_files "$installation" "the older installation after make clean"
lay_out
expect_users_files "$installation" "the older installation laid out again"
if grep -qF "$repo/build/base/" "$installation/conf_quillmate.xml"; then
    fail "the moved installation's configuration still names build/base"
fi

echo "make clean: the installation and the user's files are kept"
