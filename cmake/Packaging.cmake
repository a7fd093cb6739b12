# Install rules and packages. The native build installs the usual Unix
# layout and packs it as a .deb; the Windows build packs a zip that a sysop
# unpacks next to the mailer.

include(GNUInstallDirs)

set(TOLVCTL_MAINTAINER "The tolvctl developers <tolvctl@example.org>"
    CACHE STRING "Maintainer named in the Debian package")

set(_tolvctl_doc_files_permissions OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
set(_tolvctl_dir_permissions
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# Packages must not depend on the umask of whoever builds them.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${_tolvctl_dir_permissions})

if(WIN32)
  install(TARGETS tolvctl tolvcheck RUNTIME DESTINATION .)

  # Notepad of the older Windows versions wants CR LF line ends.
  set(_tolvctl_readme ${PROJECT_SOURCE_DIR}/README.md)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_tolvctl_readme})
  file(READ ${_tolvctl_readme} _tolvctl_readme_text)
  string(REPLACE "\r\n" "\n" _tolvctl_readme_text "${_tolvctl_readme_text}")
  string(REPLACE "\n" "\r\n" _tolvctl_readme_text "${_tolvctl_readme_text}")
  file(WRITE ${PROJECT_BINARY_DIR}/README.txt "${_tolvctl_readme_text}")
  install(FILES ${PROJECT_BINARY_DIR}/README.txt DESTINATION .
          PERMISSIONS ${_tolvctl_doc_files_permissions})

  install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/sample DESTINATION .
          FILE_PERMISSIONS ${_tolvctl_doc_files_permissions}
          DIRECTORY_PERMISSIONS ${_tolvctl_dir_permissions})

  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win32)
else()
  install(TARGETS tolvctl tolvcheck RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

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

  install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/packaging/debian/copyright
          DESTINATION ${CMAKE_INSTALL_DOCDIR}
          PERMISSIONS ${_tolvctl_doc_files_permissions})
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

include(CPack)
