# The console build: one static program for ARMv4T with soft float (the GP2X's ARM920T), which
# the ARMv5TE cores of its successors run too, on musl and libc++, with SDL 1.2 (framebuffer and
# dummy video), SDL_ttf with FreeType, SDL_image with libpng, zlib, libjpeg and libwebp, SDL_gfx
# and libxml2 linked in. scripts/console-deps.sh builds the compiler wrappers and the libraries
# into QUILLMATE_CONSOLE_DEPS (make console hands it over). Programs built here run under
# scripts/console-emulator.sh: qemu-arm emulating the core that QUILLMATE_CONSOLE_CPU names.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
# The test compiles of CMake's own checks see the same folder.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUILLMATE_CONSOLE_DEPS)
if(NOT QUILLMATE_CONSOLE_DEPS OR NOT EXISTS ${QUILLMATE_CONSOLE_DEPS}/bin/arm-linux-musleabi-g++)
  message(FATAL_ERROR "QUILLMATE_CONSOLE_DEPS names no folder made by scripts/console-deps.sh "
                      "(make console makes one)")
endif()
set(QUILLMATE_CONSOLE ON)
set(console_bin ${QUILLMATE_CONSOLE_DEPS}/bin)
set(console_prefix ${QUILLMATE_CONSOLE_DEPS}/prefix)

set(CMAKE_C_COMPILER ${console_bin}/arm-linux-musleabi-gcc)
set(CMAKE_CXX_COMPILER ${console_bin}/arm-linux-musleabi-g++)
set(CMAKE_AR ${console_bin}/arm-linux-musleabi-ar CACHE FILEPATH "" FORCE)
set(CMAKE_RANLIB ${console_bin}/arm-linux-musleabi-ranlib CACHE FILEPATH "" FORCE)
# The libraries come from the prefix alone; programs (pkg-config, the emulator) from this machine.
set(CMAKE_FIND_ROOT_PATH ${console_prefix})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(PKG_CONFIG_EXECUTABLE ${console_bin}/arm-linux-musleabi-pkg-config CACHE FILEPATH "" FORCE)

# Static, and every program gets the atomics and the thread pointer of console/runtime.c.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_CXX_STANDARD_LIBRARIES "${console_prefix}/lib/quillmate-console-runtime.o")
set(CMAKE_C_STANDARD_LIBRARIES "${console_prefix}/lib/quillmate-console-runtime.o")

get_filename_component(quillmate_source ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${quillmate_source}/scripts/console-emulator.sh)
