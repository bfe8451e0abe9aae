# How the project installs for Debian's packages, and its manual pages.
option(VIBCNT_DEBIAN_PACKAGES
       "Build and install as Debian's packages have it: its hardening flags, compressed manual pages, a copyright file and a changelog for each package"
       OFF)

if(VIBCNT_DEBIAN_PACKAGES)
  # The flags Debian builds its own packages with, hardening all on: the
  # compiler's and linker's, as dpkg-buildflags gives them for this tree.
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(COMMAND env DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get ${kind}
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE debian_${kind}
                    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
  string(APPEND CMAKE_CXX_FLAGS " ${debian_CPPFLAGS} ${debian_CXXFLAGS}")
  string(APPEND CMAKE_EXE_LINKER_FLAGS " ${debian_LDFLAGS}")
  string(APPEND CMAKE_SHARED_LINKER_FLAGS " ${debian_LDFLAGS}")
  string(APPEND CMAKE_MODULE_LINKER_FLAGS " ${debian_LDFLAGS}")
endif()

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
