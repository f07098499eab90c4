# The Windows release: the program and its papers in a zip and in a 64-bit
# NSIS installer (a Start-menu shortcut, an uninstaller, an entry in the
# system's list of programs), both named quorvel-VERSION-win64. The
# installer is built from the project's own template, which makes an
# amd64-unicode installer: CPack's stock one makes an x86 installer.
install(TARGETS quorvel RUNTIME DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
              ${PROJECT_SOURCE_DIR}/NOTICE DESTINATION .)

set(CPACK_GENERATOR ZIP NSIS)
set(QUORVEL_WINDOWS_PACKAGE quorvel-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_FILE_NAME ${QUORVEL_WINDOWS_PACKAGE})
set(CPACK_PACKAGE_INSTALL_DIRECTORY QUORVEL)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY QUORVEL)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)

# CPack looks for NSIS.template.in on the module path first.
list(PREPEND CMAKE_MODULE_PATH ${PROJECT_SOURCE_DIR}/packaging/windows)
set(CPACK_NSIS_DISPLAY_NAME QUORVEL)
set(CPACK_NSIS_PACKAGE_NAME QUORVEL)
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_EXECUTABLE_NAME quorvel.exe)
set(CPACK_NSIS_INSTALLED_ICON_NAME quorvel.exe)
# The installer wears the game's icon, the one the window has.
set(CPACK_QUORVEL_INSTALLER_ICON ${CMAKE_BINARY_DIR}/graphics/win32/window.ico)

set(CPACK_SOURCE_GENERATOR "")
include(CPack)
