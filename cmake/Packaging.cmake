# Install rules and packages. The native build installs the usual Unix
# layout and packs it as a .deb; the Windows build packs a zip that a sysop
# unpacks next to the mailer.

include(GNUInstallDirs)

# Whoever builds a package to hand out names themselves here; the default is
# a reserved example address, so that no real person or domain is named.
set(_tolvctl_example_maintainer "The tolvctl developers <tolvctl@example.org>")
set(TOLVCTL_MAINTAINER "${_tolvctl_example_maintainer}"
    CACHE STRING "Maintainer named in the Debian package, as \"Name <address>\"")
string(CONCAT _tolvctl_maintainer_warning
    "TOLVCTL_MAINTAINER is left at the example address ${_tolvctl_example_maintainer}. "
    "A .deb built from this tree names no real maintainer; before building one "
    "to hand out, configure with -DTOLVCTL_MAINTAINER=\"Your Name <you@example.net>\".")

# The hardening that Debian's build flags give a package: read-only
# relocations bound at start, and checked string and memory calls where the
# compiler optimises (the checks need it). Sanitizer builds have their own.
if(NOT WIN32 AND NOT TOLVCTL_SANITIZE AND NOT TOLVCTL_FUZZ
   AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  get_property(_tolvctl_targets DIRECTORY ${PROJECT_SOURCE_DIR} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(_target IN LISTS _tolvctl_targets)
    get_target_property(_type ${_target} TYPE)
    if(_type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|OBJECT_LIBRARY)$")
      target_compile_options(${_target} PRIVATE
        "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
    endif()
    if(_type STREQUAL "EXECUTABLE")
      target_link_options(${_target} PRIVATE "LINKER:-z,relro,-z,now")
    endif()
  endforeach()
endif()

# The programs that the packages hold.
set(_tolvctl_programs tolvctl tolvcheck)

set(_tolvctl_doc_files_permissions OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
set(_tolvctl_dir_permissions
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# Packages must not depend on the umask of whoever builds them.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${_tolvctl_dir_permissions})

# The README that users get leaves out what only a developer needs (building,
# testing, packaging): those parts of README.md stand between the lines
# <!-- developer --> and <!-- /developer -->.
set(_tolvctl_readme ${PROJECT_SOURCE_DIR}/README.md)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${_tolvctl_readme} ${PROJECT_SOURCE_DIR}/LICENSE)
file(READ ${_tolvctl_readme} _tolvctl_README_text)
string(REPLACE "\r\n" "\n" _tolvctl_README_text "${_tolvctl_README_text}")
set(_tolvctl_user_readme "")
while(TRUE)
  string(FIND "${_tolvctl_README_text}" "<!-- developer -->\n" _start)
  if(_start EQUAL -1)
    string(APPEND _tolvctl_user_readme "${_tolvctl_README_text}")
    break()
  endif()
  string(SUBSTRING "${_tolvctl_README_text}" 0 ${_start} _before)
  string(APPEND _tolvctl_user_readme "${_before}")
  string(SUBSTRING "${_tolvctl_README_text}" ${_start} -1 _tolvctl_README_text)
  string(FIND "${_tolvctl_README_text}" "<!-- /developer -->\n" _end)
  if(_end EQUAL -1)
    message(FATAL_ERROR "README.md: <!-- developer --> without <!-- /developer -->")
  endif()
  math(EXPR _end "${_end} + 20")
  string(SUBSTRING "${_tolvctl_README_text}" ${_end} -1 _tolvctl_README_text)
  # The blank line before the developer part already separates what follows.
  string(REGEX REPLACE "^\n" "" _tolvctl_README_text "${_tolvctl_README_text}")
endwhile()
set(_tolvctl_README_text "${_tolvctl_user_readme}")
file(READ ${PROJECT_SOURCE_DIR}/LICENSE _tolvctl_LICENSE_text)
string(REPLACE "\r\n" "\n" _tolvctl_LICENSE_text "${_tolvctl_LICENSE_text}")

if(WIN32)
  install(TARGETS ${_tolvctl_programs} RUNTIME DESTINATION .)

  # Notepad of the older Windows versions wants CR LF line ends.
  foreach(_name IN ITEMS README LICENSE)
    string(REPLACE "\n" "\r\n" _text "${_tolvctl_${_name}_text}")
    file(WRITE ${PROJECT_BINARY_DIR}/packaging/${_name}.txt "${_text}")
    install(FILES ${PROJECT_BINARY_DIR}/packaging/${_name}.txt DESTINATION .
            PERMISSIONS ${_tolvctl_doc_files_permissions})
  endforeach()

  install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/sample DESTINATION .
          FILE_PERMISSIONS ${_tolvctl_doc_files_permissions}
          DIRECTORY_PERMISSIONS ${_tolvctl_dir_permissions})

  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win32)
else()
  install(TARGETS ${_tolvctl_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # A stripped install (the packages) also drops the sections that no one
  # needs at run time, as Debian's own stripping does.
  if(CMAKE_STRIP)
    foreach(_program IN LISTS _tolvctl_programs)
      install(CODE "
        if(CMAKE_INSTALL_DO_STRIP)
          execute_process(
            COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
              --strip-unneeded
              \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${_program}\"
            COMMAND_ERROR_IS_FATAL ANY)
        endif()")
    endforeach()
  endif()

  # Debian wants the man page and the changelog compressed with gzip -9n
  # (no name or time stamp in the header, so that rebuilds are identical).
  find_program(TOLVCTL_GZIP gzip)
  set(_tolvctl_man_page ${PROJECT_SOURCE_DIR}/doc/tolvctl.1)
  set(_tolvcheck_man_page ${PROJECT_SOURCE_DIR}/doc/tolvcheck.1)
  set(TOLVCTL_DEB_VERSION ${PROJECT_VERSION}-1)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/changelog.in
                 ${PROJECT_BINARY_DIR}/packaging/changelog.Debian @ONLY)
  if(TOLVCTL_GZIP)
    set(_tolvctl_compressed)
    foreach(_source IN ITEMS ${_tolvctl_man_page} ${_tolvcheck_man_page}
                             ${PROJECT_BINARY_DIR}/packaging/changelog.Debian)
      get_filename_component(_name ${_source} NAME)
      set(_copy ${PROJECT_BINARY_DIR}/packaging/gz/${_name})
      add_custom_command(
        OUTPUT ${_copy}.gz
        COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/packaging/gz
        COMMAND ${CMAKE_COMMAND} -E copy ${_source} ${_copy}
        COMMAND ${TOLVCTL_GZIP} -9nf ${_copy}
        DEPENDS ${_source}
        COMMENT "Compressing ${_name}"
        VERBATIM)
      list(APPEND _tolvctl_compressed ${_copy}.gz)
    endforeach()
    add_custom_target(tolvctl_compressed_docs ALL DEPENDS ${_tolvctl_compressed})
    install(FILES ${PROJECT_BINARY_DIR}/packaging/gz/tolvctl.1.gz
                  ${PROJECT_BINARY_DIR}/packaging/gz/tolvcheck.1.gz
            DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
            PERMISSIONS ${_tolvctl_doc_files_permissions})
    install(FILES ${PROJECT_BINARY_DIR}/packaging/gz/changelog.Debian.gz
            DESTINATION ${CMAKE_INSTALL_DOCDIR}
            PERMISSIONS ${_tolvctl_doc_files_permissions})
  else()
    install(FILES ${_tolvctl_man_page} ${_tolvcheck_man_page}
            DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
            PERMISSIONS ${_tolvctl_doc_files_permissions})
    install(FILES ${PROJECT_BINARY_DIR}/packaging/changelog.Debian
            DESTINATION ${CMAKE_INSTALL_DOCDIR}
            PERMISSIONS ${_tolvctl_doc_files_permissions})
  endif()

  file(WRITE ${PROJECT_BINARY_DIR}/packaging/README.md "${_tolvctl_README_text}")
  install(FILES ${PROJECT_BINARY_DIR}/packaging/README.md
          ${PROJECT_SOURCE_DIR}/packaging/debian/copyright
          DESTINATION ${CMAKE_INSTALL_DOCDIR}
          PERMISSIONS ${_tolvctl_doc_files_permissions})
  # Debian keeps the licence in the copyright file alone; LICENSE leads there
  # for whoever looks for it under that name.
  file(CREATE_LINK copyright ${PROJECT_BINARY_DIR}/packaging/LICENSE SYMBOLIC)
  install(FILES ${PROJECT_BINARY_DIR}/packaging/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/sample DESTINATION ${CMAKE_INSTALL_DOCDIR}
          FILE_PERMISSIONS ${_tolvctl_doc_files_permissions}
          DIRECTORY_PERMISSIONS ${_tolvctl_dir_permissions})

  set(CPACK_GENERATOR DEB)
endif()

set(CPACK_PACKAGE_NAME tolvctl)
set(CPACK_PACKAGE_VENDOR "The tolvctl developers")
set(CPACK_PACKAGE_CONTACT "${TOLVCTL_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "convert the Tolvane mailer configuration to Tolvane.Prm and Mail.Sys")
set(CPACK_PACKAGE_DESCRIPTION
    "tolvctl reads the text configuration of the Tolvane mailer (Tolvane.Evt,
Tolvane.Cfg and the files they include) and writes the two binary parameter
files that mail-processing programs read: the version 16 control file
Tolvane.Prm and Mail.Sys. Drive-letter paths are mapped the way Wine maps
them, so that the files suit DOS and Windows mail tools run under Wine.
tolvcheck reads the same configuration the same way and explains it: where
each setting comes from, what looks like a mistake and what tolvctl would
do, without writing anything.")
set(CPACK_STRIP_FILES ON)
# The source package (target package_source) leaves out build trees and
# scratch copies made in the source tree.
set(CPACK_SOURCE_IGNORE_FILES "/[.]git/" "/build/" "/scratch/" "__pycache__")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TOLVCTL_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# Said when cpack runs, and only then: a configure that makes no package
# has no maintainer to name.
if(NOT WIN32 AND TOLVCTL_MAINTAINER STREQUAL _tolvctl_example_maintainer)
  string(REPLACE "\"" "\\\"" _warning "${_tolvctl_maintainer_warning}")
  file(WRITE ${PROJECT_BINARY_DIR}/packaging/cpack-project-config.cmake
       "message(WARNING \"${_warning}\")\n")
else()
  file(WRITE ${PROJECT_BINARY_DIR}/packaging/cpack-project-config.cmake "")
endif()
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/packaging/cpack-project-config.cmake)

include(CPack)
