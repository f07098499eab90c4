# Installs the game as a desktop application (binary, menu entry, icon, docs)
# and lets CPack wrap the same files into a Debian package.
include(GNUInstallDirs)

install(TARGETS quorvel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/quorvel.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/quorvel.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/NOTICE
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

if(QUORVEL_SANITIZE)
  message(STATUS "QUORVEL_SANITIZE is ON: an installed or packaged quorvel from this build "
                 "needs the sanitizer runtimes; package from a build without it.")
endif()

set(QUORVEL_PACKAGE_MAINTAINER "QUORVEL maintainers <maintainers@quorvel.invalid>"
    CACHE STRING "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvel)
set(CPACK_PACKAGE_VENDOR "Brannoc")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${QUORVEL_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "keyboard arcade game with a growing serpent")
set(CPACK_PACKAGE_DESCRIPTION
    "QUORVEL is a single-player keyboard arcade game. The player steers a serpent\n"
    "across a walled grid of 36 by 61 cells and eats cookies for length, speed,\n"
    "lives, more cookies and Bust and Auto charges, in one 640 x 480 window of\n"
    "16 colours.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps reads the binary and names each library's package with the
# lowest version that has every symbol used. Without it (dpkg-dev missing, or
# the option off) the package names the versions Debian 12 ships of the
# libraries quorvel links, which a Debian 12 build never needs more than.
option(QUORVEL_PACKAGE_SHLIBDEPS "Let dpkg-shlibdeps compute the Debian package's dependencies" ON)
if(QUORVEL_PACKAGE_SHLIBDEPS)
  find_program(QUORVEL_DPKG_SHLIBDEPS dpkg-shlibdeps)
  if(NOT QUORVEL_DPKG_SHLIBDEPS)
    message(STATUS "dpkg-shlibdeps not found (package dpkg-dev): the Debian package names "
                   "its dependencies from a fixed list")
  endif()
endif()
if(QUORVEL_PACKAGE_SHLIBDEPS AND QUORVEL_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
      "libc6 (>= 2.36), libgcc-s1 (>= 12), libstdc++6 (>= 12), libsdl2-2.0-0 (>= 2.26)")
endif()

set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/" "/out/" "\\\\.swp$")

include(CPack)
