# Cross build for 32-bit ARM (Debian's armhf) with Debian's cross compiler; programs built here
# run under qemu-arm. The target's runtime libraries are installed beside the build machine's
# (dpkg --add-architecture armhf); cmake/target-libraries.cmake stands in for their -dev packages.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(QUILLMATE_TARGET_ARCH armhf)
set(QUILLMATE_TARGET_MULTIARCH arm-linux-gnueabihf)

set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)

# Tests (and the discovery of their names) run through the emulator. The armhf loader and C++
# runtime come from the libc6:armhf and libstdc++6:armhf packages.
find_program(QUILLMATE_QEMU_ARM qemu-arm REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${QUILLMATE_QEMU_ARM})

