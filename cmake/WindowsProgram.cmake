# The Windows program, tickwave.exe, cross-built with MinGW-w64 as a part of the native build.
#
# A second CMake build of this source tree, made with cmake/mingw-w64-x86_64.cmake in
# <build>/windows, builds only the target tickwave_windows (the engine, audio, app, assets and the
# Win32 platform layer, and the command line's tools with libsndfile and its codecs compiled from
# Debian's source packages, cmake/SoundFileFromSource.cmake), statically linked. Its build tools run on the build machine: it takes the
# native build's tickwave_generate_basic_shapes and tickwave_songc (TICKWAVE_HOST_TOOLS,
# TICKWAVE_HOST_SONGC), which are built first. The result is
# <build>/windows/src/platform/win32/tickwave.exe, named by TICKWAVE_EXE; the song image built
# into it is TICKWAVE_EXE_SONG. It also builds the window checks that tests/windows runs under
# Wine, TICKWAVE_APP_WINDOW_CHECK.
# It also builds the instrument plugin for Windows, CLAP and VST3 (TICKWAVE_WINDOWS_CLAP,
# TICKWAVE_WINDOWS_VST3), with libsamplerate compiled from Debian's source package, which
# scripts/fetch-windows-sources.sh fetches into <build>/windows-sources once, and the Windows CLAP
# host that tests/windows runs the plugin in, TICKWAVE_CLAP_PLUGIN_CHECK, and its VST3 factory
# check, TICKWAVE_VST3_FACTORY_CHECK; the host that opens its editor,
# TICKWAVE_CLAP_EDITOR_CHECK; the Win32 example of the C library,
# TICKWAVE_WINDOWS_FLASH_PLAYER; and the intro player, TICKWAVE_INTRO_EXE (intro/).
# On by default where Debian's MinGW-w64 compiler (g++-mingw-w64-x86-64) is installed.
if(CMAKE_CROSSCOMPILING OR WIN32)
  return()
endif()

find_program(TICKWAVE_MINGW_CXX x86_64-w64-mingw32-g++-posix)
if(TICKWAVE_MINGW_CXX)
  set(windows_default ON)
else()
  set(windows_default OFF)
endif()
option(TICKWAVE_BUILD_WINDOWS "Cross-build tickwave.exe with MinGW-w64 (g++-mingw-w64-x86-64)"
       ${windows_default})
if(NOT TICKWAVE_BUILD_WINDOWS)
  return()
endif()
if(NOT TICKWAVE_MINGW_CXX)
  message(FATAL_ERROR "TICKWAVE_BUILD_WINDOWS needs x86_64-w64-mingw32-g++-posix "
                      "(Debian: g++-mingw-w64-x86-64)")
endif()

# What the Windows build makes; the preset `intro` asks for the intro player alone.
set(TICKWAVE_WINDOWS_TARGETS
    tickwave_windows tickwave_app_window_check tickwave_plugins tickwave_clap_plugin_check
    tickwave_vst3_factory_check tickwave_clap_editor_check tickwave_flash_player_win32 tickwave_intro
    CACHE STRING "Targets of the Windows build")
# The libraries linked statically, from Debian's source packages: libsamplerate for the plugins,
# libsndfile and its codecs for tickwave.exe's commands.
set(windows_sources_dir ${PROJECT_BINARY_DIR}/windows-sources)
if("tickwave_plugins" IN_LIST TICKWAVE_WINDOWS_TARGETS OR "tickwave_windows" IN_LIST TICKWAVE_WINDOWS_TARGETS)
  execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/fetch-windows-sources.sh ${windows_sources_dir}
                  RESULT_VARIABLE fetched)
  if(NOT fetched EQUAL 0)
    message(FATAL_ERROR "The Windows build needs the source packages of the libraries it links "
                        "(see above); -DTICKWAVE_BUILD_WINDOWS=OFF leaves the Windows build out")
  endif()
endif()
if("tickwave_plugins" IN_LIST TICKWAVE_WINDOWS_TARGETS)
  set(windows_plugin ON)
else()
  set(windows_plugin OFF)
endif()
if("tickwave_windows" IN_LIST TICKWAVE_WINDOWS_TARGETS)
  set(windows_program ON)
else()
  set(windows_program OFF)
endif()

# CLI11 is a header library: the cross build takes the build machine's headers, from a folder that
# holds them alone (the build machine's include folder as a whole would shadow MinGW-w64's).
find_path(cli11_include CLI/CLI.hpp REQUIRED)
set(windows_cli11_include ${PROJECT_BINARY_DIR}/windows-cli11)
file(MAKE_DIRECTORY ${windows_cli11_include})
file(CREATE_LINK ${cli11_include}/CLI ${windows_cli11_include}/CLI SYMBOLIC)

include(ExternalProject)
set(windows_build_type ${CMAKE_BUILD_TYPE})
if(NOT windows_build_type)
  set(windows_build_type Release)
endif()
set(windows_binary_dir ${PROJECT_BINARY_DIR}/windows)
ExternalProject_Add(tickwave_windows_build
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${windows_binary_dir}
  CMAKE_ARGS
    -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/mingw-w64-x86_64.cmake
    -DCMAKE_BUILD_TYPE=${windows_build_type}
    -DTICKWAVE_HOST_TOOLS=$<TARGET_FILE_DIR:tickwave_generate_basic_shapes>
    -DTICKWAVE_HOST_SONGC=$<TARGET_FILE:tickwave_songc>
    -DTICKWAVE_BUILD_TESTS=OFF
    -DTICKWAVE_BUILD_BENCH=OFF
    -DTICKWAVE_BUILD_FUZZERS=OFF
    -DTICKWAVE_SAMPLERATE_SOURCE=${windows_sources_dir}/libsamplerate
    -DTICKWAVE_WINDOWS_SOURCES=${windows_sources_dir}
    -DTICKWAVE_CLI11_INCLUDE=${windows_cli11_include}
    -DTICKWAVE_BUILD_WINDOWS_PROGRAM=${windows_program}
    -DTICKWAVE_SONG=${TICKWAVE_SONG}
    -DTICKWAVE_BUILD_PLUGIN=${windows_plugin}
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target ${TICKWAVE_WINDOWS_TARGETS}
  # The inner build knows its own dependencies; it is always asked, and does nothing when
  # nothing changed.
  BUILD_ALWAYS ON
  INSTALL_COMMAND ""
  DEPENDS tickwave_generate_basic_shapes tickwave_songc)
set(TICKWAVE_EXE ${windows_binary_dir}/src/platform/win32/tickwave.exe)
set(TICKWAVE_EXE_SONG ${windows_binary_dir}/assets/builtin_song.bin)
set(TICKWAVE_APP_WINDOW_CHECK ${windows_binary_dir}/tests/windows/win32/tickwave_app_window_check.exe)
set(TICKWAVE_WINDOWS_CLAP ${windows_binary_dir}/bin/tickwave-instrument.clap)
set(TICKWAVE_WINDOWS_VST3
    ${windows_binary_dir}/bin/tickwave-instrument.vst3/Contents/x86_64-win/tickwave-instrument.vst3)
set(TICKWAVE_INTRO_EXE ${windows_binary_dir}/intro/tickwave-intro.exe)
set(TICKWAVE_WINDOWS_FLASH_PLAYER ${windows_binary_dir}/examples/flash_player.exe)
set(TICKWAVE_CLAP_PLUGIN_CHECK
    ${windows_binary_dir}/tests/windows/win32/tickwave_clap_plugin_check.exe)
set(TICKWAVE_VST3_FACTORY_CHECK
    ${windows_binary_dir}/tests/windows/win32/tickwave_vst3_factory_check.exe)
set(TICKWAVE_CLAP_EDITOR_CHECK
    ${windows_binary_dir}/tests/windows/win32/tickwave_clap_editor_check.exe)
