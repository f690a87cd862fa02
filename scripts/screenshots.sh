#!/usr/bin/env bash
# Makes the README's pictures of every screen with `quillmate --screenshot` in a fresh bundled
# installation, so that they show the bundled skin as it is.
# Usage: scripts/screenshots.sh BINARY [DOCS_DIR]   (default: the docs/ folder beside this script)
# QUILLMATE_SCREENSHOT_EMULATOR, when set, is the command that runs the binary (the console build's
# tests run it under qemu-arm).
set -euo pipefail

binary=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
root=$(cd "$(dirname "$0")/.." && pwd)
docs=${2:-$root/docs}
mkdir -p "$docs"
docs=$(cd "$docs" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# The file manager's headers show the folder it lists, shortened at the front: the installation
# lies deep enough below the temporary folder that only its fixed part shows.
install="$tmp/media/sdcard/apps/quillmate"
"$root/scripts/layout.sh" "$binary" "$install" >/dev/null

read -r -a emulator <<<"${QUILLMATE_SCREENSHOT_EMULATOR:-}"

# shot NAME KEYS...: the screen after the keys, as docs/NAME.png.
shot() {
    local name=$1
    shift
    (cd "$install" && env -u DISPLAY "${emulator[@]}" ./quillmate --screenshot "$docs/$name.png" "$@") >/dev/null 2>"$tmp/log" || {
        tail -n 20 "$tmp/log" >&2
        echo "screenshots.sh: $name failed" >&2
        exit 1
    }
    echo "$docs/$name.png"
}

shot home                                     # the top menu: commands, then groups, as big cards
# The bundled skin's preview on the settings screen: the top menu, scaled down to the screen's box.
# The source tree's copy is made only with the README's own pictures: pictures made elsewhere (the
# tests') leave the checkout as it is.
skins=("$install/skin/dusk")
[ "$docs" = "$(cd "$root/docs" 2>/dev/null && pwd)" ] && skins+=("$root/data/skin/dusk")
for skin in "${skins[@]}"; do
    /usr/bin/convert "$docs/home.png" -resize 128x96 -strip -define png:exclude-chunks=date,time "PNG32:$skin/preview.png"
done
shot home_list   Right c                      # VIEW: the top menu as a list
shot games       Right Right c                # the Games group: its bookmarks and their files
shot games_cards Right Right c s c x          # the listing's view mode 1, the big cards
shot context     Right Right c s              # the context menu of the listing
shot files       c                            # the file manager's two panes
shot files_cards c s c x                      # a pane's view mode 1
shot dialog      c Down s Down c              # a dialog: "." cannot be renamed (no path in it, so the
                                              # picture is the same wherever the installation lies)
shot keyboard    c Down Down Down s Down c Down Right Right # renaming "documents" on the keyboard
shot letters     c Down Down Down Return Down Right          # the letter jump: the initials over a pane
shot search      Right Right c s Down Down Down Down c Down Right c # SEARCH in the Games group, "s" typed: the title counts
shot settings    s c                          # the settings screen (Y on the top menu, Settings)
# A skin that does not load, refused there with why.
mkdir -p "$install/skin/broken"
printf '<quillmate>\n<layer>\n</quillmate>\n' >"$install/skin/broken/skin_quillmate.xml"
shot settings_refused s c Left c
