# What every package of the release says of itself: the Debian package on
# Linux (cmake/packaging.cmake), the zip and the installer on Windows
# (cmake/windows_packaging.cmake).
set(CPACK_PACKAGE_NAME quorvel)
set(CPACK_PACKAGE_VENDOR "Brannoc")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "keyboard arcade game with a growing serpent")
set(CPACK_STRIP_FILES ON)
