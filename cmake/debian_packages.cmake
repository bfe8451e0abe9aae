# The Debian packages, one a component, made by CPack's DEB generator
# (cmake --workflow --preset package): vibcnt, vibcntw, libvibcnt-dev and
# python3-vibcnt, each with its copyright file and changelog, and its
# dependencies read off its binaries by dpkg-shlibdeps.
set(vibcnt_packages vibcnt libvibcnt-dev)
if(TARGET vibcntw)
  list(APPEND vibcnt_packages vibcntw)
endif()
if(TARGET vibcnt_python)
  list(APPEND vibcnt_packages python3-vibcnt)
endif()

if(VIBCNT_DEBIAN_PACKAGES)
  # A native package's changelog, compressed as the manual pages are.
  set(changelog ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
  vibcnt_compress(packaging_changelog ${PROJECT_SOURCE_DIR}/packaging/changelog ${changelog})
  foreach(package IN LISTS vibcnt_packages)
    set(copyright ${PROJECT_SOURCE_DIR}/packaging/copyright)
    if(package STREQUAL "vibcntw")
      set(copyright ${PROJECT_SOURCE_DIR}/packaging/copyright-vibcntw)
    endif()
    install(FILES ${copyright} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} RENAME copyright
            COMPONENT ${package})
    install(FILES ${changelog} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${package})
  endforeach()
  install(FILES packaging/vibcnt.lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
          RENAME vibcnt COMPONENT vibcnt)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vibcnt)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the vibcnt developers")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${vibcnt_packages})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "vibcnt developers <vibcnt@example.org>")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
# Only the programs and the module are stripped: a stripped static library
# could not be linked.
set(CPACK_STRIP_FILES ${CMAKE_INSTALL_BINDIR}/vibcnt ${CMAKE_INSTALL_BINDIR}/vibstates ${CMAKE_INSTALL_BINDIR}/vibrrkm
                      ${CMAKE_INSTALL_BINDIR}/vibthermo ${CMAKE_INSTALL_BINDIR}/vibtst ${CMAKE_INSTALL_BINDIR}/vibme ${CMAKE_INSTALL_BINDIR}/vibcntw)

set(CPACK_DEBIAN_VIBCNT_PACKAGE_NAME vibcnt)
set(CPACK_COMPONENT_VIBCNT_DESCRIPTION "exact counts of the vibrational states of molecules
vibcnt counts the vibrational quantum states of one built-in molecule of 15
harmonic modes by the Beyer-Swinehart direct count, and writes the density
and sum of states to statedens.csv, the same bytes every run.

vibstates counts the states of any molecule given as a file of harmonic,
Morse and explicit-level oscillators, exactly as whole numbers, on a grid of
the user's choosing, with a rigorous bracket on the rounding of levels to
the grid, and writes them as CSV. vibrrkm turns the counts of a reactant
and its transition state into RRKM rate constants k(E) with their bracket;
vibthermo gives a molecule's partition function and thermodynamic
functions from its levels, and vibtst thermal rate constants k(T) by
transition-state theory with Wigner or Eckart tunnelling, fitted to
Arrhenius forms and written in Cantera's and Chemkin's formats, and vibme
pressure-dependent rate constants k(T, P) of a network of wells from its
energy-grained master equation.")

set(CPACK_DEBIAN_VIBCNTW_PACKAGE_NAME vibcntw)
set(CPACK_COMPONENT_VIBCNTW_DESCRIPTION "count of vibrational states of a molecule, in a window
vibcntw runs the count of vibcnt in a window: its progress records in a
console pane as they come, a live plot of the count, and the results as a
table and a plot of the density and sum of states. It writes the same
statedens.csv as vibcnt.")

set(CPACK_DEBIAN_LIBVIBCNT-DEV_PACKAGE_NAME libvibcnt-dev)
set(CPACK_DEBIAN_LIBVIBCNT-DEV_PACKAGE_SECTION libdevel)
# The static library's master equation links libqd.
set(CPACK_DEBIAN_LIBVIBCNT-DEV_PACKAGE_DEPENDS "libqd-dev")
set(CPACK_COMPONENT_LIBVIBCNT-DEV_DESCRIPTION "exact counts of vibrational states (C++ library)
libvibcnt counts the vibrational states of any molecule, harmonic, Morse
and explicit-level oscillators taken as the decimals they are written in,
exactly as whole numbers on a grid of cells, with a rigorous bracket on
the rounding of levels to cells.

This package holds the headers, the static library, a CMake package
(find_package(vibcnt)) and a pkg-config file.")

set(CPACK_DEBIAN_PYTHON3-VIBCNT_PACKAGE_NAME python3-vibcnt)
set(CPACK_DEBIAN_PYTHON3-VIBCNT_PACKAGE_SECTION python)
if(TARGET vibcnt_python)
  # The module is built for one version of the interpreter.
  string(REPLACE "." ";" version "${VIBCNT_PYTHON_VERSION}")
  list(GET version 0 major)
  list(GET version 1 minor)
  math(EXPR next_minor "${minor} + 1")
  set(CPACK_DEBIAN_PYTHON3-VIBCNT_PACKAGE_DEPENDS
      "python3 (>= ${major}.${minor}), python3 (<< ${major}.${next_minor}), python3-numpy")
  # The falloff forms' from_yaml reads Cantera's YAML with it.
  set(CPACK_DEBIAN_PYTHON3-VIBCNT_PACKAGE_RECOMMENDS "python3-yaml")
endif()
set(CPACK_COMPONENT_PYTHON3-VIBCNT_DESCRIPTION "exact counts of vibrational states (Python 3 module)
The module vibcnt counts the vibrational states of any molecule exactly,
harmonic, Morse and explicit-level oscillators on a grid of cells, and
gives the states, density and sum of states with its bracket as NumPy
arrays.")

include(CPack)
