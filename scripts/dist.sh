#!/usr/bin/env bash
# Makes the archive users take away, dist/quillmate-VERSION-ARCH.tar.gz: a stripped Release build
# laid out as the installation in a folder quillmate/, whose configuration names the installation's
# folders relative to the base directory, so that it runs wherever it is unpacked:
#   tar xf quillmate-VERSION-ARCH.tar.gz; cd quillmate; ./quillmate
# No absolute path of the machine that made it appears in it.
# Usage: scripts/dist.sh ARCH [GP2X]
#   ARCH  a Debian architecture: this machine's, or armhf (cross-built with cmake/armhf-toolchain.cmake);
#         or console: the SD-card folder of the static console program that make console built
#         (in CONSOLE_BUILD, build-console by default), with quillmate.gpe to start it from the
#         console's menu and INSTALL.txt
#   GP2X  ON for the console build, which sets the GP2X's clock through /dev/mem; OFF (the default)
#         for an archive that may run on any machine of its architecture
set -euo pipefail

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
    echo "usage: $0 ARCH [GP2X]" >&2
    exit 2
fi
arch=$1
gp2x=${2:-OFF}
src=$(cd "$(dirname "$0")/.." && pwd -P)

die() {
    echo "dist.sh: $*" >&2
    exit 1
}

case $gp2x in ON | OFF) ;; *) die "GP2X is ON or OFF, not $gp2x" ;; esac
case $arch in *[!a-z0-9-]* | "") die "no architecture named $arch" ;; esac
version=$(sed -n 's/^project(quillmate VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")
[ -n "$version" ] || die "CMakeLists.txt names no version"

cross=()
if [ "$arch" = console ]; then
    build=${CONSOLE_BUILD:-build-console}
    case $build in /*) ;; *) build=$src/$build ;; esac
    [ -x "$build/quillmate" ] || die "$build/quillmate is missing: make console builds it"
    stage=$build/stage
    rm -rf "$stage"
    mkdir -p "$stage"
    arm-linux-gnueabi-strip -o "$build/quillmate.stripped" "$build/quillmate"
    "$src/scripts/layout.sh" --relative "$build/quillmate.stripped" "$stage/quillmate" >/dev/null
    install -m 755 "$src/console/quillmate.gpe" "$stage/quillmate/quillmate.gpe"
    install -m 644 "$src/console/INSTALL.txt" "$stage/quillmate/INSTALL.txt"
    suffix=console
elif [ "$arch" != "$(dpkg --print-architecture)" ]; then
    [ -f "$src/cmake/$arch-toolchain.cmake" ] || die "no cross build for $arch (cmake/$arch-toolchain.cmake)"
    cross=(-DCMAKE_TOOLCHAIN_FILE="$src/cmake/$arch-toolchain.cmake")
fi
if [ "$arch" != console ]; then
suffix=$arch
[ "$gp2x" = ON ] && suffix=$arch-gp2x
build=$src/build-dist-$suffix

# Stripped, without a run path into the build tree (a cross build links through a folder there),
# and without the source tree's path in what remains. -O2: GCC 12 at -O3 reports
# overlapping copies in std::string concatenations that cannot overlap (-Wrestrict).
cmake -S "$src" -B "$build" -G Ninja "${cross[@]}" -DCMAKE_BUILD_TYPE=Release -DQUILLMATE_TESTS=OFF \
    -DQUILLMATE_GP2X="$gp2x" -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_EXE_LINKER_FLAGS=-s \
    -DCMAKE_SKIP_RPATH=ON -DCMAKE_CXX_FLAGS="-ffile-prefix-map=$src/=" >/dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target quillmate

stage=$build/stage
rm -rf "$stage"
mkdir -p "$stage"
"$src/scripts/layout.sh" --relative "$build/quillmate" "$stage/quillmate" >/dev/null
fi

# Any absolute path of this machine would break the archive on another one.
for path in "$src" "$build" ${HOME:+"$HOME"}; do
    [ "$path" = / ] && continue
    leaks=$(grep -rlaF -- "$path" "$stage" || true)
    [ -z "$leaks" ] || die "the installation names $path of this machine in: $leaks"
done

mkdir -p "$src/dist"
archive=$src/dist/quillmate-$version-$suffix.tar.gz
tar -C "$stage" --sort=name --owner=0 --group=0 --numeric-owner -czf "$archive.new" quillmate
mv -f "$archive.new" "$archive"
size=$(stat -c %s "$archive")
echo "$archive: $size bytes ($(numfmt --to=iec-i --suffix=B "$size"))"
