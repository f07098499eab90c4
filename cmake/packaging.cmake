# Everything a release carries around the game. On Windows: a zip and an
# installer (cmake/windows_packaging.cmake). On Linux: the files a desktop and
# Debian want (menu entry, icons, AppStream metadata, manual page,
# changelog, copyright), the install rules, the Debian package, and the
# README's screenshot.
#
# Install components: `common` holds what both forms install; `local` is
# what only `cmake --install` adds (bin/quorvel, LICENSE and NOTICE, the
# uninstall script); `debian` is what only the package holds
# (games/quorvel, the machine-readable copyright file). A plain
# `cmake --install` takes common and local; CPack takes common and debian.
include(${CMAKE_CURRENT_LIST_DIR}/package_metadata.cmake)
if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/windows_packaging.cmake)
  return()
endif()
include(GNUInstallDirs)

if(QUORVEL_SANITIZE)
  message(STATUS "QUORVEL_SANITIZE is ON: an installed or packaged quorvel from this build "
                 "needs the sanitizer runtimes; package from a build without it.")
endif()

set(QUORVEL_APP_ID org.quorvel.quorvel)
set(release_src ${PROJECT_SOURCE_DIR}/packaging)
set(release_out ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${release_out})

find_program(QUORVEL_GZIP gzip REQUIRED)

# The release's date is that of the changelog's top entry; the version is
# the project's.
file(STRINGS ${release_src}/changelog changelog_trailers REGEX "^ -- ")
list(GET changelog_trailers 0 changelog_trailer)
if(NOT changelog_trailer MATCHES ">  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) ")
  message(FATAL_ERROR "packaging/changelog: no date in '${changelog_trailer}'")
endif()
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND months ${CMAKE_MATCH_2} month)
math(EXPR month "${month} + 1")
set(day ${CMAKE_MATCH_1})
set(year ${CMAKE_MATCH_3})
foreach(part month day)
  if(${part} LESS 10)
    set(${part} 0${${part}})
  endif()
endforeach()
set(QUORVEL_RELEASE_DATE ${year}-${month}-${day})

configure_file(${release_src}/quorvel.6.in ${release_out}/quorvel.6 @ONLY)
configure_file(${release_src}/${QUORVEL_APP_ID}.metainfo.xml.in
               ${release_out}/${QUORVEL_APP_ID}.metainfo.xml @ONLY)

# The DEP-5 copyright file carries LICENSE and the font's licence from
# NOTICE, as license paragraphs: each line indented by one space, an empty
# line written as " .".
function(quorvel_dep5_text out text)
  string(REGEX REPLACE "\n+$" "" text "${text}")
  string(REPLACE "\n" "\n " text " ${text}")
  string(REGEX REPLACE "\n +\n" "\n .\n" text "${text}")
  string(REGEX REPLACE "\n +\n" "\n .\n" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
file(READ ${PROJECT_SOURCE_DIR}/LICENSE license)
string(FIND "${license}" "Permission is hereby granted" start)
string(SUBSTRING "${license}" ${start} -1 license)
quorvel_dep5_text(QUORVEL_EXPAT_TEXT "${license}")
file(READ ${PROJECT_SOURCE_DIR}/NOTICE notice)
set(marker "The full licence of the font data:\n")
string(FIND "${notice}" "${marker}" start)
if(start LESS 0)
  message(FATAL_ERROR "NOTICE: no line 'The full licence of the font data:'")
endif()
string(LENGTH "${marker}" length)
math(EXPR start "${start} + ${length}")
string(SUBSTRING "${notice}" ${start} -1 notice)
string(REGEX REPLACE "^\n+" "" notice "${notice}")
quorvel_dep5_text(QUORVEL_HERSHEY_TEXT "${notice}")
configure_file(${release_src}/copyright.in ${release_out}/copyright @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/NOTICE ${release_src}/changelog)

# Compressed as Debian wants them: gzip -9, without name or time stamp.
set(release_built "")
foreach(pair "quorvel.6|${release_out}/quorvel.6" "changelog|${release_src}/changelog")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 name)
  list(GET pair 1 input)
  add_custom_command(OUTPUT ${release_out}/${name}.gz
                     COMMAND ${CMAKE_COMMAND} -E copy ${input} ${release_out}/${name}.gz-input
                     COMMAND ${QUORVEL_GZIP} -9 -n -f -S .gz-packed ${release_out}/${name}.gz-input
                     COMMAND ${CMAKE_COMMAND} -E rename ${release_out}/${name}.gz-input.gz-packed
                             ${release_out}/${name}.gz
                     DEPENDS ${input}
                     COMMENT "Compressing ${name}"
                     VERBATIM)
  list(APPEND release_built ${release_out}/${name}.gz)
endforeach()

# The PNG icons, rendered from the SVG.
set(QUORVEL_ICON_SIZES 48 64 128 256)
foreach(size IN LISTS QUORVEL_ICON_SIZES)
  set(png ${release_out}/icons/${size}x${size}/quorvel.png)
  add_custom_command(OUTPUT ${png}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${release_out}/icons/${size}x${size}
                     COMMAND ${QUORVEL_RSVG_CONVERT} --width=${size} --height=${size}
                             --output=${png} ${release_src}/quorvel.svg
                     DEPENDS ${release_src}/quorvel.svg
                     COMMENT "Rendering the ${size} x ${size} icon"
                     VERBATIM)
  list(APPEND release_built ${png})
endforeach()
add_custom_target(release_files ALL DEPENDS ${release_built})

# Where things go, relative to the prefix.
set(dir_icons ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
set(dir_apps ${CMAKE_INSTALL_DATADIR}/applications)
set(dir_metainfo ${CMAKE_INSTALL_DATADIR}/metainfo)
set(dir_man6 ${CMAKE_INSTALL_MANDIR}/man6)
set(dir_doc ${CMAKE_INSTALL_DOCDIR})
set(dir_own ${CMAKE_INSTALL_DATADIR}/quorvel)
set(uninstall_script ${dir_own}/uninstall)
set(local_dirs . ${CMAKE_INSTALL_BINDIR} ${dir_apps} ${dir_metainfo} ${dir_man6} ${dir_doc}
    ${dir_own} ${dir_icons}/scalable/apps)
foreach(size IN LISTS QUORVEL_ICON_SIZES)
  list(APPEND local_dirs ${dir_icons}/${size}x${size}/apps)
endforeach()
# Each destination with every directory above it, up to the prefix.
set(uninstall_dirs "")
foreach(dir IN LISTS local_dirs)
  while(NOT dir STREQUAL "" AND NOT dir STREQUAL ".")
    list(APPEND uninstall_dirs ${dir})
    get_filename_component(dir ${dir} DIRECTORY)
  endwhile()
endforeach()
list(APPEND uninstall_dirs .)
list(REMOVE_DUPLICATES uninstall_dirs)

# First of all: the directories that are not there yet, for the uninstall
# script.
configure_file(${PROJECT_SOURCE_DIR}/cmake/uninstall_record.cmake
               ${release_out}/uninstall_record.cmake COPYONLY)
install(CODE "include(\"${release_out}/uninstall_record.cmake\")
quorvel_note_directories(\"${uninstall_script}\" \"${uninstall_dirs}\")"
        COMPONENT local)

# The game: bin/ for a local install, games/ in the package (Debian's place
# for games). The strip of a package build also drops the .comment and
# .note sections, as Debian's own packages do.
install(TARGETS quorvel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT local)
install(TARGETS quorvel RUNTIME DESTINATION games COMPONENT debian EXCLUDE_FROM_ALL)
foreach(pair "local|${CMAKE_INSTALL_BINDIR}" "debian|games")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 component)
  list(GET pair 1 dir)
  set(exclude "")
  if(component STREQUAL "debian")
    set(exclude EXCLUDE_FROM_ALL)
  endif()
  install(CODE "if(CMAKE_INSTALL_DO_STRIP)
  execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment --remove-section=.note
                          \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${dir}/quorvel\"
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR \"objcopy could not strip the .comment and .note sections\")
  endif()
endif()" COMPONENT ${component} ${exclude})
endforeach()

install(FILES ${release_src}/quorvel.desktop DESTINATION ${dir_apps} COMPONENT common)
install(FILES ${release_src}/quorvel.svg DESTINATION ${dir_icons}/scalable/apps
        COMPONENT common)
foreach(size IN LISTS QUORVEL_ICON_SIZES)
  install(FILES ${release_out}/icons/${size}x${size}/quorvel.png
          DESTINATION ${dir_icons}/${size}x${size}/apps COMPONENT common)
endforeach()
install(FILES ${release_out}/${QUORVEL_APP_ID}.metainfo.xml DESTINATION ${dir_metainfo}
        COMPONENT common)
install(FILES ${release_out}/quorvel.6.gz DESTINATION ${dir_man6} COMPONENT common)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${release_out}/changelog.gz DESTINATION ${dir_doc}
        COMPONENT common)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/NOTICE DESTINATION ${dir_doc}
        COMPONENT local)
install(FILES ${release_out}/copyright DESTINATION ${dir_doc} COMPONENT debian EXCLUDE_FROM_ALL)

# Last of all: the uninstall script, listing everything installed above.
install(CODE "quorvel_write_uninstall(\"${release_out}/uninstall\" \"${uninstall_script}\")
file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${dir_own}\" TYPE PROGRAM
     FILES \"${release_out}/uninstall\")"
        COMPONENT local)

# The Debian package.
set(QUORVEL_PACKAGE_MAINTAINER "QUORVEL maintainers <maintainers@quorvel.invalid>"
    CACHE STRING "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_CONTACT ${QUORVEL_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION
    "QUORVEL is a single-player keyboard arcade game. The player steers a serpent\n"
    "across a walled grid of 36 by 61 cells and eats cookies for length, speed,\n"
    "lives, more cookies and Bust and Auto charges, in one 640 x 480 window of\n"
    "16 colours.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};common;/"
                                 "${CMAKE_BINARY_DIR};${PROJECT_NAME};debian;/")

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
  string(CONCAT CPACK_DEBIAN_PACKAGE_DEPENDS
         "libc6 (>= 2.36), libsdl2-2.0-0 (>= 2.26), libx11-6 (>= 2:1.8)")
endif()

set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/" "/out/" "\\\\.swp$")

include(CPack)

include(${CMAKE_CURRENT_LIST_DIR}/screenshot.cmake)
