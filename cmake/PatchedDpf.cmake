# The DISTRHO Plugin Framework the plugin builds on: Debian's dpf-source (DPF_SOURCE_DIR) copied
# into the build tree at configure time, with the patches in cmake/dpf-patches applied in order
# (each says why it exists). The copy is made again whenever the source folder or a patch
# changes. Sets DPF_ROOT_DIR, the patched folder, for the plugin and its tests.
set(DPF_SOURCE_DIR /usr/share/dpf CACHE PATH "The DISTRHO Plugin Framework's source folder")
file(GLOB dpf_patches ${CMAKE_CURRENT_LIST_DIR}/dpf-patches/*.patch)
list(SORT dpf_patches)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${dpf_patches})

set(dpf_stamp_text "${DPF_SOURCE_DIR}")
foreach(patch IN LISTS dpf_patches)
  file(SHA256 ${patch} patch_hash)
  string(APPEND dpf_stamp_text ";${patch_hash}")
endforeach()
set(dpf_patched_dir ${PROJECT_BINARY_DIR}/dpf)
set(dpf_stamp ${PROJECT_BINARY_DIR}/dpf.stamp)
set(dpf_old_stamp_text "")
if(EXISTS ${dpf_stamp})
  file(READ ${dpf_stamp} dpf_old_stamp_text)
endif()

if(NOT dpf_old_stamp_text STREQUAL dpf_stamp_text OR NOT EXISTS ${dpf_patched_dir})
  file(REMOVE_RECURSE ${dpf_patched_dir})
  file(COPY ${DPF_SOURCE_DIR}/ DESTINATION ${dpf_patched_dir})
  find_program(PATCH_PROGRAM patch REQUIRED)
  foreach(patch IN LISTS dpf_patches)
    execute_process(COMMAND ${PATCH_PROGRAM} -p1 --forward --batch --quiet -i ${patch}
                    WORKING_DIRECTORY ${dpf_patched_dir} RESULT_VARIABLE patched)
    if(NOT patched EQUAL 0)
      message(FATAL_ERROR "The DPF patch ${patch} does not apply to ${DPF_SOURCE_DIR}")
    endif()
  endforeach()
  file(WRITE ${dpf_stamp} "${dpf_stamp_text}")
endif()
set(DPF_ROOT_DIR ${dpf_patched_dir} CACHE INTERNAL "The patched DISTRHO Plugin Framework")
