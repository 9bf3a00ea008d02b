cmake_policy(SET CMP0057 NEW)
# Checks that no room includes a room it does not use (directly or through the rooms it uses), so
# that includes follow the layers: base at the bottom, app at the top. Run at configure time, and
# by ctest (`layer_check`) in script mode over the room list the configure step wrote, so an
# include added later is caught by the next `make test`.
#
# A file's room is its folder's target: src/<room>/ → dapan_<room>, src/<room>/ui/ → dapan_<room>_ui,
# src/widgets/ → dapan_widgets, src/app/cli/ → dapan-cli. An include "X/..." names the room the
# same way.
if(CMAKE_SCRIPT_MODE_FILE)
  include(${DAPAN_LAYERS_FILE})
else()
  # Configure time: record the rooms, their folders and reach for script mode, then check.
  get_property(DAPAN_ROOM_TARGETS GLOBAL PROPERTY DAPAN_ROOM_TARGETS)
  set(_layers "set(DAPAN_SOURCE_DIR \"${CMAKE_SOURCE_DIR}\")\nset(DAPAN_ROOM_TARGETS \"${DAPAN_ROOM_TARGETS}\")\n")
  foreach(_target IN LISTS DAPAN_ROOM_TARGETS)
    get_property(_folder GLOBAL PROPERTY DAPAN_FOLDER_${_target})
    get_property(_reach GLOBAL PROPERTY DAPAN_REACH_${_target})
    string(APPEND _layers "set(DAPAN_FOLDER_${_target} \"${_folder}\")\nset(DAPAN_REACH_${_target} \"${_reach}\")\n")
    # A link added outside dapan_add_room must not reach beyond the room's layers either.
    get_target_property(_links ${_target} LINK_LIBRARIES)
    foreach(_link IN LISTS _links)
      if(_link MATCHES "^dapan[_-]" AND NOT _link STREQUAL "dapan_warnings" AND NOT _link IN_LIST _reach)
        message(FATAL_ERROR "${_target} links ${_link}, which it does not use: links follow the layers")
      endif()
    endforeach()
  endforeach()
  set(DAPAN_LAYERS_FILE ${CMAKE_BINARY_DIR}/layers.cmake)
  file(WRITE ${DAPAN_LAYERS_FILE} "${_layers}")
  set(DAPAN_SOURCE_DIR ${CMAKE_SOURCE_DIR})
endif()

function(_dapan_room_of_include include out)
  set(room "")
  if(include MATCHES "^widgets/")
    set(room dapan_widgets)
  elseif(include MATCHES "^app/cli/")
    set(room dapan-cli)
  elseif(include MATCHES "^([a-z]+)/ui/")
    set(room dapan_${CMAKE_MATCH_1}_ui)
  elseif(include MATCHES "^([a-z]+)/" AND IS_DIRECTORY ${DAPAN_SOURCE_DIR}/src/${CMAKE_MATCH_1})
    set(room dapan_${CMAKE_MATCH_1})
  endif()
  set(${out} ${room} PARENT_SCOPE)
endfunction()

set(_problems "")
foreach(_target IN LISTS DAPAN_ROOM_TARGETS)
  file(GLOB _files ${DAPAN_FOLDER_${_target}}/*.h ${DAPAN_FOLDER_${_target}}/*.cpp)
  foreach(_file IN LISTS _files)
    file(STRINGS ${_file} _includes REGEX "^#include \"[^\"]+\"")
    foreach(_line IN LISTS _includes)
      string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" _include "${_line}")
      _dapan_room_of_include(${_include} _room)
      if(_room AND NOT _room IN_LIST DAPAN_REACH_${_target})
        file(RELATIVE_PATH _shown ${DAPAN_SOURCE_DIR} ${_file})
        string(APPEND _problems "  ${_shown} (${_target}) includes ${_include} (${_room})\n")
      endif()
    endforeach()
  endforeach()
endforeach()
if(_problems)
  message(FATAL_ERROR "Includes against the layers (a room includes only rooms it uses, see src/CMakeLists.txt):\n${_problems}")
endif()

if(NOT CMAKE_SCRIPT_MODE_FILE)
  add_test(NAME layer_check COMMAND ${CMAKE_COMMAND} -DDAPAN_LAYERS_FILE=${DAPAN_LAYERS_FILE}
                                    -P ${CMAKE_SOURCE_DIR}/cmake/LayerCheck.cmake)
endif()
