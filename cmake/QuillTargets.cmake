# Targets. Each Source/ folder is globbed, so a new file in a subsystem needs no edit here.
#   quill_platform  Source/Platform      OS services (both programs)
#   quill_base      Source/Base          log, assertions, random, timers, memory, text files (both)
#   quill_netproto  Source/Main/Stream*, Source/Network/Protocol*, Source/Network/StreamPayload*
#                                                                     wire codec (both)
#   quill_engine    every other Source/ folder                        the client's subsystems
set(QUILL_SRC ${CMAKE_SOURCE_DIR}/Source)

file(GLOB QUILL_PLATFORM_SOURCES CONFIGURE_DEPENDS ${QUILL_SRC}/Platform/*.cpp)
add_library(quill_platform STATIC ${QUILL_PLATFORM_SOURCES})
target_include_directories(quill_platform PUBLIC ${QUILL_SRC})
target_link_libraries(quill_platform PUBLIC Threads::Threads)

file(GLOB QUILL_BASE_SOURCES CONFIGURE_DEPENDS ${QUILL_SRC}/Base/*.cpp)
# The global operator new/delete replacement is the client's alone: the server keeps the C++
# default heap. An object library, so the linker cannot leave the replacement out.
list(REMOVE_ITEM QUILL_BASE_SOURCES ${QUILL_SRC}/Base/GlobalNew.cpp)
add_library(quill_base STATIC ${QUILL_BASE_SOURCES})
target_link_libraries(quill_base PUBLIC quill_platform)
if(QUILL_GLOBAL_ALLOCATOR)
  target_compile_definitions(quill_base PUBLIC QUILL_GLOBAL_ALLOCATOR=1)
  add_library(quill_global_new OBJECT ${QUILL_SRC}/Base/GlobalNew.cpp)
  target_link_libraries(quill_global_new PUBLIC quill_base)
endif()

file(GLOB QUILL_NETPROTO_SOURCES CONFIGURE_DEPENDS
  ${QUILL_SRC}/Main/Stream*.cpp ${QUILL_SRC}/Network/Protocol*.cpp ${QUILL_SRC}/Network/StreamPayload*.cpp)
if(QUILL_NETPROTO_SOURCES)
  add_library(quill_netproto STATIC ${QUILL_NETPROTO_SOURCES})
  target_link_libraries(quill_netproto PUBLIC quill_base)
else()
  add_library(quill_netproto INTERFACE)
  target_link_libraries(quill_netproto INTERFACE quill_base)
endif()

set(QUILL_ENGINE_FOLDERS Main Game Physics Network Script Graphics ArtPipeline Input
    UserInterface Audio Menus LevelEditor)
set(QUILL_ENGINE_SOURCES)
foreach(folder ${QUILL_ENGINE_FOLDERS})
  file(GLOB found CONFIGURE_DEPENDS ${QUILL_SRC}/${folder}/*.cpp)
  list(APPEND QUILL_ENGINE_SOURCES ${found})
endforeach()
list(REMOVE_ITEM QUILL_ENGINE_SOURCES ${QUILL_SRC}/Main/Main.cpp ${QUILL_NETPROTO_SOURCES})
if(QUILL_ENGINE_SOURCES)
  add_library(quill_engine STATIC ${QUILL_ENGINE_SOURCES})
  set(QUILL_ENGINE_SCOPE PUBLIC)
else()
  add_library(quill_engine INTERFACE)
  set(QUILL_ENGINE_SCOPE INTERFACE)
endif()
target_compile_definitions(quill_engine ${QUILL_ENGINE_SCOPE} LUABIND_USE_CXX11 GLM_FORCE_CTOR_INIT)
target_link_libraries(quill_engine ${QUILL_ENGINE_SCOPE} quill_netproto quill_base
  PkgConfig::SDL2 PkgConfig::SDL2_IMAGE PkgConfig::GLEW PkgConfig::LUA PkgConfig::VORBISFILE
  PkgConfig::LUABIND PkgConfig::IMGUI OpenGL::GL ${CMAKE_DL_LIBS})

add_executable(QuillEngine ${QUILL_SRC}/Main/Main.cpp)
target_link_libraries(QuillEngine PRIVATE quill_engine)
if(QUILL_GLOBAL_ALLOCATOR)
  target_link_libraries(QuillEngine PRIVATE quill_global_new)
endif()

if(QUILL_BUILD_TESTS)
  enable_testing()
  add_subdirectory(Tests)
endif()
if(QUILL_BUILD_BENCH AND EXISTS ${CMAKE_SOURCE_DIR}/bench/CMakeLists.txt)
  add_subdirectory(bench)
endif()
file(GLOB QUILL_TOOL_DIRS LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/Tools/*)
foreach(dir ${QUILL_TOOL_DIRS})
  if(IS_DIRECTORY ${dir} AND EXISTS ${dir}/CMakeLists.txt)
    add_subdirectory(${dir})
  endif()
endforeach()
