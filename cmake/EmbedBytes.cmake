# embed_bytes(OUTPUT out.cpp INPUT file SYMBOL name)
# Adds a build step that writes a C++ source defining
#   extern const unsigned char name[]; extern const unsigned long name_size;
# from the bytes of INPUT, in namespace tickwave.
set(_embed_script "${CMAKE_CURRENT_LIST_DIR}/embed_bytes_run.cmake")

function(embed_bytes)
  cmake_parse_arguments(ARG "" "OUTPUT;INPUT;SYMBOL" "" ${ARGN})
  add_custom_command(
    OUTPUT "${ARG_OUTPUT}"
    COMMAND "${CMAKE_COMMAND}" -DINPUT=${ARG_INPUT} -DOUTPUT=${ARG_OUTPUT} -DSYMBOL=${ARG_SYMBOL}
            -P "${_embed_script}"
    DEPENDS "${ARG_INPUT}" "${_embed_script}"
    COMMENT "Embedding ${ARG_SYMBOL}"
    VERBATIM)
endfunction()
