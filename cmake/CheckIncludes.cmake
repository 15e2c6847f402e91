# Run by the build (cmake -DFILES_LIST=<file> -P CheckIncludes.cmake) for each layer: fails when
# a file of the layer has a quoted include without a folder, such as #include "Entity.h". Such
# an include is found beside the including file, past the layer's include folder.
file(READ ${FILES_LIST} files)
set(bad)
foreach(f ${files})
  file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^/\"]*\"")
  foreach(line ${lines})
    list(APPEND bad "${f}: ${line}")
  endforeach()
endforeach()
if(bad)
  list(JOIN bad "\n  " text)
  message(FATAL_ERROR "Name the folder in every quoted include of Source/ (\"Game/Entity.h\"):\n  ${text}")
endif()
