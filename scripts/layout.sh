#!/usr/bin/env bash
# Lays out a complete Quillmate installation (a base directory) from the bundled data/:
#   DEST/quillmate                 the binary
#   DEST/conf_quillmate.xml        from data/conf_quillmate.xml.in, @BASE@ replaced by paths relative to
#                                  the base directory, so that the installation runs wherever it is
#                                  moved or copied (--relative, which the archive's layout gives, is
#                                  the same)
#   DEST/tp.png                    the template image whose pixel format the menus render into
#   DEST/helper/return.sh          the return script, executable (rewritten before each launch)
#   DEST/icons/                    per-file icons, "<base name>.png"
#   DEST/skin/<name>/              each bundled skin, with the DejaVu fonts copied into fonts/
#   DEST/games, apps, documents    sample folders
#   DEST/.quillmate-layout         what was laid out: one "SHA-256  path" line per bundled file
# Laying out again over an existing DEST keeps every file the user changed. A bundled file is
# written only where it is missing or still holds what was laid out there last time (or already
# holds the new version); where the user changed it and the bundled version is newer, the newer one
# is put beside it as NAME.new, and the script says so once. A file the bundle no longer has is
# removed only while it is unchanged. The binary is always replaced, and the return script, which
# the front-end itself rewrites, is written only where it is missing. Other files are left alone.
# Usage: scripts/layout.sh [--relative] QUILLMATE_BINARY DEST
set -euo pipefail

# Accepted for the callers that still say it: every layout is relative.
if [ "${1:-}" = --relative ]; then
    shift
fi
if [ $# -ne 2 ]; then
    echo "usage: $0 [--relative] QUILLMATE_BINARY DEST" >&2
    exit 2
fi
binary=$1
dest=$2
data=$(cd "$(dirname "$0")/.." && pwd -P)/data
font_dir=/usr/share/fonts/truetype/dejavu
fonts=(DejaVuSans.ttf DejaVuSans-Bold.ttf DejaVuSansMono.ttf)
manifest_name=.quillmate-layout

die() {
    echo "layout.sh: $*" >&2
    exit 1
}

[ -f "$binary" ] && [ -x "$binary" ] || die "$binary is not an executable file"
for font in "${fonts[@]}"; do
    [ -f "$font_dir/$font" ] || die "$font_dir/$font is missing (Debian package fonts-dejavu-core)"
done

mkdir -p "$dest"
base=$(cd "$dest" && pwd -P)
case $base in
    *$'\n'*) die "the destination's path holds a line break" ;;
esac

# The binary is replaced by a rename, so a copy that is running goes on undisturbed.
cp -f "$binary" "$base/.quillmate.new"
chmod 755 "$base/.quillmate.new"
mv -f "$base/.quillmate.new" "$base/quillmate"

# The bundled files are first made, as they are to be laid out, in a staging folder.
stage=$(mktemp -d "${TMPDIR:-/tmp}/quillmate-layout-XXXXXX")
trap 'rm -rf "$stage"' EXIT

# The front-end takes relative folders from its base directory, and "." is that itself.
while IFS= read -r line || [ -n "$line" ]; do
    line=${line//@BASE@\//}
    printf '%s\n' "${line//@BASE@/.}"
done <"$data/conf_quillmate.xml.in" >"$stage/conf_quillmate.xml"

cp "$data/tp.png" "$stage/tp.png"
mkdir -p "$stage/skin"
for skin in "$data"/skin/*/; do
    name=$(basename "$skin")
    cp -R "$skin" "$stage/skin/$name"
    mkdir -p "$stage/skin/$name/fonts"
    for font in "${fonts[@]}"; do
        cp "$font_dir/$font" "$stage/skin/$name/fonts/$font"
    done
done
for folder in icons games apps documents; do
    cp -R "$data/$folder" "$stage/$folder"
done
chmod 755 "$stage/apps/hello.sh"
find "$stage/games" -name '*.gpe' -exec chmod 755 {} +

# The checksums of the files named on the standard input (NUL-separated, relative to folder $2),
# all in one run, into the associative array named $1. Only regular files, not links, are summed:
# a link or a folder where a file was laid out counts as the user's.
sums_into() {
    local -n into=$1
    local line
    while IFS= read -r -d '' line; do
        into[${line:66}]=${line:0:64}
    done < <(cd "$2" && while IFS= read -r -d '' path; do
        [ -f "$path" ] && [ ! -L "$path" ] && printf '%s\0' "$path"
    done | xargs -0 -r sha256sum -z --)
}

# What was laid out last time, by path relative to the base directory.
declare -A laid=()
if [ -f "$base/$manifest_name" ]; then
    while read -r sum path; do
        [ -n "$path" ] && laid[$path]=$sum
    done <"$base/$manifest_name"
fi
mapfile -d '' paths < <(cd "$stage" && find . -type f -printf '%P\0' | sort -z)
declare -A new_sum=() current=() bundled=()
sums_into new_sum "$stage" < <(printf '%s\0' "${paths[@]}")
sums_into current "$base" < <(
    for path in "${paths[@]}"; do printf '%s\0%s\0' "$path" "$path.new"; done
    for path in "${!laid[@]}"; do printf '%s\0' "$path"; done
)
new_manifest=$base/.$manifest_name.new
: >"$new_manifest"

# Writes the staged file into place by a rename, so that no reader sees it half written.
put() {
    local folder
    folder=$(dirname "$2")
    mkdir -p "$folder"
    cp -p "$1" "$folder/.layout-new"
    mv -f "$folder/.layout-new" "$2"
}

for path in "${paths[@]}"; do
    staged=$stage/$path
    target=$base/$path
    new=${new_sum[$path]}
    bundled[$path]=1
    before=${laid[$path]:-}
    now=${current[$path]:-}
    if [ ! -e "$target" ] && [ ! -L "$target" ]; then
        put "$staged" "$target"
        before=$new
    elif [ "$now" = "$new" ]; then
        before=$new
        # A NAME.new of an earlier layout that the file now holds has served.
        if [ "${current[$path.new]:-}" = "$new" ]; then rm -f "$target.new"; fi
    elif [ -n "$now" ] && [ "$now" = "$before" ]; then
        put "$staged" "$target"
        before=$new
    fi
    # A file the user changed (or made a link, a folder) is kept. A newer bundled version, or one
    # the record cannot tell apart from the user's, goes beside it, and is announced when it is
    # put there.
    if [ "$before" != "$new" ]; then
        if [ -L "$target.new" ] || { [ -e "$target.new" ] && [ ! -f "$target.new" ]; }; then
            echo "layout.sh: kept your $path; the bundled version is not put beside it: $path.new is no file"
        elif [ "${current[$path.new]:-}" != "$new" ]; then
            put "$staged" "$target.new"
            echo "layout.sh: kept your $path; the bundled version is beside it as $path.new"
        fi
    fi
    # The version laid out in the file last: the user's edits start from it.
    [ -n "$before" ] && printf '%s  %s\n' "$before" "$path" >>"$new_manifest"
done

# Files of an earlier bundle that this one no longer has go while they are unchanged.
for path in "${!laid[@]}"; do
    [ -n "${bundled[$path]:-}" ] && continue
    target=$base/$path
    if [ "${current[$path]:-}" = "${laid[$path]}" ]; then
        rm -f "$target"
    elif [ -e "$target" ] || [ -L "$target" ]; then
        echo "layout.sh: kept your $path, which the bundled installation no longer has"
    fi
done
mv -f "$new_manifest" "$base/$manifest_name"

# The return script belongs to the front-end once laid out: it rewrites it before each launch.
if [ ! -e "$base/helper/return.sh" ] && [ ! -L "$base/helper/return.sh" ]; then
    mkdir -p "$base/helper"
    cp "$data/helper/return.sh" "$base/helper/.return.sh.new"
    chmod 755 "$base/helper/.return.sh.new"
    mv -f "$base/helper/.return.sh.new" "$base/helper/return.sh"
fi

echo "Laid out Quillmate in $base"
