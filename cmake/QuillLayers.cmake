# The layers of Source/: one library target per folder (Main and Network hold several), each
# compiled against an include folder of its own in the build tree that holds links to its own
# headers and to the headers of the layers it may use, and to nothing else. An include of a
# header from a layer it may not use is then "file not found".
#
# quill_layer(<target> FOLDER <Source folder> [FILES <name patterns>...] [EXCLUDE <names>...]
#             [USES <layers>...] [LIBRARIES <third-party targets>...] [DEFINITIONS <defs>...])
#   FILES    the file names of the folder that make this layer ("Core*" takes Core.h, Core.cpp
#            and Core_Messages.cpp). Without FILES the layer takes every file of the folder that
#            no earlier layer of the same folder took, so a new file lands there by itself.
#   EXCLUDE  files of the folder that belong to no layer's library (a program's main()).
#   USES     the layers below it that it may use; what they may use comes with them.
#   LIBRARIES third-party libraries this layer owns, linked privately: no other layer sees
#            their headers. A layer without sources yet links nothing.
#
# Every quoted include in Source/ names its folder ("Game/Entity.h"): a bare name would be
# found beside the including file whatever the layers say, so the build refuses one.
set(QUILL_SRC ${CMAKE_SOURCE_DIR}/Source)
set(QUILL_LAYER_INCLUDES ${CMAKE_BINARY_DIR}/layers)
# The layers so far, lowest first (global property QUILL_LAYERS).
set_property(GLOBAL PROPERTY QUILL_LAYERS "")

# The headers and sources of a layer, from its folder and file patterns.
function(quill_layer_files folder out_headers out_sources)
  set(patterns ${ARGN})
  set(dir ${QUILL_SRC}/${folder})
  set(found)
  if(patterns)
    foreach(p ${patterns})
      file(GLOB matches CONFIGURE_DEPENDS ${dir}/${p})
      list(APPEND found ${matches})
    endforeach()
  else()
    file(GLOB found CONFIGURE_DEPENDS ${dir}/*)
  endif()
  get_property(claimed GLOBAL PROPERTY QUILL_CLAIMED_${folder})
  set(headers)
  set(sources)
  foreach(f ${found})
    if(f IN_LIST claimed)
      continue()
    endif()
    if(f MATCHES "\\.h$")
      list(APPEND headers ${f})
    elseif(f MATCHES "\\.cpp$")
      list(APPEND sources ${f})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES headers)
  list(REMOVE_DUPLICATES sources)
  set_property(GLOBAL APPEND PROPERTY QUILL_CLAIMED_${folder} ${headers} ${sources})
  set(${out_headers} ${headers} PARENT_SCOPE)
  set(${out_sources} ${sources} PARENT_SCOPE)
endfunction()

# Makes dir hold exactly the links <folder>/<name> to the given headers.
function(quill_link_farm dir)
  set(wanted)
  foreach(h ${ARGN})
    file(RELATIVE_PATH rel ${QUILL_SRC} ${h})
    set(link ${dir}/${rel})
    list(APPEND wanted ${link})
    if(IS_SYMLINK ${link})
      file(READ_SYMLINK ${link} points_at)
      if(points_at STREQUAL h)
        continue()
      endif()
      file(REMOVE ${link})
    endif()
    get_filename_component(parent ${link} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${h} ${link} SYMBOLIC)
  endforeach()
  file(GLOB_RECURSE present LIST_DIRECTORIES false ${dir}/*)
  foreach(p ${present})
    if(NOT p IN_LIST wanted)
      file(REMOVE ${p})
    endif()
  endforeach()
endfunction()

function(quill_layer name)
  cmake_parse_arguments(L "" "FOLDER" "FILES;EXCLUDE;USES;LIBRARIES;DEFINITIONS" ${ARGN})
  foreach(excluded ${L_EXCLUDE})
    set_property(GLOBAL APPEND PROPERTY QUILL_CLAIMED_${L_FOLDER} ${QUILL_SRC}/${L_FOLDER}/${excluded})
  endforeach()
  quill_layer_files(${L_FOLDER} headers sources ${L_FILES})
  get_property(layers GLOBAL PROPERTY QUILL_LAYERS)
  foreach(used ${L_USES})
    if(NOT used IN_LIST layers)
      message(FATAL_ERROR "${name} uses ${used}, which is not a layer below it")
    endif()
  endforeach()

  set(visible ${headers})
  set(below ${L_USES})
  foreach(used ${L_USES})
    get_property(used_below GLOBAL PROPERTY QUILL_BELOW_${used})
    list(APPEND below ${used_below})
  endforeach()
  list(REMOVE_DUPLICATES below)
  foreach(used ${below})
    get_property(used_headers GLOBAL PROPERTY QUILL_HEADERS_${used})
    list(APPEND visible ${used_headers})
  endforeach()
  set_property(GLOBAL PROPERTY QUILL_HEADERS_${name} ${headers})
  set_property(GLOBAL PROPERTY QUILL_BELOW_${name} ${below})
  set_property(GLOBAL PROPERTY QUILL_FILES_${name} ${L_FILES})
  set_property(GLOBAL PROPERTY QUILL_FOLDER_${name} ${L_FOLDER})
  set_property(GLOBAL PROPERTY QUILL_LIBRARIES_${name} ${L_LIBRARIES})
  quill_link_farm(${QUILL_LAYER_INCLUDES}/${name} ${visible})

  if(sources)
    add_library(${name} STATIC ${sources} ${headers})
    set(scope PUBLIC)
    target_link_libraries(${name} PRIVATE ${L_LIBRARIES})
    target_compile_definitions(${name} PRIVATE ${L_DEFINITIONS})
    quill_check_includes(${name} ${sources} ${headers})
  else()
    # No sources yet: nothing to compile, so nothing of its own to link either.
    add_library(${name} INTERFACE ${headers})
    set(scope INTERFACE)
  endif()
  # The layer's own include folder is also what its users may see of it: everything in it is
  # theirs to use too.
  target_include_directories(${name} ${scope} ${QUILL_LAYER_INCLUDES}/${name})
  target_link_libraries(${name} ${scope} ${L_USES})
  set_property(GLOBAL APPEND PROPERTY QUILL_LAYERS ${name})
endfunction()

# The layer of a unit of a folder: the one whose file patterns take <unit>.h, else the one
# that takes the rest of the folder. Used to give a test its binary.
function(quill_layer_of_unit folder unit out)
  set(rest)
  get_property(layers GLOBAL PROPERTY QUILL_LAYERS)
  foreach(layer ${layers})
    get_property(layer_folder GLOBAL PROPERTY QUILL_FOLDER_${layer})
    if(NOT layer_folder STREQUAL folder)
      continue()
    endif()
    get_property(patterns GLOBAL PROPERTY QUILL_FILES_${layer})
    if(NOT patterns)
      set(rest ${layer})
      continue()
    endif()
    foreach(p ${patterns})
      string(REPLACE "." "\\." regex "${p}")
      string(REPLACE "*" ".*" regex "${regex}")
      if("${unit}.h" MATCHES "^${regex}$")
        set(${out} ${layer} PARENT_SCOPE)
        return()
      endif()
    endforeach()
  endforeach()
  set(${out} ${rest} PARENT_SCOPE)
endfunction()

# Refuses, at build time, a quoted include in the layer's files that does not name a folder.
function(quill_check_includes name)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${name}.includes-checked)
  set(list ${CMAKE_CURRENT_BINARY_DIR}/${name}.includes-files)
  file(WRITE ${list} "${ARGN}")
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DFILES_LIST=${list} -P ${CMAKE_SOURCE_DIR}/cmake/CheckIncludes.cmake
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${ARGN} ${CMAKE_SOURCE_DIR}/cmake/CheckIncludes.cmake
    COMMENT "Checking the includes of ${name}"
    VERBATIM)
  add_custom_target(${name}_includes DEPENDS ${stamp})
  add_dependencies(${name} ${name}_includes)
endfunction()
