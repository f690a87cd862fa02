#!/usr/bin/env bash
# Installs the Debian packages one kind of work needs, and only the missing ones:
#   scripts/install-deps.sh run    building and running the front-end (make build, make run)
#   scripts/install-deps.sh test   besides, every leg of make test: the test tools, clang for the
#                                  sanitizers and the fuzzers, SDL 2 under the sdl12-compat library
#                                  that make compat-test fetches into the build tree (its -dev
#                                  package conflicts with classic SDL's, so it is never installed),
#                                  and the armhf leg's packages (arm below)
#   scripts/install-deps.sh arm    the ARM builds: the armhf architecture with its cross compiler,
#                                  qemu-user and the armhf runtime libraries (the amd64 headers
#                                  serve the cross build: the armhf -dev packages cannot be
#                                  installed beside the amd64 ones), and the armel architecture's
#                                  package lists with its cross compiler (the armel runtime
#                                  libraries cannot be installed: scripts/fetch-target-runtime.sh
#                                  unpacks them into the build tree)
#   scripts/install-deps.sh console  the console program (make console, make console-test): the arm
#                                  set, openssl and npm (its compiler comes from the npm registry and
#                                  is checked against its pinned hash; npm is Debian's package unless
#                                  the machine has one already, as Node.js's own packages bring it);
#                                  dpkg-source comes with build-essential
# Several sets may be named at once; without one, run is meant. Only the arm and console sets add
# foreign architectures to dpkg.
set -euo pipefail

run_packages=(
  build-essential cmake ninja-build pkg-config
  libsdl1.2-dev libsdl-ttf2.0-dev libsdl-image1.2-dev libsdl-gfx1.2-dev libxml2-dev zlib1g-dev
  libjpeg-dev libjpeg62-turbo-dev libpng-dev libwebp-dev
  fonts-dejavu-core
)
test_packages=(
  libgtest-dev libbenchmark-dev clang libclang-rt-14-dev
  xvfb xdotool imagemagick strace procps libxml2-utils python3 gcovr
  libsdl2-2.0-0
)
arm_packages=(
  g++-arm-linux-gnueabihf g++-arm-linux-gnueabi qemu-user
  libc6:armhf libstdc++6:armhf libsdl1.2debian:armhf libsdl-ttf2.0-0:armhf libsdl-image1.2:armhf
  libsdl-gfx1.2-5:armhf libxml2:armhf zlib1g:armhf libjpeg62-turbo:armhf libpng16-16:armhf libwebp7:armhf
)
console_packages=(
  openssl
)
command -v npm >/dev/null 2>&1 || console_packages+=(npm)

packages=()
arches=()
[ $# -gt 0 ] || set -- run
for set_name in "$@"; do
  case "$set_name" in
    run) packages+=("${run_packages[@]}") ;;
    test) packages+=("${run_packages[@]}" "${test_packages[@]}" "${arm_packages[@]}"); arches=(armhf armel) ;;
    arm) packages+=("${run_packages[@]}" "${arm_packages[@]}"); arches=(armhf armel) ;;
    console) packages+=("${run_packages[@]}" "${arm_packages[@]}" "${console_packages[@]}"); arches=(armhf armel) ;;
    *) echo "install-deps.sh: unknown set '$set_name' (run, test, arm or console)" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  case " ${missing[*]} " in *" $p "*) continue ;; esac
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
add_arches=()
for arch in "${arches[@]}"; do
  dpkg --print-foreign-architectures | grep -qx "$arch" || add_arches+=("$arch")
done
[ ${#missing[@]} -eq 0 ] && [ ${#add_arches[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  as_root=(sudo -n)
else
  echo "Quillmate needs these Debian packages, and neither root nor sudo is available to install them:" >&2
  echo "  ${missing[*]}" >&2
  for arch in "${add_arches[@]}"; do
    echo "The $arch packages need the architecture first: sudo dpkg --add-architecture $arch" >&2
  done
  echo "Install them with: sudo apt-get update && sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
for arch in "${add_arches[@]}"; do "${as_root[@]}" dpkg --add-architecture "$arch"; done
"${as_root[@]}" apt-get update -qq
[ ${#missing[@]} -eq 0 ] || "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
