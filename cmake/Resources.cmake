# The resource archive (built by resources/CMakeLists.txt with the programs of
# tools/) and the step that appends it to a module or program file.
#
#   kv_append_resources(TARGET target)
#
# After every link of the target the archive is appended to its output file,
# with its offsets moved so that the file itself opens as a ZIP archive; the
# target relinks when the archive changes, so the file in the build tree is
# always complete. Test programs that need the message table use it too.

set(KV_RESOURCE_DIR ${CMAKE_BINARY_DIR}/resources)
set(KV_RESOURCE_ARCHIVE ${KV_RESOURCE_DIR}/resources.zip)

function(kv_append_resources)
  cmake_parse_arguments(A "" "TARGET" "" ${ARGN})
  if(NOT A_TARGET)
    message(FATAL_ERROR "kv_append_resources: TARGET is required")
  endif()
  get_property(done TARGET ${A_TARGET} PROPERTY KV_RESOURCES_APPENDED)
  if(done)
    return()
  endif()
  set_property(TARGET ${A_TARGET} PROPERTY KV_RESOURCES_APPENDED TRUE)
  add_dependencies(${A_TARGET} kv_resources)
  set_property(TARGET ${A_TARGET} APPEND PROPERTY LINK_DEPENDS ${KV_RESOURCE_ARCHIVE})
  add_custom_command(TARGET ${A_TARGET} POST_BUILD
    COMMAND kv_archive append $<TARGET_FILE:${A_TARGET}> ${KV_RESOURCE_ARCHIVE}
    COMMENT "Appending the resource archive to ${A_TARGET}"
    VERBATIM)
endfunction()
