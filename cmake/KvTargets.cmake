# kv_library(NAME DIR dir [EXCLUDE sub ...] [DEPS target ...])
# A static library of every .cpp/.c below DIR (recursively), leaving out the
# listed sub-folders. Includes are written from the source root
# ("runtime/common/error.h"). A folder without sources still gives a library,
# so that dependents link before the code exists.
function(kv_library name)
  cmake_parse_arguments(A "" "DIR" "EXCLUDE;DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/${A_DIR}/*.cpp ${CMAKE_SOURCE_DIR}/${A_DIR}/*.c)
  foreach(ex ${A_EXCLUDE})
    list(FILTER srcs EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/${A_DIR}/${ex}/")
  endforeach()
  if(NOT srcs)
    set(stub ${CMAKE_BINARY_DIR}/stubs/${name}.cpp)
    file(WRITE ${stub} "// ${name} has no sources yet\n")
    set(srcs ${stub})
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  if(A_DEPS)
    target_link_libraries(${name} PUBLIC ${A_DEPS})
  endif()
endfunction()
