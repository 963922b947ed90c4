# libsamplerate for the Windows build, compiled from Debian's source package of the version the
# Linux build links (fetched by scripts/fetch-windows-sources.sh into TICKWAVE_SAMPLERATE_SOURCE):
# its four C files as the static library tickwave_samplerate, to be linked into the plugin DLLs.
# Only the medium sinc converter, the one the plugin uses, is compiled in; the best one alone
# would add 1.3 MB of coefficients to each plugin.
set(TICKWAVE_SAMPLERATE_SOURCE "" CACHE PATH "libsamplerate's unpacked source package")
if(NOT EXISTS ${TICKWAVE_SAMPLERATE_SOURCE}/src/samplerate.c)
  message(FATAL_ERROR "TICKWAVE_SAMPLERATE_SOURCE (${TICKWAVE_SAMPLERATE_SOURCE}) holds no "
                      "libsamplerate source; scripts/fetch-windows-sources.sh fetches it")
endif()
add_library(tickwave_samplerate STATIC
  ${TICKWAVE_SAMPLERATE_SOURCE}/src/samplerate.c
  ${TICKWAVE_SAMPLERATE_SOURCE}/src/src_linear.c
  ${TICKWAVE_SAMPLERATE_SOURCE}/src/src_sinc.c
  ${TICKWAVE_SAMPLERATE_SOURCE}/src/src_zoh.c)
target_include_directories(tickwave_samplerate PUBLIC ${TICKWAVE_SAMPLERATE_SOURCE}/include)
# Its version, which src_get_version names, from its own build file.
file(STRINGS ${TICKWAVE_SAMPLERATE_SOURCE}/CMakeLists.txt samplerate_project
     REGEX "^project\\(libsamplerate VERSION")
string(REGEX MATCH "[0-9]+\\.[0-9]+\\.[0-9]+" samplerate_version "${samplerate_project}")
# What its configure step would find for x86-64 with a C99 compiler: float-to-int conversion does
# not clip on either side.
target_compile_definitions(tickwave_samplerate PRIVATE
  HAVE_STDBOOL_H=1 ENABLE_SINC_MEDIUM_CONVERTER CPU_CLIPS_POSITIVE=0 CPU_CLIPS_NEGATIVE=0
  PACKAGE="libsamplerate" VERSION="${samplerate_version}")
