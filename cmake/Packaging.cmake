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

# The manual pages, each with the one version and release date, in two
# flavours of the same templates: the native one, and the one that the zip
# renders as text, whose FILES, EXAMPLES and TROUBLESHOOTING are Windows's.
set(_tolvctl_man_pages tolvctl.1 tolvcheck.1 tolvane.cfg.5 tolvane.prm.5)
set(TOLVCTL_MAN_DIR ${PROJECT_BINARY_DIR}/doc)
set(TOLVCTL_WINDOWS_MAN_DIR ${PROJECT_BINARY_DIR}/doc/windows)
foreach(_page IN LISTS _tolvctl_man_pages)
  set(TOLVCTL_WINDOWS_PAGE 0)
  configure_file(${PROJECT_SOURCE_DIR}/doc/${_page}.in ${TOLVCTL_MAN_DIR}/${_page} @ONLY)
  set(TOLVCTL_WINDOWS_PAGE 1)
  configure_file(${PROJECT_SOURCE_DIR}/doc/${_page}.in ${TOLVCTL_WINDOWS_MAN_DIR}/${_page} @ONLY)
endforeach()

# A text of the source tree with LF line ends, whatever the checkout made
# of them.
function(tolvctl_read_text path out)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${path})
  file(READ ${path} _text)
  string(REPLACE "\r\n" "\n" _text "${_text}")
  set(${out} "${_text}" PARENT_SCOPE)
endfunction()
tolvctl_read_text(${PROJECT_SOURCE_DIR}/LICENSE _tolvctl_LICENSE_text)
tolvctl_read_text(${PROJECT_SOURCE_DIR}/NEWS.md _tolvctl_NEWS_text)

if(WIN32)
  install(TARGETS ${_tolvctl_programs} RUNTIME DESTINATION .)

  # Each package has a README of its own, which names what it holds.
  # Notepad of the older Windows versions wants CR LF line ends.
  tolvctl_read_text(${PROJECT_SOURCE_DIR}/packaging/win32/README.txt _tolvctl_README_text)
  foreach(_name IN ITEMS README LICENSE NEWS)
    string(REPLACE "\n" "\r\n" _text "${_tolvctl_${_name}_text}")
    file(WRITE ${PROJECT_BINARY_DIR}/packaging/${_name}.txt "${_text}")
    install(FILES ${PROJECT_BINARY_DIR}/packaging/${_name}.txt DESTINATION .
            PERMISSIONS ${_tolvctl_doc_files_permissions})
  endforeach()

  # The manual pages as plain text, so that a Windows sysop has the same
  # reference: tolvctl.1.txt and so on. Rendering needs groff on the build
  # host; without it the zip cannot be made, and says so.
  find_program(TOLVCTL_GROFF groff)
  if(TOLVCTL_GROFF)
    set(_tolvctl_rendered)
    foreach(_page IN LISTS _tolvctl_man_pages)
      set(_text ${PROJECT_BINARY_DIR}/packaging/${_page}.txt)
      add_custom_command(
        OUTPUT ${_text}
        COMMAND ${CMAKE_COMMAND} -DGROFF=${TOLVCTL_GROFF} -DPAGE=${TOLVCTL_WINDOWS_MAN_DIR}/${_page}
                -DTEXT=${_text} -P ${PROJECT_SOURCE_DIR}/cmake/RenderManual.cmake
        DEPENDS ${TOLVCTL_WINDOWS_MAN_DIR}/${_page} ${PROJECT_SOURCE_DIR}/cmake/RenderManual.cmake
        COMMENT "Rendering ${_page} as text"
        VERBATIM)
      list(APPEND _tolvctl_rendered ${_text})
    endforeach()
    add_custom_target(tolvctl_rendered_manual ALL DEPENDS ${_tolvctl_rendered})
    install(FILES ${_tolvctl_rendered} DESTINATION . PERMISSIONS ${_tolvctl_doc_files_permissions})
  else()
    install(CODE "message(FATAL_ERROR \"groff is needed to render the manual pages for the zip \"
                  \"(apt-get install groff-base)\")")
  endif()

  install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/sample DESTINATION .
          FILE_PERMISSIONS ${_tolvctl_doc_files_permissions}
          DIRECTORY_PERMISSIONS ${_tolvctl_dir_permissions})

  # The editor kit, for vim and nano on Windows.
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/editors DESTINATION .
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

  # Debian wants the manual pages, the news and the changelog compressed
  # with gzip -9n (no name or time stamp in the header, so that rebuilds are
  # identical). The user's news of each release is NEWS.gz.
  find_program(TOLVCTL_GZIP gzip)
  set(TOLVCTL_DEB_VERSION ${PROJECT_VERSION}-1)
  include(${PROJECT_SOURCE_DIR}/cmake/ChangelogDate.cmake)
  tolvctl_changelog_date(${TOLVCTL_RELEASE_DATE} TOLVCTL_CHANGELOG_DATE)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/changelog.in
                 ${PROJECT_BINARY_DIR}/packaging/changelog.Debian @ONLY)
  file(WRITE ${PROJECT_BINARY_DIR}/packaging/NEWS "${_tolvctl_NEWS_text}")
  # Each document and where it goes, compressed when gzip is there.
  set(_tolvctl_deb_docs
      "${TOLVCTL_MAN_DIR}/tolvctl.1|${CMAKE_INSTALL_MANDIR}/man1"
      "${TOLVCTL_MAN_DIR}/tolvcheck.1|${CMAKE_INSTALL_MANDIR}/man1"
      "${TOLVCTL_MAN_DIR}/tolvane.cfg.5|${CMAKE_INSTALL_MANDIR}/man5"
      "${TOLVCTL_MAN_DIR}/tolvane.prm.5|${CMAKE_INSTALL_MANDIR}/man5"
      "${PROJECT_BINARY_DIR}/packaging/NEWS|${CMAKE_INSTALL_DOCDIR}"
      "${PROJECT_BINARY_DIR}/packaging/changelog.Debian|${CMAKE_INSTALL_DOCDIR}")
  set(_tolvctl_compressed)
  foreach(_doc IN LISTS _tolvctl_deb_docs)
    string(REPLACE "|" ";" _doc "${_doc}")
    list(GET _doc 0 _source)
    list(GET _doc 1 _destination)
    if(TOLVCTL_GZIP)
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
      set(_source ${_copy}.gz)
    endif()
    if(_source MATCHES "changelog[.]Debian")
      set(_component debian EXCLUDE_FROM_ALL)
    else()
      set(_component Unspecified)
    endif()
    install(FILES ${_source} DESTINATION ${_destination}
            PERMISSIONS ${_tolvctl_doc_files_permissions} COMPONENT ${_component})
  endforeach()
  if(TOLVCTL_GZIP)
    add_custom_target(tolvctl_compressed_docs ALL DEPENDS ${_tolvctl_compressed})
  endif()

  # What only the .deb holds is the component "debian", which a source
  # install (cmake --install) leaves out; the component "source" is what
  # only a source install holds. Packing installs each component by itself,
  # so it writes install_manifest_<component>.txt and leaves a source
  # install's install_manifest.txt as it was.
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/README
          ${PROJECT_SOURCE_DIR}/packaging/debian/copyright
          DESTINATION ${CMAKE_INSTALL_DOCDIR}
          PERMISSIONS ${_tolvctl_doc_files_permissions}
          COMPONENT debian EXCLUDE_FROM_ALL)
  # Debian keeps the licence in the copyright file alone; LICENSE leads there
  # for whoever looks for it under that name.
  file(CREATE_LINK copyright ${PROJECT_BINARY_DIR}/packaging/LICENSE SYMBOLIC)
  install(FILES ${PROJECT_BINARY_DIR}/packaging/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR}
          COMPONENT debian EXCLUDE_FROM_ALL)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR}
          PERMISSIONS ${_tolvctl_doc_files_permissions} COMPONENT source)
  # The editor kit where Debian puts such files: vim's addons, which
  # vim-addon-manager enables by the registry entry's name, and nano's
  # syntaxes, which /etc/nanorc includes.
  foreach(_vim_dir IN ITEMS ftdetect syntax compiler)
    file(GLOB _vim_files ${PROJECT_SOURCE_DIR}/editors/vim/${_vim_dir}/*.vim)
    install(FILES ${_vim_files} DESTINATION ${CMAKE_INSTALL_DATADIR}/vim/addons/${_vim_dir}
            PERMISSIONS ${_tolvctl_doc_files_permissions} COMPONENT debian EXCLUDE_FROM_ALL)
  endforeach()
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/tolvane.yaml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/vim/registry
          PERMISSIONS ${_tolvctl_doc_files_permissions} COMPONENT debian EXCLUDE_FROM_ALL)
  install(FILES ${PROJECT_SOURCE_DIR}/editors/nano/tolvane.nanorc
          DESTINATION ${CMAKE_INSTALL_DATADIR}/nano
          PERMISSIONS ${_tolvctl_doc_files_permissions} COMPONENT debian EXCLUDE_FROM_ALL)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/sample DESTINATION ${CMAKE_INSTALL_DOCDIR}
          FILE_PERMISSIONS ${_tolvctl_doc_files_permissions}
          DIRECTORY_PERMISSIONS ${_tolvctl_dir_permissions})

  set(CPACK_GENERATOR DEB)
  set(CPACK_COMPONENTS_ALL Unspecified debian)
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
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
