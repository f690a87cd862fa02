#!/usr/bin/env bash
# Fetches sdl12-compat (SDL 1.2's interface over SDL 2, Debian's libsdl1.2-compat) into DEST without
# installing it: its -dev package conflicts with classic SDL's, so the runtime package is downloaded
# and unpacked into the build tree. Prints the folder that holds its libSDL-1.2.so.0, the folder to
# put in LD_LIBRARY_PATH. SDL 2 itself (libsdl2-2.0-0) is installed by scripts/install-deps.sh.
# Usage: scripts/fetch-sdl12-compat.sh DEST
set -euo pipefail

if [ $# -ne 1 ]; then
    echo "usage: $0 DEST" >&2
    exit 2
fi
mkdir -p "$1"
dest=$(cd "$1" && pwd -P)

find_library() {
    find "$dest/root" -path '*/sdl12-compat/libSDL-1.2.so.0' -print -quit 2>/dev/null || true
}

library=$(find_library)
if [ -z "$library" ]; then
    work=$(mktemp -d "$dest/fetch-XXXXXX")
    trap 'rm -rf "$work"' EXIT
    # apt drops its privileges to the _apt user while downloading, who must be able to write here.
    chmod 755 "$dest" && chmod 777 "$work"
    download() { (cd "$work" && apt-get download -qq libsdl1.2-compat) >"$work/apt.log" 2>&1; }
    if ! download; then
        # A machine whose package lists were never fetched knows no package yet.
        if [ "$(id -u)" -eq 0 ]; then
            apt-get update -qq && download
        elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
            sudo -n apt-get update -qq && download
        else
            false
        fi || {
            cat "$work/apt.log" >&2
            echo "fetch-sdl12-compat.sh: could not download libsdl1.2-compat" >&2
            exit 1
        }
    fi
    rm -rf "$dest/root"
    dpkg-deb -x "$work"/libsdl1.2-compat_*.deb "$dest/root"
    library=$(find_library)
    [ -n "$library" ] || { echo "fetch-sdl12-compat.sh: the package holds no sdl12-compat/libSDL-1.2.so.0" >&2; exit 1; }
fi
dirname "$library"
