# libsndfile for the Windows build, with the codecs its FLAC and Ogg Vorbis files need, compiled
# from Debian's source packages of the versions the Linux build links (fetched by
# scripts/fetch-windows-sources.sh into TICKWAVE_WINDOWS_SOURCES): libogg, libvorbis, flac and
# opus (which libsndfile's codec support takes together), then libsndfile, each with its own
# build files, as static libraries installed into <build>/codecs. Each is built once: a later
# build finds it done. The result is the imported target tickwave_sndfile.
set(TICKWAVE_WINDOWS_SOURCES "" CACHE PATH "The unpacked source packages of the Windows build")
if(NOT EXISTS ${TICKWAVE_WINDOWS_SOURCES}/libsndfile/src/sndfile.c)
  message(FATAL_ERROR "TICKWAVE_WINDOWS_SOURCES (${TICKWAVE_WINDOWS_SOURCES}) holds no "
                      "libsndfile source; scripts/fetch-windows-sources.sh fetches it")
endif()

include(ExternalProject)
set(codecs_prefix ${CMAKE_BINARY_DIR}/codecs)
# Each codec's own build finds those built before it in codecs_prefix (the tool chain file adds
# CMAKE_FIND_ROOT_PATH to the MinGW-w64 tree), and none of the build machine's.
set(codec_args
  -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE}
  -DCMAKE_BUILD_TYPE=Release
  -DCMAKE_INSTALL_PREFIX=${codecs_prefix}
  -DCMAKE_INSTALL_LIBDIR=lib
  -DCMAKE_PREFIX_PATH=${codecs_prefix}
  -DCMAKE_FIND_ROOT_PATH=${codecs_prefix}
  -DBUILD_SHARED_LIBS=OFF
  -DBUILD_TESTING=OFF)

function(add_codec name)
  cmake_parse_arguments(PARSE_ARGV 1 codec "" "" "LIBRARIES;ARGS;DEPENDS")
  list(TRANSFORM codec_LIBRARIES REPLACE "(.+)" "${codecs_prefix}/lib/lib\\1.a")
  ExternalProject_Add(tickwave_codec_${name}
    SOURCE_DIR ${TICKWAVE_WINDOWS_SOURCES}/${name}
    BINARY_DIR ${CMAKE_BINARY_DIR}/codecs-build/${name}
    STAMP_DIR ${CMAKE_BINARY_DIR}/codecs-build/${name}-stamp
    CMAKE_ARGS ${codec_args} ${codec_ARGS}
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target install
    INSTALL_COMMAND ""
    BUILD_BYPRODUCTS ${codec_LIBRARIES}
    DEPENDS ${codec_DEPENDS}
    LOG_CONFIGURE ON
    LOG_BUILD ON
    LOG_OUTPUT_ON_FAILURE ON)
endfunction()

add_codec(libogg LIBRARIES ogg ARGS -DINSTALL_DOCS=OFF)
add_codec(libvorbis LIBRARIES vorbis vorbisenc DEPENDS tickwave_codec_libogg)
add_codec(flac LIBRARIES FLAC
  ARGS -DBUILD_CXXLIBS=OFF -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOCS=OFF
       -DINSTALL_MANPAGES=OFF -DWITH_STACK_PROTECTOR=OFF -DWITH_FORTIFY_SOURCE=OFF
  DEPENDS tickwave_codec_libogg)
# opus's release lacks a file its CMake build includes: it is built with its configure script.
ExternalProject_Add(tickwave_codec_opus
  SOURCE_DIR ${TICKWAVE_WINDOWS_SOURCES}/opus
  BINARY_DIR ${CMAKE_BINARY_DIR}/codecs-build/opus
  STAMP_DIR ${CMAKE_BINARY_DIR}/codecs-build/opus-stamp
  CONFIGURE_COMMAND <SOURCE_DIR>/configure --host=x86_64-w64-mingw32 --prefix=${codecs_prefix}
                    --disable-shared --disable-doc --disable-extra-programs
                    --disable-stack-protector CC=${CMAKE_C_COMPILER}
  BUILD_COMMAND make -j 2 install
  INSTALL_COMMAND ""
  BUILD_BYPRODUCTS ${codecs_prefix}/lib/libopus.a
  LOG_CONFIGURE ON
  LOG_BUILD ON
  LOG_OUTPUT_ON_FAILURE ON)
# FLAC__NO_DLL: libFLAC is linked statically (its headers otherwise declare DLL imports).
add_codec(libsndfile LIBRARIES sndfile
  ARGS -DCMAKE_C_FLAGS=-DFLAC__NO_DLL -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF -DENABLE_CPACK=OFF -DENABLE_MPEG=OFF
       -DENABLE_EXTERNAL_LIBS=ON -DINSTALL_MANPAGES=OFF
  DEPENDS tickwave_codec_libvorbis tickwave_codec_flac tickwave_codec_opus)

# libsndfile and, after it, the libraries it calls, in the order a static link needs.
set(codec_libraries sndfile vorbisenc vorbis FLAC opus ogg)
file(MAKE_DIRECTORY ${codecs_prefix}/include)
add_library(tickwave_sndfile INTERFACE)
target_include_directories(tickwave_sndfile SYSTEM INTERFACE ${codecs_prefix}/include)
foreach(library ${codec_libraries})
  target_link_libraries(tickwave_sndfile INTERFACE ${codecs_prefix}/lib/lib${library}.a)
endforeach()
# opus's configure script builds it with _FORTIFY_SOURCE, whose checked copies are GCC's libssp.
target_link_libraries(tickwave_sndfile INTERFACE -l:libssp.a)
add_dependencies(tickwave_sndfile tickwave_codec_libsndfile)
