# The core rooms and the command-line program must not link Qt. Checked at configure time on the
# link lists and at test time on the built binary.
get_property(_core_targets GLOBAL PROPERTY DAPAN_CORE_TARGETS)
get_property(_core_programs GLOBAL PROPERTY DAPAN_CORE_PROGRAMS)
foreach(_target IN LISTS _core_targets _core_programs)
  get_target_property(_links ${_target} LINK_LIBRARIES)
  if(_links MATCHES "Qt")
    message(FATAL_ERROR "${_target} must not link Qt (links: ${_links})")
  endif()
endforeach()
add_test(NAME cli_links_no_qt
  COMMAND sh -c "! ldd \"$<TARGET_FILE:dapan-cli>\" | grep -i qt")
