# Rooms are libraries stacked in layers. A room names the rooms it uses; they must already be
# defined, which keeps the order of definition (base first, app last) the only direction in which
# rooms may use each other, and leaves no room for a cycle. LayerCheck.cmake then checks that
# every #include of a room's files stays within what the room uses.
#
#   dapan_add_room(<target> [WINDOWS] [EXECUTABLE] USES <targets...> SOURCES <files...>)
#
# WINDOWS: a Qt widget library (automoc, Qt6::Widgets). EXECUTABLE: a program, not a library.
function(dapan_add_room target)
  cmake_parse_arguments(ARG "WINDOWS;EXECUTABLE" "" "USES;SOURCES" ${ARGN})
  foreach(used IN LISTS ARG_USES)
    if(NOT TARGET ${used})
      message(FATAL_ERROR "${target} uses ${used}, which is not defined below it: a room may use only "
                          "rooms of lower layers (see src/CMakeLists.txt for the order)")
    endif()
  endforeach()
  if(ARG_EXECUTABLE)
    add_executable(${target} ${ARG_SOURCES})
    target_link_libraries(${target} PRIVATE ${ARG_USES} dapan_warnings)
  else()
    add_library(${target} STATIC ${ARG_SOURCES})
    target_link_libraries(${target} PUBLIC ${ARG_USES} PRIVATE dapan_warnings)
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)
  endif()
  if(ARG_WINDOWS)
    set_target_properties(${target} PROPERTIES AUTOMOC ON)
    target_link_libraries(${target} PUBLIC Qt6::Widgets)
  elseif(ARG_EXECUTABLE)
    set_property(GLOBAL APPEND PROPERTY DAPAN_CORE_PROGRAMS ${target})
  else()
    set_property(GLOBAL APPEND PROPERTY DAPAN_CORE_TARGETS ${target})
  endif()

  # What the room may include: itself and everything its rooms may include.
  set(reach ${target})
  foreach(used IN LISTS ARG_USES)
    get_property(used_reach GLOBAL PROPERTY DAPAN_REACH_${used})
    list(APPEND reach ${used_reach})
  endforeach()
  list(REMOVE_DUPLICATES reach)
  set_property(GLOBAL PROPERTY DAPAN_REACH_${target} ${reach})
  set_property(GLOBAL APPEND PROPERTY DAPAN_ROOM_TARGETS ${target})
  set_property(GLOBAL PROPERTY DAPAN_FOLDER_${target} ${CMAKE_CURRENT_SOURCE_DIR})
endfunction()
