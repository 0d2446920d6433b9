# One folder, one layer, one library (the list is cmake/Layers.txt).
#
# A library sees only its own folder's headers and those of the libraries
# it links: tvx_layer_headers exposes a folder's headers through an
# include root of the library's own in the build tree (links back to the
# sources), so an include of a folder the library does not link, such as
# a higher layer, fails to compile instead of building by accident.

# Reads cmake/Layers.txt into TVX_LAYER_FOLDERS and TVX_LAYER_TARGETS
# (bottom up, same order).
function(tvx_read_layers)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/Layers.txt)
  file(STRINGS ${PROJECT_SOURCE_DIR}/cmake/Layers.txt lines REGEX "^[a-z]")
  set(folders "")
  set(targets "")
  foreach(line ${lines})
    string(REGEX MATCH "^([^ ]+) +([^ ]+)" matched "${line}")
    if(NOT CMAKE_MATCH_1 STREQUAL "program")
      list(APPEND folders ${CMAKE_MATCH_1})
      list(APPEND targets ${CMAKE_MATCH_2})
    endif()
  endforeach()
  set(TVX_LAYER_FOLDERS ${folders} PARENT_SCOPE)
  set(TVX_LAYER_TARGETS ${targets} PARENT_SCOPE)
endfunction()

# Makes the headers of the current folder, and only those, visible to
# `target` and to whatever links it, under their paths from the project root.
function(tvx_layer_headers target)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(root ${PROJECT_BINARY_DIR}/layers/${target})
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root}/${folder})
  foreach(header ${headers})
    get_filename_component(name ${header} NAME)
    file(CREATE_LINK ${header} ${root}/${folder}/${name} SYMBOLIC COPY_ON_ERROR)
  endforeach()
  target_include_directories(${target} PUBLIC ${root})
endfunction()

# Tests, benchmarks and fuzz targets sit above every layer: they include
# the headers of what they link plus the shared test helpers ("tests/...").
set(TVX_TEST_INCLUDE_ROOT ${PROJECT_BINARY_DIR}/layers/tests)
file(MAKE_DIRECTORY ${TVX_TEST_INCLUDE_ROOT})
file(CREATE_LINK ${PROJECT_SOURCE_DIR}/tests ${TVX_TEST_INCLUDE_ROOT}/tests SYMBOLIC COPY_ON_ERROR)
file(CREATE_LINK ${PROJECT_SOURCE_DIR}/fuzz ${TVX_TEST_INCLUDE_ROOT}/fuzz SYMBOLIC COPY_ON_ERROR)
