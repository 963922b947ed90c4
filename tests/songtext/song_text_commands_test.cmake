# Script mode: runs tickwave compile and decompile on a song text and checks
# that the image comes back to the byte, that the built-in song decompiles to
# standard output, and that a broken text fails with file:line:column.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(status "${status}" PARENT_SCOPE)
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

run("${TICKWAVE}" compile "${SONG}" -o "${WORK}/first.bin")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "compile failed (${status}): ${err}")
endif()
run("${TICKWAVE}" decompile "${WORK}/first.bin" -o "${WORK}/back.twsong")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "decompile failed (${status}): ${err}")
endif()
run("${TICKWAVE}" compile "${WORK}/back.twsong" -o "${WORK}/second.bin")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "compiling the decompiled text failed (${status}): ${err}")
endif()
run("${CMAKE_COMMAND}" -E compare_files "${WORK}/first.bin" "${WORK}/second.bin")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the image did not come back to the byte")
endif()

# A text song is accepted wherever an image is.
run("${TICKWAVE}" info "${SONG}")
if(NOT status EQUAL 0 OR NOT out MATCHES "bytes")
  message(FATAL_ERROR "info of a song text failed (${status}): ${err}")
endif()

run("${TICKWAVE}" decompile)
if(NOT status EQUAL 0 OR NOT out MATCHES "^tickwave song 1\n")
  message(FATAL_ERROR "decompiling the built-in song failed (${status}): ${err}${out}")
endif()

file(WRITE "${WORK}/broken.twsong" "tickwave song 1\ntempo 10 ticks per row\ntrack 0\n  C-3 H-3\nend\n")
run("${TICKWAVE}" compile "${WORK}/broken.twsong" -o "${WORK}/broken.bin")
if(status EQUAL 0 OR NOT err MATCHES "broken.twsong:4:7: unknown note name \"H-3\"")
  message(FATAL_ERROR "a broken text should fail with its place (${status}): ${err}")
endif()
if(EXISTS "${WORK}/broken.bin")
  message(FATAL_ERROR "a broken text should write no image")
endif()
