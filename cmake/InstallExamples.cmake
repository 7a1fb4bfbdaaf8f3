# SPDX-License-Identifier: Apache-2.0
# Run at install time (install(CODE) in Install.cmake): copies examples/ to the
# documentation directory, with the descriptions naming the installed FileDescription.xsd.
set(destination "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${TAVCONV_EXAMPLES_DIR}")
set(schema "${CMAKE_INSTALL_PREFIX}/${TAVCONV_SCHEMA_DIR}/FileDescription.xsd")
file(GLOB_RECURSE files RELATIVE "${TAVCONV_SOURCE_DIR}/examples" "${TAVCONV_SOURCE_DIR}/examples/*")
foreach(file ${files})
  # Files of the checkout's own (.gitignore) are no examples.
  get_filename_component(name "${file}" NAME)
  if(name MATCHES "^\\.")
    continue()
  endif()
  set(target "${destination}/${file}")
  get_filename_component(directory "${target}" DIRECTORY)
  message(STATUS "Installing: ${target}")
  if(file MATCHES "\\.xml$")
    file(READ "${TAVCONV_SOURCE_DIR}/examples/${file}" content)
    string(REPLACE "\"../../schemas/FileDescription.xsd\"" "\"${schema}\"" content "${content}")
    file(MAKE_DIRECTORY "${directory}")
    file(WRITE "${target}" "${content}")
  else()
    # Data files byte for byte (file(READ) would not keep every byte of them).
    file(COPY "${TAVCONV_SOURCE_DIR}/examples/${file}" DESTINATION "${directory}")
  endif()
  file(CHMOD "${target}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${target}")
endforeach()
