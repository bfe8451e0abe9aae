# The manual pages, installed as they are or compressed for Debian's
# packages.
# Compresses `source` into `compressed` at build time, as Debian's packages
# have their files (gzip -9n: no name and no time in it, the same bytes
# every build), under the target `name`.
function(vibcnt_compress name source compressed)
  get_filename_component(folder ${compressed} DIRECTORY)
  add_custom_command(OUTPUT ${compressed}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
                     COMMAND sh -c "gzip -9n -c \"$0\" > \"$1\"" ${source} ${compressed}
                     DEPENDS ${source} VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${compressed})
endfunction()

# Installs a manual page of the checkout's top folder into man1 for
# `component`: as it is, or compressed for the packages.
function(vibcnt_install_manual page component)
  set(source ${PROJECT_SOURCE_DIR}/${page})
  if(VIBCNT_DEBIAN_PACKAGES)
    set(compressed ${PROJECT_BINARY_DIR}/manuals/${page}.gz)
    vibcnt_compress(manual_${page} ${source} ${compressed})
    install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT ${component})
  else()
    install(FILES ${source} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT ${component})
  endif()
endfunction()
