# Runs at install time (cmake --install, cpack): the manual page names the documents' folder
# of the prefix it is installed under, so it is made here, for that prefix. The manual page
# and the changelog are installed gzipped with -9n, as Debian keeps them.
# Set by the install code: CALLTAB_SOURCE_DIR, CALLTAB_STAGE (a folder of the build),
# CALLTAB_VERSION, CALLTAB_DOCDIR and CALLTAB_MANDIR (relative to the prefix, or absolute).
# A prefix given as relative (cmake --install build --prefix DIR) is relative to the folder
# the install was started in; the manual names it whole.
get_filename_component(prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE BASE_DIR "$ENV{PWD}")
foreach(dir DOCDIR MANDIR)
  if(IS_ABSOLUTE "${CALLTAB_${dir}}")
    set(full_${dir} "${CALLTAB_${dir}}")
  else()
    set(full_${dir} "${prefix}/${CALLTAB_${dir}}")
  endif()
endforeach()

set(CALLTAB_DOCS "${full_DOCDIR}")
configure_file("${CALLTAB_SOURCE_DIR}/doc/calltab.1" "${CALLTAB_STAGE}/calltab.1" @ONLY)
configure_file("${CALLTAB_SOURCE_DIR}/doc/changelog" "${CALLTAB_STAGE}/changelog" COPYONLY)
foreach(file calltab.1 changelog)
  execute_process(COMMAND gzip -9n -c "${CALLTAB_STAGE}/${file}" OUTPUT_FILE "${CALLTAB_STAGE}/${file}.gz"
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "calltab: gzip could not compress ${file}")
  endif()
endforeach()
file(INSTALL DESTINATION "${full_MANDIR}/man1" TYPE FILE FILES "${CALLTAB_STAGE}/calltab.1.gz")
file(INSTALL DESTINATION "${full_DOCDIR}" TYPE FILE FILES "${CALLTAB_STAGE}/changelog.gz")
