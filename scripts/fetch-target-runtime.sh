#!/usr/bin/env bash
# Fetches the runtime libraries of a foreign Debian architecture into DEST/root without installing
# them, for an architecture whose libraries cannot be installed beside this machine's (armel: apt
# refuses a libc6:armel whose version differs from the installed amd64 one, and a multi-arch pair
# must match). The packages the front-end links (SDL 1.2, SDL_ttf, SDL_image, SDL_gfx, libxml2,
# zlib, libjpeg, libpng, libwebp, the C and C++ runtime) and everything they depend on, in the architecture, are downloaded
# with apt-get download and unpacked with dpkg-deb -x. DEST/root then serves as the folder the cross
# build links against and the run root of qemu-arm (-L). Absolute symbolic links in it are made
# relative, so that they lead inside it. Does nothing when DEST/root holds the same packages already.
# The architecture must be known to dpkg (dpkg --add-architecture, as scripts/install-deps.sh does).
# Usage: scripts/fetch-target-runtime.sh ARCH DEST
set -euo pipefail

if [ $# -ne 2 ]; then
    echo "usage: $0 ARCH DEST" >&2
    exit 2
fi
arch=$1
case $arch in *[!a-z0-9]* | "") echo "fetch-target-runtime.sh: no architecture named $arch" >&2; exit 2 ;; esac
mkdir -p "$2"
dest=$(cd "$2" && pwd -P)
roots=(libc6 libgcc-s1 libstdc++6 libsdl1.2debian libsdl-ttf2.0-0 libsdl-image1.2 libsdl-gfx1.2-5 libxml2 zlib1g
       libjpeg62-turbo libpng16-16 libwebp7)

die() {
    echo "fetch-target-runtime.sh: $*" >&2
    exit 1
}

dpkg --print-foreign-architectures | grep -qx "$arch" ||
    die "dpkg does not know the architecture $arch: dpkg --add-architecture $arch && apt-get update"

# The packages of the architecture that the roots need, following Depends and Pre-Depends; of
# alternatives the first is taken. Packages of all architectures (data) are left out: the emulator
# falls back to this machine's files where the run root lacks one.
declare -A seen=()
queue=()
for p in "${roots[@]}"; do queue+=("$p:$arch"); seen["$p:$arch"]=1; done
packages=()
while [ ${#queue[@]} -gt 0 ]; do
    batch=("${queue[@]}")
    queue=()
    packages+=("${batch[@]}")
    depends=$(apt-cache depends --no-recommends --no-suggests --no-conflicts --no-breaks --no-replaces \
        --no-enhances "${batch[@]}" 2>/dev/null) || die "apt-cache knows no ${batch[*]}: apt-get update first"
    alternative=""
    while IFS= read -r line; do
        case $line in
            "  |Depends: "* | "  |PreDepends: "*) name=${line#*: }; [ -n "$alternative" ] && name=""; alternative=1 ;;
            "  Depends: "* | "  PreDepends: "*) name=${line#*: }; [ -n "$alternative" ] && name=""; alternative="" ;;
            *) continue ;;
        esac
        [ -n "$name" ] || continue
        case $name in "<"*) continue ;; *":$arch") ;; *) continue ;; esac
        [ -n "${seen[$name]:-}" ] && continue
        seen[$name]=1
        queue+=("$name")
    done <<<"$depends"
done
mapfile -t packages < <(printf '%s\n' "${packages[@]}" | sort -u)
wanted=$(apt-cache policy "${packages[@]}" | awk '/^[^ ]/ { p = $1 } /Candidate:/ { print p, $2 }')

[ -f "$dest/packages" ] && [ "$(cat "$dest/packages")" = "$wanted" ] && [ -d "$dest/root" ] && exit 0

work=$(mktemp -d "$dest/fetch-XXXXXX")
trap 'rm -rf "$work"' EXIT
# apt drops its privileges to the _apt user while downloading, who must be able to write here.
chmod 755 "$dest" && chmod 777 "$work"
echo "Fetching ${#packages[@]} $arch runtime packages into $dest/root"
(cd "$work" && apt-get download -qq "${packages[@]}") >"$work/apt.log" 2>&1 || {
    cat "$work/apt.log" >&2
    die "could not download the $arch packages"
}
rm -rf "$dest/root" "$dest/packages"
for deb in "$work"/*.deb; do dpkg-deb -x "$deb" "$dest/root"; done
root=$dest/root
find "$root" -type l -lname '/*' -print0 | while IFS= read -r -d '' link; do
    target=$(readlink "$link")
    ln -sfn "$(realpath -m --relative-to="$(dirname "$link")" "$root$target")" "$link"
done
printf '%s\n' "$wanted" >"$dest/packages"
