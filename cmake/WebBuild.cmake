# The web module and the playground, built with emscripten as a part of the native build.
#
# A second CMake build of this source tree, made with cmake/wasm32-emscripten.cmake in
# <build>/web-build, builds only the target tickwave_web (src/web): tickwave.wasm with its loader
# tickwave.mjs, the AudioWorklet and the playground page, all in one folder, <build>/web, named by
# TICKWAVE_WEB_DIR. Its build tools run on the build machine: it takes the native build's
# tickwave_generate_basic_shapes and tickwave_songc, which are built first.
# On by default where Debian's emscripten (emcc) is installed.
if(CMAKE_CROSSCOMPILING OR WIN32)
  return()
endif()

find_program(TICKWAVE_EMCC emcc)
if(TICKWAVE_EMCC)
  set(web_default ON)
else()
  set(web_default OFF)
endif()
option(TICKWAVE_BUILD_WEB "Build the web module and the playground with emscripten" ${web_default})
if(NOT TICKWAVE_BUILD_WEB)
  return()
endif()
if(NOT TICKWAVE_EMCC)
  message(FATAL_ERROR "TICKWAVE_BUILD_WEB needs emcc (Debian: emscripten)")
endif()

include(ExternalProject)
set(TICKWAVE_WEB_DIR ${PROJECT_BINARY_DIR}/web)
ExternalProject_Add(tickwave_web_build
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${PROJECT_BINARY_DIR}/web-build
  CMAKE_ARGS
    -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/wasm32-emscripten.cmake
    -DCMAKE_BUILD_TYPE=Release
    -DTICKWAVE_HOST_TOOLS=$<TARGET_FILE_DIR:tickwave_generate_basic_shapes>
    -DTICKWAVE_HOST_SONGC=$<TARGET_FILE:tickwave_songc>
    -DTICKWAVE_BUILD_TESTS=OFF
    -DTICKWAVE_BUILD_BENCH=OFF
    -DTICKWAVE_BUILD_FUZZERS=OFF
    -DTICKWAVE_SONG=${TICKWAVE_SONG}
    -DTICKWAVE_WEB_OUTPUT=${TICKWAVE_WEB_DIR}
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target tickwave_web
  # The inner build knows its own dependencies; it is always asked, and does nothing when
  # nothing changed.
  BUILD_ALWAYS ON
  INSTALL_COMMAND ""
  DEPENDS tickwave_generate_basic_shapes tickwave_songc)
