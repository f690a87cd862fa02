# Cross build for Debian's armel: ARMv5TE with soft float, the processor class of the ARM926EJ-S
# consoles that followed the GP2X, with Debian's cross compiler; programs built here run under
# qemu-arm emulating an ARM926 (-cpu arm926), so an instruction of a newer core stops a test with
# an illegal instruction. armel's runtime libraries cannot be installed beside the build machine's
# (apt refuses a libc6:armel whose version differs from the amd64 one): they are downloaded and
# unpacked into build-runtime-armel/root (scripts/fetch-target-runtime.sh), the folder the build
# links against and the emulator's run root. cmake/target-libraries.cmake stands in for the -dev
# packages.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(QUILLMATE_TARGET_ARCH armel)
set(QUILLMATE_TARGET_MULTIARCH arm-linux-gnueabi)

set(CMAKE_C_COMPILER arm-linux-gnueabi-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabi-g++)
set(CMAKE_C_FLAGS_INIT "-march=armv5te -mfloat-abi=soft")
set(CMAKE_CXX_FLAGS_INIT "-march=armv5te -mfloat-abi=soft")

get_filename_component(quillmate_source ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
set(runtime ${quillmate_source}/build-runtime-armel)
set(QUILLMATE_TARGET_ROOT ${runtime}/root)
# Fetched once; scripts/fetch-target-runtime.sh armel build-runtime-armel brings it up to date.
if(NOT EXISTS ${runtime}/packages)
  execute_process(COMMAND ${quillmate_source}/scripts/fetch-target-runtime.sh armel ${runtime}
                  RESULT_VARIABLE fetched)
  if(NOT fetched EQUAL 0)
    message(FATAL_ERROR "the armel runtime libraries could not be fetched into ${runtime}")
  endif()
endif()

find_program(QUILLMATE_QEMU_ARM qemu-arm REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${QUILLMATE_QEMU_ARM} -cpu arm926 -L ${QUILLMATE_TARGET_ROOT})
