# How the project builds for Debian's packages: its hardening flags, for
# every target. Included before any folder is added, so that each folder's
# targets are compiled and linked with them.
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

