#!/usr/bin/env bash
# Lays out a complete Quillmate installation (a base directory) from the bundled data/:
#   DEST/quillmate                 the binary
#   DEST/conf_quillmate.xml        from data/conf_quillmate.xml.in, @BASE@ replaced by DEST's absolute path
#                                  (with --relative: by paths relative to the base directory, so that
#                                  the installation runs wherever it is moved)
#   DEST/tp.png                    the template image whose pixel format the menus render into
#   DEST/helper/return.sh          the return script, executable (rewritten before each launch)
#   DEST/icons/                    per-file icons, "<base name>.png"
#   DEST/skin/<name>/              each bundled skin, with the DejaVu fonts copied into fonts/
#   DEST/games, apps, documents    sample folders
# Rerunning it over an existing DEST refreshes every bundled file and leaves other files alone.
# Usage: scripts/layout.sh [--relative] QUILLMATE_BINARY DEST
set -euo pipefail

relative=""
if [ "${1:-}" = --relative ]; then
    relative=1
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

# @BASE@ becomes the absolute path, written as XML text (& < > escaped). The quoted replacement
# keeps bash from treating & in it as the matched text.
xml_base=${base//&/&amp;}
xml_base=${xml_base//</&lt;}
xml_base=${xml_base//>/&gt;}
while IFS= read -r line || [ -n "$line" ]; do
    if [ -n "$relative" ]; then
        # The front-end takes relative folders from its base directory, and "." is that itself.
        line=${line//@BASE@\//}
        printf '%s\n' "${line//@BASE@/.}"
    else
        printf '%s\n' "${line//@BASE@/"$xml_base"}"
    fi
done <"$data/conf_quillmate.xml.in" >"$base/.conf_quillmate.xml.new"
mv -f "$base/.conf_quillmate.xml.new" "$base/conf_quillmate.xml"

cp -f "$data/tp.png" "$base/tp.png"

mkdir -p "$base/helper"
cp -f "$data/helper/return.sh" "$base/helper/return.sh"
chmod 755 "$base/helper/return.sh"

# Skins are replaced whole, so files a skin no longer has do not linger.
mkdir -p "$base/skin"
for skin in "$data"/skin/*/; do
    name=$(basename "$skin")
    rm -rf "$base/skin/$name"
    cp -R "$skin" "$base/skin/$name"
    mkdir -p "$base/skin/$name/fonts"
    for font in "${fonts[@]}"; do
        cp -f "$font_dir/$font" "$base/skin/$name/fonts/$font"
    done
done

# Icons and sample folders are refreshed in place: what the user added stays.
for folder in icons games apps documents; do
    mkdir -p "$base/$folder"
    cp -R "$data/$folder/." "$base/$folder/"
done
chmod 755 "$base/apps/hello.sh"
find "$base/games" -name '*.gpe' -exec chmod 755 {} +

echo "Laid out Quillmate in $base"
