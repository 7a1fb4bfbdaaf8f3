# SPDX-License-Identifier: Apache-2.0
# What `cmake --install` puts where, the manual pages, and the Debian package (cpack).
include(GNUInstallDirs)

set(TAVCONV_SCHEMA_DIR ${CMAKE_INSTALL_DATADIR}/tavconv/schemas)

install(TARGETS ${PROGRAM_TARGETS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES schemas/FileDescription.xsd schemas/CSVFile.xsd DESTINATION ${TAVCONV_SCHEMA_DIR})
# The installed README is the one written for users (what is where); the checkout's README
# is for the developers of the tree.
install(FILES docs/installed-README.md DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME README.md)
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES docs/guide.md docs/file-description.md docs/x12.md docs/row-column.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
# The examples' descriptions name the schema of File Description Documents by its place in
# the source tree; the installed copies name the installed schema instead, so they work
# from any directory. The prefix is only known at install time (cpack and --prefix set it).
install(CODE "
  set(TAVCONV_SOURCE_DIR \"${PROJECT_SOURCE_DIR}\")
  set(TAVCONV_EXAMPLES_DIR \"${CMAKE_INSTALL_DOCDIR}/examples\")
  set(TAVCONV_SCHEMA_DIR \"${TAVCONV_SCHEMA_DIR}\")
  include(\"${PROJECT_SOURCE_DIR}/cmake/InstallExamples.cmake\")")

# Manual pages: docs/man/<name>.<section>.scd, built by scdoc and compressed as Debian
# keeps them.
if(MANPAGES)
  find_program(SCDOC scdoc)
  if(NOT SCDOC)
    message(FATAL_ERROR "The manual pages need scdoc (apt-get install scdoc, or bash scripts/setup.sh); "
                        "configure with -DMANPAGES=OFF to build without them")
  endif()
  file(GLOB MAN_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/man/*.scd)
  set(MAN_PAGES)
  foreach(source ${MAN_SOURCES})
    get_filename_component(page ${source} NAME_WLE)  # Caddow.1
    string(REGEX REPLACE "^.*\\.([0-9])$" "\\1" section ${page})
    set(output ${CMAKE_BINARY_DIR}/man/${page}.gz)
    add_custom_command(OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
      COMMAND sh -c "\"${SCDOC}\" < \"${source}\" | gzip -9n > \"${output}\""
      DEPENDS ${source}
      COMMENT "Manual page ${page}"
      VERBATIM)
    list(APPEND MAN_PAGES ${output})
    install(FILES ${output} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
  endforeach()
  add_custom_target(manpages ALL DEPENDS ${MAN_PAGES})
endif()

# The Debian package: make package (cpack -G DEB in the build tree).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavconv)
set(CPACK_PACKAGE_VENDOR "the tavconv authors")
set(CPACK_PACKAGE_CONTACT "the tavconv authors <tavconv@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "converters between XML documents and CSV, flat files and X12 EDI")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Eight command-line converters that move business data between XML documents and legacy\n"
    "formats: CSV (Caddow, Sember, Quorrel, Pallix), flat files (Lirran, Toskel) and X12\n"
    "interchanges (Vastrin, Ostrel); the CSV, flat-file and X12 converters are driven by a\n"
    "File Description Document that describes the legacy layout and the XML documents.\n"
    "Describe writes the XML Schema of a description's documents, and first descriptions\n"
    "from a CSV sample or X12 interchanges.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# The library dependencies (libxml2, the C and C++ runtimes) as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
