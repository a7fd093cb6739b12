# The version resource of both Windows programs, from the project version
# and the copyright line of LICENSE, so that neither is written twice.
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE _tolvctl_copyright REGEX "^Copyright " LIMIT_COUNT 1)
if(NOT _tolvctl_copyright)
  message(FATAL_ERROR "LICENSE has no line that starts with \"Copyright \"")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
string(REPLACE "\"" "\"\"" TOLVCTL_COPYRIGHT "${_tolvctl_copyright}")
set(_tolvctl_version_dir ${PROJECT_BINARY_DIR}/packaging/version)
configure_file(${PROJECT_SOURCE_DIR}/packaging/win32/version_info.rc.in
               ${_tolvctl_version_dir}/version_info.rc @ONLY)
foreach(_rc IN ITEMS tolvctl.rc tolvcheck.rc)
  set_property(SOURCE ${PROJECT_SOURCE_DIR}/packaging/win32/${_rc} APPEND PROPERTY
               INCLUDE_DIRECTORIES ${_tolvctl_version_dir})
  set_property(SOURCE ${PROJECT_SOURCE_DIR}/packaging/win32/${_rc} APPEND PROPERTY
               OBJECT_DEPENDS ${_tolvctl_version_dir}/version_info.rc)
endforeach()
