# The libraries of a cross build. The target's runtime libraries (libSDL-1.2.so.0, ...) are
# installed beside the build machine's, but their -dev packages cannot be: apt would remove the
# build machine's. The build machine's headers serve instead (Debian's SDL 1.2, libxml2, ICU and
# zlib headers carry no architecture-specific values), and a folder in the build tree holds what
# the -dev packages would: links to those headers, the libraries under their link-time names, and
# pkg-config files that name both (find_package is handed zlib's too).
set(target_libraries ${CMAKE_BINARY_DIR}/target-libraries)
# The runtime libraries lie beside the build machine's, or (QUILLMATE_TARGET_ROOT) in a folder of
# unpacked packages.
# unpacked packages, which keep some in /lib (zlib) and the others in /usr/lib; PulseAudio's
# client library (under SDL) finds its private one in a folder of its own through its run path,
# which the linker does not follow into the folder.
if(QUILLMATE_TARGET_ROOT)
  set(target_libdirs ${QUILLMATE_TARGET_ROOT}/usr/lib/${QUILLMATE_TARGET_MULTIARCH}
                     ${QUILLMATE_TARGET_ROOT}/lib/${QUILLMATE_TARGET_MULTIARCH}
                     ${QUILLMATE_TARGET_ROOT}/usr/lib/${QUILLMATE_TARGET_MULTIARCH}/pulseaudio)
  set(target_provider "scripts/fetch-target-runtime.sh does")
else()
  set(target_libdirs /usr/lib/${QUILLMATE_TARGET_MULTIARCH})
  set(target_provider "scripts/install-deps.sh does")
endif()
list(GET target_libdirs 0 target_libdir)
set(target_rpath_link "")
foreach(dir ${target_libdirs})
  string(APPEND target_rpath_link " -Wl,-rpath-link,${dir}")
endforeach()
file(MAKE_DIRECTORY ${target_libraries}/include ${target_libraries}/lib ${target_libraries}/pkgconfig)

foreach(headers SDL libxml2 unicode zlib.h zconf.h jpeglib.h jmorecfg.h jerror.h libpng16 webp)
  if(NOT EXISTS /usr/include/${headers})
    message(FATAL_ERROR "/usr/include/${headers} is missing: install the build machine's -dev packages")
  endif()
  file(CREATE_LINK /usr/include/${headers} ${target_libraries}/include/${headers} SYMBOLIC)
endforeach()
# libjpeg's configuration header lies in the build machine's own architecture's folder; it names
# the library's version and features, nothing of the architecture's.
execute_process(COMMAND dpkg-architecture -qDEB_BUILD_MULTIARCH OUTPUT_VARIABLE build_multiarch
                OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT EXISTS /usr/include/${build_multiarch}/jconfig.h)
  message(FATAL_ERROR "/usr/include/${build_multiarch}/jconfig.h is missing: install libjpeg-dev")
endif()
file(CREATE_LINK /usr/include/${build_multiarch}/jconfig.h ${target_libraries}/include/jconfig.h SYMBOLIC)

# pkg-config module, library (linked as -lNAME), its file in the target's folder, its package.
set(target_modules
  "sdl SDL libSDL-1.2.so.0 libsdl1.2debian"
  "SDL_ttf SDL_ttf libSDL_ttf-2.0.so.0 libsdl-ttf2.0-0"
  "SDL_image SDL_image libSDL_image-1.2.so.0 libsdl-image1.2"
  "SDL_gfx SDL_gfx libSDL_gfx.so.15 libsdl-gfx1.2-5"
  "libxml-2.0 xml2 libxml2.so.2 libxml2"
  "zlib z libz.so.1 zlib1g"
  "libjpeg jpeg libjpeg.so.62 libjpeg62-turbo"
  "libpng png16 libpng16.so.16 libpng16-16"
  "libwebp webp libwebp.so.7 libwebp7")
foreach(entry ${target_modules})
  separate_arguments(fields UNIX_COMMAND "${entry}")
  list(GET fields 0 module)
  list(GET fields 1 library)
  list(GET fields 2 file)
  list(GET fields 3 package)
  set(found "")
  foreach(dir ${target_libdirs})
    if(NOT found AND EXISTS ${dir}/${file})
      set(found ${dir}/${file})
    endif()
  endforeach()
  if(NOT found)
    message(FATAL_ERROR "${target_libdir}/${file} is missing: install ${package}:${QUILLMATE_TARGET_ARCH} "
                        "(${target_provider})")
  endif()
  file(CREATE_LINK ${found} ${target_libraries}/lib/lib${library}.so SYMBOLIC)
  set(cflags "-I${target_libraries}/include -I${target_libraries}/include/SDL -D_GNU_SOURCE=1 -D_REENTRANT")
  if(module STREQUAL "libxml-2.0")
    set(cflags "-I${target_libraries}/include -I${target_libraries}/include/libxml2")
  elseif(module STREQUAL "zlib" OR module STREQUAL "libjpeg" OR module STREQUAL "libwebp")
    set(cflags "-I${target_libraries}/include")
  elseif(module STREQUAL "libpng")
    set(cflags "-I${target_libraries}/include/libpng16")
  endif()
  # The libraries these depend on are found in the target's folder when linking.
  file(WRITE ${target_libraries}/pkgconfig/${module}.pc
    "Name: ${module}\nDescription: ${file} of the target\nVersion: 0\n"
    "Cflags: ${cflags}\nLibs: -L${target_libraries}/lib -l${library}${target_rpath_link}\n")
endforeach()

set(ENV{PKG_CONFIG_LIBDIR} ${target_libraries}/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

set(ZLIB_INCLUDE_DIR ${target_libraries}/include CACHE PATH "zlib's headers for the target" FORCE)
set(ZLIB_LIBRARY ${target_libraries}/lib/libz.so CACHE FILEPATH "zlib for the target" FORCE)
