# The console build's own tests (included by CMakeLists.txt when the console toolchain is in use).
#
# console_fallback_test: the calls newer than Linux 2.6.24 refused with ENOSYS. The C library's
# code that falls back from them is compiled from musl's own sources (the toolchain's copy) with
# every system call routed through the test's shim (tests/console/musl_copies/syscall_arch.h); the
# function tested is renamed musl_copy_* in the object, and every other name made local, so that
# nothing else of the program calls the copies.
enable_language(C)
set(musl ${QUILLMATE_CONSOLE_DEPS}/zig/lib/libc/musl)
set(zig_include ${QUILLMATE_CONSOLE_DEPS}/zig/lib/libc/include)
find_program(QUILLMATE_ARM_OBJCOPY NAMES arm-linux-gnueabi-objcopy REQUIRED)
set(musl_copies "time/clock_gettime.c:__clock_gettime" "stat/fstatat.c:__fstatat" "unistd/pipe2.c:pipe2")
set(musl_copy_objects "")
foreach(copy ${musl_copies})
  string(REPLACE ":" ";" fields ${copy})
  list(GET fields 0 source)
  list(GET fields 1 function)
  get_filename_component(name ${source} NAME_WE)
  set(object ${CMAKE_BINARY_DIR}/musl_copies/${name}.o)
  add_custom_command(OUTPUT ${object}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/musl_copies
    COMMAND ${CMAKE_C_COMPILER} -std=c99 -nostdinc -ffreestanding -O2 -D_XOPEN_SOURCE=700
      -I${CMAKE_CURRENT_SOURCE_DIR}/tests/console/musl_copies -I${musl}/arch/arm -I${musl}/arch/generic
      -I${musl}/src/include -I${musl}/src/internal -I${musl}/include
      -I${zig_include}/arm-linux-musl -I${zig_include}/generic-musl -I${zig_include}/any-linux-any
      -c ${musl}/src/${source} -o ${object}.whole.o
    COMMAND ${QUILLMATE_ARM_OBJCOPY} --redefine-sym ${function}=musl_copy_${function} ${object}.whole.o ${object}.renamed.o
    COMMAND ${QUILLMATE_ARM_OBJCOPY} -G musl_copy_${function} ${object}.renamed.o ${object}
    DEPENDS ${musl}/src/${source} ${CMAKE_CURRENT_SOURCE_DIR}/tests/console/musl_copies/syscall_arch.h
    COMMENT "Compiling musl's ${source} against the system call shim")
  list(APPEND musl_copy_objects ${object})
endforeach()

# console_atomics_test: console/runtime.c under four threads at once.
add_executable(console_atomics_test tests/console/atomics_test.cpp)
target_link_libraries(console_atomics_test PRIVATE GTest::gtest_main)
target_compile_options(console_atomics_test PRIVATE ${QUILLMATE_WARNINGS})
gtest_discover_tests(console_atomics_test DISCOVERY_MODE PRE_TEST PROPERTIES TIMEOUT 120)

add_executable(console_fallback_test tests/console/fallback_test.cpp tests/console/syscall_shim.cpp
  ${musl_copy_objects})
target_include_directories(console_fallback_test PRIVATE tests)
target_link_libraries(console_fallback_test PRIVATE quillmate_test_support GTest::gtest_main)
target_compile_options(console_fallback_test PRIVATE ${QUILLMATE_WARNINGS})
gtest_discover_tests(console_fallback_test DISCOVERY_MODE PRE_TEST
  PROPERTIES TIMEOUT 120 ENVIRONMENT "${QUILLMATE_TEST_ENVIRONMENT}")

# The floors the console's figures are measured beside (bench/console_figures.sh): a bare SDL
# start-up to its first frame, and a bare readdir loop.
add_executable(console_floor_sdl bench/console/floor_sdl.cpp)
target_link_libraries(console_floor_sdl PRIVATE PkgConfig::SDL)
add_executable(console_floor_readdir bench/console/floor_readdir.cpp)

# Every program links console/runtime.c's object (cmake/console-toolchain.cmake), which
# scripts/console-deps.sh makes again when its source changes: they are linked again then too.
get_property(console_targets DIRECTORY PROPERTY BUILDSYSTEM_TARGETS)
foreach(target ${console_targets})
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
      ${QUILLMATE_CONSOLE_DEPS}/prefix/lib/quillmate-console-runtime.o)
  endif()
endforeach()
