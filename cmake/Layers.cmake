# One folder, one layer, one library (the list is cmake/Layers.txt).
#
# A library sees only its own folder's headers and those of the libraries
# it links: tvx_layer_headers exposes a folder's headers through an
# include root of the library's own in the build tree (links back to the
# sources), so an include of a folder the library does not link, such as
# a higher layer, fails to compile instead of building by accident.

# Reads cmake/Layers.txt into TVX_LAYER_FOLDERS and TVX_LAYER_TARGETS
# (bottom up, same order) and, for each library, TVX_LAYER_USES_<target>:
# the libraries of the folders it uses. A use not listed before its folder
# would make a cycle.
function(tvx_read_layers)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/Layers.txt)
  file(STRINGS ${PROJECT_SOURCE_DIR}/cmake/Layers.txt lines REGEX "^[a-z]")
  set(folders "")
  set(targets "")
  foreach(line ${lines})
    string(REGEX REPLACE " +" ";" words "${line}")
    list(POP_FRONT words folder target)
    if(folder STREQUAL "program")
      continue()
    endif()
    set(uses "")
    foreach(used ${words})
      list(FIND folders ${used} index)
      if(index EQUAL -1)
        message(FATAL_ERROR "cmake/Layers.txt: ${folder} uses ${used}, which is not listed before it")
      endif()
      list(GET targets ${index} usedTarget)
      list(APPEND uses ${usedTarget})
    endforeach()
    list(APPEND folders ${folder})
    list(APPEND targets ${target})
    set(TVX_LAYER_USES_${target} ${uses} PARENT_SCOPE)
  endforeach()
  set(TVX_LAYER_FOLDERS ${folders} PARENT_SCOPE)
  set(TVX_LAYER_TARGETS ${targets} PARENT_SCOPE)
endfunction()

# The libraries a folder builds link, between them, exactly the libraries
# of the folders it uses, so the list stays the one place that says which
# layer stands on which, and the include check of scripts/check-layers
# checks what the build allows. Programs are left out: the two window
# programs stand above every layer.
function(tvx_check_layer_links)
  foreach(folder target IN ZIP_LISTS TVX_LAYER_FOLDERS TVX_LAYER_TARGETS)
    if(NOT TARGET ${target})
      continue()
    endif()
    get_property(built DIRECTORY ${PROJECT_SOURCE_DIR}/${folder} PROPERTY BUILDSYSTEM_TARGETS)
    set(linked "")
    foreach(library ${built})
      get_target_property(type ${library} TYPE)
      get_target_property(links ${library} LINK_LIBRARIES)
      if(type STREQUAL "EXECUTABLE" OR NOT links)
        continue()
      endif()
      foreach(link ${links})
        if(link IN_LIST TVX_LAYER_TARGETS AND NOT link STREQUAL target)
          list(APPEND linked ${link})
        endif()
      endforeach()
    endforeach()
    list(REMOVE_DUPLICATES linked)
    set(uses ${TVX_LAYER_USES_${target}})
    list(SORT linked)
    list(SORT uses)
    if(NOT "${linked}" STREQUAL "${uses}")
      message(FATAL_ERROR "${folder} links [${linked}] but cmake/Layers.txt says it uses [${uses}]")
    endif()
  endforeach()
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
