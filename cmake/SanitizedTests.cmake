# The same core and core tests again, built with AddressSanitizer and UBSan, run by the same ctest.
# Every core room's sources go into one sanitized library, which links what the rooms link.
if(NOT DAPAN_SANITIZED_TESTS)
  return()
endif()

set(_san_flags -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)

get_property(_core_targets GLOBAL PROPERTY DAPAN_CORE_TARGETS)
set(_core_sources "")
set(_core_links "")
foreach(_target IN LISTS _core_targets)
  get_target_property(_dir ${_target} SOURCE_DIR)
  get_target_property(_sources ${_target} SOURCES)
  foreach(_source IN LISTS _sources)
    if(IS_ABSOLUTE ${_source})
      list(APPEND _core_sources ${_source})
    else()
      list(APPEND _core_sources ${_dir}/${_source})
    endif()
  endforeach()
  foreach(_property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
    get_target_property(_links ${_target} ${_property})
    foreach(_link IN LISTS _links)
      if(_link AND NOT _link MATCHES "^dapan_")
        list(APPEND _core_links ${_link})
      endif()
    endforeach()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES _core_links)

add_library(dapan_core_asan STATIC ${_core_sources})
target_include_directories(dapan_core_asan PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)
target_compile_options(dapan_core_asan PRIVATE ${_san_flags})
target_link_libraries(dapan_core_asan PUBLIC ${_core_links})
# Headers the rooms generate (grading/workbook_layout.h) are made by the rooms' own targets.
add_dependencies(dapan_core_asan ${_core_targets})

get_target_property(_test_sources dapan_core_tests SOURCES)
get_target_property(_test_defs dapan_core_tests COMPILE_DEFINITIONS)
get_target_property(_test_includes dapan_core_tests INCLUDE_DIRECTORIES)
add_executable(dapan_core_tests_asan ${_test_sources})
target_compile_options(dapan_core_tests_asan PRIVATE ${_san_flags})
target_link_options(dapan_core_tests_asan PRIVATE -fsanitize=address,undefined)
target_compile_definitions(dapan_core_tests_asan PRIVATE ${_test_defs})
if(_test_includes)
  target_include_directories(dapan_core_tests_asan PRIVATE ${_test_includes})
endif()
target_link_libraries(dapan_core_tests_asan PRIVATE dapan_core_asan dapan_warnings
                      GTest::gtest GTest::gtest_main GTest::gmock)

# The scanner tests keep SANE's test backend loaded (tests/reading/sane_test_scanner.h), so the
# reader buffer it loses on every cancelled scan is named and set aside (page_sources_test.cpp,
# leak:libsane-test.so) while our own code stays under the leak checker.
# Every test's name is printed (not only failures') so that a run that hangs shows where.
add_test(NAME core_tests_sanitized COMMAND dapan_core_tests_asan)
set_tests_properties(core_tests_sanitized PROPERTIES
  ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1;UBSAN_OPTIONS=print_stacktrace=1")
